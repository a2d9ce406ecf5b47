#include "app/AddressListFile.h"

#include "app/SettingsFileAccess.h"

#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/wfstream.h>

namespace
{
const char* const GROUP = "/AddedDevices";
const char* const KEY_PREFIX = "Address";
// Room beyond what the user may type, for the addresses devices were moved to.
constexpr uint64_t MAX_KEPT_ADDRESSES = 2 * MAX_ADDED_ADDRESSES;

// wxFileConfig reports lines it cannot make sense of through the log; they are gathered
// here instead of reaching the user one by one.
class GatheredLog : public wxLog
{
public:
    GatheredLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~GatheredLog() override { wxLog::SetActiveTarget(m_previous); }

    wxString m_text;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning && m_text.empty())
            m_text = message;
    }

private:
    wxLog* m_previous;
};

wxString KeyOf(size_t index)
{
    return wxString::Format("%s%zu", KEY_PREFIX, index + 1);
}

// The entries under the group, in key order, or what is wrong with them.
wxString ReadEntries(wxFileConfig& config, std::vector<AddressRange>& entries)
{
    config.SetPath(GROUP);
    uint64_t total = 0;
    for (size_t index = 0; index < config.GetNumberOfEntries(); ++index)
    {
        wxString value;
        if (!config.Read(KeyOf(index), &value))
            return "entry " + KeyOf(index) + " is missing.";
        const AddressInput input = ParseAddressInput(value);
        if (!input.error.empty() || input.ranges.size() != 1)
            return KeyOf(index) + ": " + (input.error.empty() ? "one entry per key." : input.error);
        total += input.ranges[0].Count();
        entries.push_back(input.ranges[0]);
    }
    if (total > MAX_KEPT_ADDRESSES)
        return TooManyAddressesText("The entries", total);
    return wxString();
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

wxString rkAddressListFile::Load(std::vector<AddressRange>& entries) const
{
    entries.clear();
    if (!wxFileName::FileExists(m_path))
        return wxString();
    GatheredLog log;
    wxFileInputStream file(m_path);
    if (!file.IsOk())
        return log.m_text.empty() ? wxString("it cannot be opened.") : log.m_text;
    wxFileConfig config(file);
    if (!log.m_text.empty())
        return log.m_text;
    const wxString error = ReadEntries(config, entries);
    if (!error.empty())
        entries.clear();
    return error;
}

wxString rkAddressListFile::Save(const std::vector<AddressRange>& entries) const
{
    GatheredLog log;
    std::unique_ptr<wxFileConfig> config = ReadSettingsForUpdate(m_path);
    config->DeleteGroup(GROUP);
    config->SetPath(GROUP);
    for (size_t index = 0; index < entries.size(); ++index)
        config->Write(KeyOf(index), entries[index].Text());
    const wxString problem = WriteSettings(m_path, *config);
    return problem.empty() || log.m_text.empty() ? problem : log.m_text;
}
