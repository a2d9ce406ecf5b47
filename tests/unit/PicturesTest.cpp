/*
 * Decodes each embedded picture's XPM data into a wxImage and checks it against a table of
 * expected sizes. Each picture must also have a mask and transparent top-left and bottom-right
 * corners, and one pixel of the warning picture must be a fixed yellow. The fixture creates one
 * wxInitializer before the suite and releases it after the last test, so every test shares one
 * initialised library.
 */
#include <memory>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>

#include "common/Pictures.h"

namespace {

class PictureTest : public ::testing::Test {
protected:
    // Colour parsing in the XPM decoder wants the library initialised once.
    static void SetUpTestSuite() { s_init = std::make_unique<wxInitializer>(); }
    static void TearDownTestSuite() { s_init.reset(); }

    static std::unique_ptr<wxInitializer> s_init;
};

std::unique_ptr<wxInitializer> PictureTest::s_init;

struct PictureCase {
    const char* name;
    // Returns the picture's XPM lines, which the wxImage constructor parses.
    const char* const* (*getter)();
    int width;
    int height;
};

const PictureCase kPictures[] = {
    {"logo", GetLogoImage, 182, 92},
    {"app icon", GetAppIconImage, 32, 32},
    {"badge", GetBadgeImage, 182, 92},
    {"warning", GetWarningImage, 512, 512},
};

TEST_F(PictureTest, LoadsAtItsSizeWithTransparentCorners)
{
    ASSERT_TRUE(s_init->IsOk());
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.name);
        wxImage image(c.getter());
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(c.width, image.GetWidth());
        EXPECT_EQ(c.height, image.GetHeight());
        EXPECT_TRUE(image.HasMask());
        EXPECT_TRUE(image.IsTransparent(0, 0));
        // The far corner comes from the table's size, so a wrong width or height also fails here.
        EXPECT_TRUE(image.IsTransparent(c.width - 1, c.height - 1));
    }
}

TEST_F(PictureTest, WarningIsYellowBelowTheApex)
{
    wxImage image(GetWarningImage());
    ASSERT_TRUE(image.IsOk());
    // Between the black border at the apex and the top of the exclamation mark.
    EXPECT_FALSE(image.IsTransparent(256, 120));
    EXPECT_EQ(0xFF, image.GetRed(256, 120));
    EXPECT_EQ(0xD4, image.GetGreen(256, 120));
    EXPECT_EQ(0x2A, image.GetBlue(256, 120));
}

}  // namespace
