#pragma once
// A report read back as a user's tools read it: CSV through libcsv, HTML through
// libxml2's HTML parser. Parse failures are test failures.

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

using Rows = std::vector<std::vector<std::string>>;

// Every record's fields, strictly quoted, after the UTF-8 byte order mark it expects.
Rows ParseCsv(const std::string& text);

struct FreeDoc
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using HtmlDoc = std::unique_ptr<xmlDoc, FreeDoc>;

// The page as libxml2's HTML parser reads it; an error it met is a test failure.
HtmlDoc ParseHtml(const std::string& page);
// The node's text content.
std::string Text(xmlNode* node);
bool Is(xmlNode* node, const char* tag);
// Every element of the tag in document order, from node and its siblings down.
void Collect(xmlNode* node, const char* tag, std::vector<xmlNode*>& found);
std::vector<xmlNode*> All(const HtmlDoc& doc, const char* tag);
// A table's cells, row by row, header row included.
Rows Cells(xmlNode* table);
