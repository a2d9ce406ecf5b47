#pragma once
// A native report list as the user reads it: one text per row, its columns joined by " | ".

#include <string>
#include <vector>

class wxListCtrl;

std::vector<std::string> ListRows(const wxListCtrl* list);
// One row, or an empty text past the end.
std::string ListRow(const wxListCtrl* list, long row);
// Lines one under the other, for a failure message.
std::string JoinLines(const std::vector<std::string>& lines);
