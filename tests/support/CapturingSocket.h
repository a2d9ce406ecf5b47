#pragma once
// A protocol socket whose sends are recorded instead of leaving the machine: the
// protocol's own FillHeader runs, so the capture holds exactly the datagram bytes.

#include "support/Bytes.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <initializer_list>

#include <utility>
#include <vector>

inline wxArrayString Strings(std::initializer_list<const char*> texts)
{
    wxArrayString strings;
    for (const char* text : texts)
        strings.Add(text);
    return strings;
}

struct SentDatagram
{
    wxString host;
    Bytes bytes;
};

template <typename Socket>
class Capturing : public Socket
{
public:
    Capturing() : Socket(nullptr, 0) {}

    bool SendToHost(uint8_t* data, int length, const wxString& host) override
    {
        if (this->m_muted)
            return false;
        this->FillHeader(data);
        sent.push_back({host, Bytes(data, data + length)});
        return true;
    }

    std::vector<SentDatagram> sent;
};
