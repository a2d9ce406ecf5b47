#pragma once
// The four built-in pictures as XPM line arrays, for wxBitmap, wxIcon and wxImage.
// They are drawn by tools/pictures/render.py, which writes Pictures.cpp.

const char* const* GetLogoImage();     // 182 x 92, grey emblem with lettering
const char* const* GetAppIconImage();  // 32 x 32, two-colour emblem
const char* const* GetBadgeImage();    // 182 x 92, emblem in the brand colour, white lettering
const char* const* GetWarningImage();  // 512 x 512, yellow warning triangle
