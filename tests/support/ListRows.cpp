/*
 * Turns a native report list into plain text rows for assertions and failure messages.
 */
#include "support/ListRows.h"

#include <wx/listctrl.h>

std::string ListRow(const wxListCtrl* list, long row)
{
    std::string text;
    // A negative row or one past the end gives an empty text.
    if (row < 0 || row >= list->GetItemCount())
        return text;
    for (int column = 0; column < list->GetColumnCount(); ++column)
        text += (column ? " | " : "") + std::string(list->GetItemText(row, column).utf8_str());
    return text;
}

std::vector<std::string> ListRows(const wxListCtrl* list)
{
    std::vector<std::string> rows;
    for (long row = 0; row < list->GetItemCount(); ++row)
        rows.push_back(ListRow(list, row));
    return rows;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    // Every line ends with a newline, the last one too; an empty list gives an empty text.
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}
