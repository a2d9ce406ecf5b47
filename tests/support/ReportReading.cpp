/*
 * Reads report files back the way outside tools do and turns them into plain rows of strings for
 * tests to check: CSV through libcsv's strict callbacks, HTML through libxml2 into a document that
 * frees itself, searched element by element. A parse problem becomes a gtest expectation failure,
 * and the parse still returns what it got.
 */
#include "support/ReportReading.h"

#include <csv.h>
#include <gtest/gtest.h>

Rows ParseCsv(const std::string& file)
{
    // UTF-8 with its byte order mark, which spreadsheets read the encoding from.
    const std::string bom = "\xEF\xBB\xBF";
    EXPECT_EQ(file.substr(0, bom.size()), bom);
    const std::string text = file.substr(file.rfind(bom, 0) == 0 ? bom.size() : 0);
    // Rows starts with one empty row for the field callback to fill, and each end of record opens
    // the next, so one empty row is always left over at the end.
    Rows rows(1);
    csv_parser parser;
    EXPECT_EQ(csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI), 0);
    const auto field = [](void* data, size_t length, void* out) {
        static_cast<Rows*>(out)->back().emplace_back(static_cast<const char*>(data), length);
    };
    const auto row = [](int, void* out) { static_cast<Rows*>(out)->emplace_back(); };
    // csv_parse returns how many bytes it took, so any count short of the whole text means the
    // parser stopped on an error.
    EXPECT_EQ(csv_parse(&parser, text.data(), text.size(), field, row, &rows), text.size())
        << csv_strerror(csv_error(&parser));
    EXPECT_EQ(csv_fini(&parser, field, row, &rows), 0);
    csv_free(&parser);
    rows.pop_back();  // the row after the last end of line
    return rows;
}

HtmlDoc ParseHtml(const std::string& page)
{
    htmlParserCtxtPtr context = htmlNewParserCtxt();
    HtmlDoc doc(htmlCtxtReadMemory(context, page.data(), int(page.size()), nullptr, "utf-8",
                                   HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
    // An error the parser recovered from is a page another reader may not recover from.
    const xmlError* error = xmlCtxtGetLastError(context);
    // NOERROR and NOWARNING only silence the parser's printing; the last error it met is still
    // kept in the context.
    EXPECT_TRUE(error == nullptr || error->code == XML_ERR_OK)
        << "the HTML parser met an error: " << (error && error->message ? error->message : "");
    htmlFreeParserCtxt(context);
    return doc;
}

std::string Text(xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

bool Is(xmlNode* node, const char* tag)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST tag) == 0;
}

void Collect(xmlNode* node, const char* tag, std::vector<xmlNode*>& found)
{
    // A matching node is taken before its children, and the search goes on inside it, so rows of a
    // table nested in a table are collected too.
    for (; node; node = node->next)
    {
        if (Is(node, tag))
            found.push_back(node);
        Collect(node->children, tag, found);
    }
}

std::vector<xmlNode*> All(const HtmlDoc& doc, const char* tag)
{
    std::vector<xmlNode*> found;
    Collect(xmlDocGetRootElement(doc.get()), tag, found);
    return found;
}

Rows Cells(xmlNode* table)
{
    Rows rows;
    for (xmlNode* row : [&] {
             std::vector<xmlNode*> found;
             Collect(table->children, "tr", found);
             return found;
         }())
    {
        rows.emplace_back();
        for (xmlNode* cell = row->children; cell; cell = cell->next)
            if (Is(cell, "td") || Is(cell, "th"))
                rows.back().push_back(Text(cell));
    }
    return rows;
}
