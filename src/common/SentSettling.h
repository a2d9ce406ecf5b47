#pragma once
// A setting just sent: for a short while the device's reports of it may have left the
// device before the setting arrived (the answer to a status asked earlier, held up on the
// way), and taking them would put back the value the user just replaced.

#include <algorithm>

class SentSettling
{
public:
    // Well beyond a round trip on a lighting network, short enough that a change at the
    // device's own panel soon shows.
    static constexpr int SETTLE_MS = 1000;

    SentSettling() = default;
    SentSettling(const SentSettling&) = delete;
    SentSettling& operator=(const SentSettling&) = delete;
    ~SentSettling()
    {
        if (Settling())
            --s_settling;
    }

    // carriedChange: the message carried the user's change of it, not only a copy.
    void Start(bool carriedChange)
    {
        m_carried = (Settling() && m_carried) || carriedChange;
        if (!Settling())
            ++s_settling;
        m_leftMs = SETTLE_MS;
        m_unheard = m_unheard || carriedChange;
    }
    void Pass(int elapsedMs)
    {
        if (!Settling())
            return;
        m_leftMs = std::max(0, m_leftMs - elapsedMs);
        if (!Settling())
            --s_settling;
    }
    bool Settling() const { return m_leftMs > 0; }
    // Settling from a message that carried the user's change of it, not only a copy of
    // what the device held: only such a value is kept against the device's reports.
    bool SettlingChange() const { return Settling() && m_carried; }
    // The device answered after the hold: what was sent reached a device that was there.
    void Heard()
    {
        if (!Settling())
            m_unheard = false;
    }
    bool Unheard() const { return m_unheard; }
    // Whether the device was lost before it was heard after the send; forgotten either way.
    bool TakeUnheard()
    {
        const bool unheard = m_unheard;
        m_unheard = false;
        return unheard;
    }
    // Whether any setting at all is settling: a heartbeat with none need pass none, and
    // a rack at rest sends nothing.
    static bool AnySettling() { return s_settling > 0; }

private:
    int m_leftMs = 0;
    bool m_unheard = false;
    bool m_carried = false;
    static inline int s_settling = 0;
};
