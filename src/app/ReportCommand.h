#pragma once
// "Report...": asks for a file with the native save dialog and writes the rack there, as
// CSV or as an HTML page by the type chosen; a file that cannot be written says why in a
// message box and leaves any old file as it was.

class wxWindow;
class rkRackPanel;

void AskAndWriteReport(wxWindow* parent, rkRackPanel* rack);
