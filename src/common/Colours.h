#pragma once
// The canvas's colours and its one font. Every drawing routine takes them from here.

#include <wx/colour.h>
#include <wx/font.h>

wxColour LightGreyColour();  // 170,170,170
wxColour DarkGreyColour();   // 70,70,70
wxColour BlackColour();      // 0,0,0

// Literal colours of the toolkit's own controls.
wxColour ValidAddressColour();    // 100,160,100
wxColour InvalidAddressColour();  // 160,100,100
wxColour CaptionGreyColour();     // 150,150,150

// The universe view's marks over the rack's ports: the chosen universe's outline, and
// the warning marks of conflicts, errors and notes.
wxColour UniverseOutlineColour();  // 0,170,255
wxColour CompareOutlineColour();   // 230,60,230
wxColour ConflictColour();         // 255,170,0
wxColour NoteColour();             // 200,200,200
// The keyboard's focus ring, white as a focused field's rim.
wxColour FocusRingColour();  // 255,255,255

// A Swiss font whose size in points is drawn as that many pixels, as canvas sizes are,
// so a text keeps its place in the pictures whatever the screen's resolution and the
// desktop's text scaling at the time the font is made.
wxFont CanvasFont(int points, wxFontWeight weight = wxFONTWEIGHT_BOLD);

// Every caption, value and key legend: 12 pt Swiss bold.
wxFont ControlFont();

// The live signal: a level's cell by the source whose level won (a few hues in turn),
// and the marks live, stale and none.
wxColour SourceColour(int index);
wxColour SignalLiveColour();   // 60,200,90
wxColour SignalStaleColour();  // 255,170,0
wxColour SignalNoneColour();   // 110,110,110
