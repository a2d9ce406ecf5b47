/*
 * These tests check AnswerCommandLine, which either answers the arguments itself or returns false
 * so the window opens. When it answers, it writes to the given out and err streams and sets an
 * exit code. No arguments open the window, and a lone --version, --help or -h answers with 0. Any
 * other argument, or any extra argument after one of those, is refused with 2: err names the first
 * argument not taken, followed by a blank line and the whole help text.
 */
#include "app/PatchDeskApp.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Answer
{
    bool answered = false;
    int exitCode = -1;
    std::string out, err;
};

// A program name is put in front as argv[0] and both streams are captured. exitCode starts at -1,
// so a call that leaves it alone shows up.
Answer AnswerTo(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "patchdesk");
    std::ostringstream out, err;
    Answer answer;
    answer.answered = AnswerCommandLine(static_cast<int>(arguments.size()), arguments.data(), out, err,
                                        answer.exitCode);
    answer.out = out.str();
    answer.err = err.str();
    return answer;
}

std::string HelpText() { return AnswerTo({"--help"}).out; }

}  // namespace

TEST(CommandLine, NoArgumentsOpenTheWindow)
{
    EXPECT_FALSE(AnswerTo({}).answered);
}

TEST(CommandLine, VersionPrintsTheWindowTitle)
{
    const Answer answer = AnswerTo({"--version"});
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(answer.exitCode, 0);
    EXPECT_EQ(answer.out, "Brio-NET PatchDesk 1.16\n");
    EXPECT_EQ(answer.err, "");
}

TEST(CommandLine, HelpNamesOptionsPortsAndTheOopsMessage)
{
    for (const char* option : {"--help", "-h"})
    {
        SCOPED_TRACE(option);
        const Answer answer = AnswerTo({option});
        EXPECT_TRUE(answer.answered);
        EXPECT_EQ(answer.exitCode, 0);
        EXPECT_EQ(answer.err, "");
        // rfind at position 0 matches only at the start, so the usage line must come first.
        EXPECT_EQ(answer.out.rfind("Usage: patchdesk [--help | --version]\n", 0), 0u) << answer.out;
        for (const char* needle : {"--version", "6517", "6454", "6464", "no root", "\"Oops!\""})
            EXPECT_NE(answer.out.find(needle), std::string::npos) << needle;
    }
}

TEST(CommandLine, AnythingElseIsRefusedWithTheHelpText)
{
    struct Case
    {
        std::vector<const char*> arguments;
        const char* named;
    };
    const Case cases[] = {
        {{"--verison"}, "--verison"},
        {{"rack.txt"}, "rack.txt"},
        {{"-v"}, "-v"},
        {{"--display=:1"}, "--display=:1"},
        {{"--version", "--help"}, "--help"},
        {{"--help", "extra"}, "extra"},
        {{"--bogus", "--version"}, "--bogus"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.named);
        const Answer answer = AnswerTo(c.arguments);
        EXPECT_TRUE(answer.answered);
        EXPECT_EQ(answer.exitCode, 2);
        EXPECT_EQ(answer.out, "");
        EXPECT_EQ(answer.err, "patchdesk: unexpected argument '" + std::string(c.named) + "'\n\n" + HelpText());
    }
}
