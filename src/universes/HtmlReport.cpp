/*
 * Builds the handover page as a libxml2 HTML tree and serialises it. HtmlReport creates the
 * document and its head, then AddUniverses, AddConflicts and AddDevices append their sections to
 * the body in that order. Every text goes in through Add, which passes it through VisibleText, and
 * AddRow builds table rows on top of Add. The universe map is only read, as the caller built it.
 * The rack supplies the port texts through PortText and PortRows.
 */
#include "universes/HtmlReport.h"

#include "settings/NameText.h"
#include "universes/PortRows.h"

#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

#include <memory>

namespace
{
// Inline, so that the page needs nothing beside it.
const char* const STYLE =
    "body{font-family:sans-serif;margin:2em}"
    "table{border-collapse:collapse;margin-bottom:1.5em}"
    "th,td{border:1px solid #999;padding:2px 8px;text-align:left;vertical-align:top}"
    "th{background:#ddd}tr.error td{background:#f6d5a8}tr.note td{background:#e8e8e8}";

const xmlChar* X(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// Every character of the text shown: a control character or noncharacter would cut the
// page (NUL) or make one an HTML parser refuses.
xmlNodePtr Add(xmlNodePtr parent, const char* tag, const std::string& text = {})
{
    const std::string visible = VisibleText(text);
    // An empty text is passed as null, so the element gets no text node; elements such as "tr",
    // "table" or "meta" are created this way.
    return xmlNewTextChild(parent, nullptr, X(tag), visible.empty() ? nullptr : X(visible.c_str()));
}

void AddRow(xmlNodePtr table, const char* cellTag, const std::vector<std::string>& cells,
            const char* rowClass = nullptr)
{
    xmlNodePtr row = Add(table, "tr");
    // The class lets the inline style colour the row (tr.error, tr.note).
    if (rowClass)
        xmlNewProp(row, X("class"), X(rowClass));
    for (const std::string& cell : cells)
        Add(row, cellTag, cell);
}

std::string PortList(const RackFacts& rack, const std::vector<PortRef>& ports)
{
    std::string text;
    for (const PortRef& port : ports)
        text += (text.empty() ? "" : "; ") + PortText(rack, port);
    return text;
}

void AddUniverses(xmlNodePtr body, const RackFacts& rack, const UniverseMap& map)
{
    Add(body, "h2", "Universes");
    xmlNodePtr table = Add(body, "table");
    AddRow(table, "th", {"Protocol", "Universe", "Inputs", "Outputs", "Status"});
    for (const UniverseRow& row : map.rows)
    {
        // An error outranks a note. The same word fills the Status cell and serves as the row
        // class, so the style's selectors match it.
        const char* status = row.error ? "error" : row.note ? "note" : nullptr;
        AddRow(table, "td",
               {ProtocolName(row.key.protocol), UniverseText(row.key), PortList(rack, row.inputs),
                PortList(rack, row.outputs), status ? status : ""},
               status);
    }
}

void AddConflicts(xmlNodePtr body, const RackFacts& rack, const UniverseMap& map)
{
    Add(body, "h2", "Conflicts");
    // The heading stays even when there is nothing under it, and a paragraph says so.
    if (map.conflicts.empty())
    {
        Add(body, "p", "None.");
        return;
    }
    xmlNodePtr list = Add(body, "ul");
    for (const Conflict& conflict : map.conflicts)
        Add(list, "li", (conflict.IsError() ? "Error: " : "Note: ") + ConflictText(rack, conflict));
}

void AddDevices(xmlNodePtr body, const RackFacts& rack)
{
    Add(body, "h2", "Devices");
    for (size_t d = 0; d < rack.size(); ++d)
    {
        const DeviceFacts& device = rack[d];
        // Devices are numbered from 1 in rack order, the same number the CSV report writes in its
        // device column.
        Add(body, "h3",
            std::to_string(d + 1) + ". " + device.name + " (" + device.model + ", " +
                device.address + ", identity " + device.identity + ")");
        xmlNodePtr table = Add(body, "table");
        AddRow(table, "th", PortColumns());
        for (const TextRow& row : PortRows(device))
            AddRow(table, "td", row);
    }
}

struct FreeDocument
{
    // Used as the unique_ptr deleter, so the document is freed on every way out of HtmlReport.
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
} // namespace

std::string HtmlReport(const RackFacts& rack, const UniverseMap& map)
{
    std::unique_ptr<xmlDoc, FreeDocument> doc(htmlNewDocNoDtD(nullptr, nullptr));
    // htmlNewDocNoDtD with null identifiers leaves the document without a document type, so an
    // html one is added here before the root element.
    xmlCreateIntSubset(doc.get(), X("html"), nullptr, nullptr);
    xmlNodePtr html = xmlNewNode(nullptr, X("html"));
    xmlDocSetRootElement(doc.get(), html);
    xmlNodePtr head = Add(html, "head");
    xmlNewProp(Add(head, "meta"), X("charset"), X("utf-8"));
    Add(head, "title", "PatchDesk report");
    Add(head, "style", STYLE);
    xmlNodePtr body = Add(html, "body");
    Add(body, "h1", "PatchDesk report");
    AddUniverses(body, rack, map);
    AddConflicts(body, rack, map);
    AddDevices(body, rack);

    xmlChar* text = nullptr;
    int size = 0;
    htmlDocDumpMemoryFormat(doc.get(), &text, &size, 1);
    // A size that is zero or negative gives an empty page instead of a huge length. The library's
    // buffer is freed right after it is copied.
    std::string page(reinterpret_cast<const char*>(text), size_t(size > 0 ? size : 0));
    xmlFree(text);
    return page;
}
