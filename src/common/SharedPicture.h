#pragma once
// Draws a built-in picture (Pictures.h) decoded and converted for the drawing back end
// once for the whole program: a large rack draws the same badge or warning icon hundreds
// of times, and converting it cost more than drawing the rest of a device.
//
// The converted pictures are kept until the process ends, after the toolkit, so they are
// never destroyed.

class wxGraphicsContext;

// In the context's current coordinates, scaled to width x height like DrawBitmap.
void DrawSharedPicture(wxGraphicsContext* gc, const char* const* xpm, double x, double y,
                       double width, double height);
