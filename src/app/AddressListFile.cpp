/*
 * Reads and writes the numbered entries of the added-devices group in a settings file. Load
 * installs a GatheredLog so that wxFileConfig's complaints about unreadable lines are caught, then
 * ReadEntries walks the numbered keys in numeric order and keeps each entry that parses to exactly
 * one range and stays under the kept-address bound. When any problem turns up, the file is copied
 * beside itself and the first problem is returned. Save takes the settings through
 * ReadSettingsForUpdate, deletes every numbered key, writes the list from Address1 up and hands
 * the result to WriteSettings.
 */
#include "app/AddressListFile.h"

#include "app/SettingsFileAccess.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/wfstream.h>

#include <map>
#include <memory>

namespace
{
const char* const GROUP = "/AddedDevices";
const char* const KEY_PREFIX = "Address";
const char* const BAD_COPY_SUFFIX = ".bad";
// Room beyond what the user may type, for the addresses devices were moved to.
constexpr uint64_t MAX_KEPT_ADDRESSES = 2 * MAX_ADDED_ADDRESSES;

// wxFileConfig reports lines it cannot make sense of through the log; they are gathered
// here instead of reaching the user one by one.
class GatheredLog : public wxLog
{
public:
    // Becomes the active log target and restores the previous one when destroyed, so instances
    // must end in the reverse order of their creation.
    GatheredLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~GatheredLog() override { wxLog::SetActiveTarget(m_previous); }

    wxString m_text;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        // Only the first message at warning level or more severe is kept; later messages, and
        // milder ones, are dropped.
        if (level <= wxLOG_Warning && m_text.empty())
            m_text = message;
    }

private:
    wxLog* m_previous;
};

wxString KeyOf(size_t index)
{
    // Index 0 gives "Address1". Numbering starts at one to match ListKeys, which skips a number of
    // 0.
    return wxString::Format("%s%zu", KEY_PREFIX, index + 1);
}

// The group's entries of the list, by their number; keys of other names are not the list's.
std::map<unsigned long, wxString> ListKeys(wxFileConfig& config)
{
    std::map<unsigned long, wxString> keys;
    config.SetPath(GROUP);
    wxString key;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(key, cookie); more; more = config.GetNextEntry(key, cookie))
    {
        wxString number;
        unsigned long value = 0;
        // StartsWith leaves the remainder in number, so "Address12" gives 12, while "Address0",
        // "Address" and "AddressX" are skipped. The map orders keys by number, so Address10 comes
        // after Address9. "Address01" and "Address1" share the number 1, and whichever is
        // enumerated later replaces the other.
        if (key.StartsWith(KEY_PREFIX, &number) && number.ToULong(&value) && value > 0)
            keys[value] = key;
    }
    return keys;
}

// What is wrong with one entry's text, given the addresses taken before it.
wxString EntryProblem(const AddressInput& input, uint64_t total)
{
    if (!input.error.empty())
        return input.error;
    // Anything but exactly one range is refused, even when every range in the text is good.
    if (input.ranges.size() != 1)
        return "one entry per key.";
    // The total counts only the good entries before this one. An entry that would pass the bound
    // is left out, but a smaller one after it can still fit.
    if (total + input.ranges[0].Count() > MAX_KEPT_ADDRESSES)
        return TooManyAddressesText("The entries", total + input.ranges[0].Count());
    return wxString();
}

// The good entries in key order; the first bad one's problem and how many were left out.
wxString ReadEntries(wxFileConfig& config, std::vector<AddressRange>& entries)
{
    wxString problem;
    size_t leftOut = 0;
    uint64_t total = 0;
    for (const auto& [number, key] : ListKeys(config))
    {
        const AddressInput input = ParseAddressInput(config.Read(key));
        const wxString wrong = EntryProblem(input, total);
        if (!wrong.empty())
        {
            // Only the first problem is kept, prefixed with its key, as in "Address3: ...".
            problem = problem.empty() ? key + ": " + wrong : problem;
            ++leftOut;
            continue;
        }
        total += input.ranges[0].Count();
        entries.push_back(input.ranges[0]);
    }
    // The count is added only above one, since a single bad entry is already named by its key.
    if (leftOut > 1)
        problem += wxString::Format(" (%zu entries left out)", leftOut);
    return problem;
}

} // namespace

rkAddressListFile::rkAddressListFile(const wxString& path) : m_path(path)
{
}

wxString rkAddressListFile::UserFilePath()
{
    wxStandardPaths& paths = wxStandardPaths::Get();
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    return paths.GetUserConfigDir() + "/patchdesk/patchdesk.conf";
}

wxString rkAddressListFile::BadCopyPath() const
{
    return m_path + BAD_COPY_SUFFIX;
}

wxString rkAddressListFile::Load(std::vector<AddressRange>& entries) const
{
    entries.clear();
    // A missing file is not an error: the list is empty and no text is returned.
    if (!wxFileName::FileExists(m_path))
        return wxString();
    // The log is installed before the stream opens, so both an open failure and complaints about
    // lines are gathered.
    GatheredLog log;
    wxFileInputStream file(m_path);
    if (!file.IsOk())
        return log.m_text.empty() ? wxString("it cannot be opened.") : log.m_text;
    wxFileConfig config(file);
    // This is taken before ReadEntries, so it holds only what was said while the file's lines were
    // parsed.
    const wxString unreadLine = log.m_text;
    const wxString problem = ReadEntries(config, entries);
    if (unreadLine.empty() && problem.empty())
        return wxString();
    // An earlier ".bad" copy is overwritten.
    const wxString copy = wxCopyFile(m_path, BadCopyPath(), true)
                              ? "The file as it was is kept in " + BadCopyPath() + "."
                              : "The file as it was could not be copied to " + BadCopyPath() + ".";
    // An unreadable line is reported in place of an entry problem, but the count of good entries
    // is given either way.
    return (unreadLine.empty() ? problem : unreadLine) + "\n\n" +
           wxString::Format("Good entries used: %zu. ", entries.size()) + copy;
}

wxString rkAddressListFile::Save(const std::vector<AddressRange>& entries) const
{
    GatheredLog log;
    const std::unique_ptr<wxFileConfig> config = ReadSettingsForUpdate(m_path);
    // Every numbered key is removed first, so a shorter list leaves none behind: going from 5
    // entries to 3 removes Address4 and Address5. Keys of other names stay.
    for (const auto& [number, key] : ListKeys(*config))
        config->DeleteEntry(key, false);
    config->SetPath(GROUP);
    for (size_t index = 0; index < entries.size(); ++index)
        config->Write(KeyOf(index), entries[index].Text());
    const wxString problem = WriteSettings(m_path, *config);
    // When writing failed and the log caught a message, the log's message is returned in place of
    // WriteSettings' text.
    return problem.empty() || log.m_text.empty() ? problem : log.m_text;
}
