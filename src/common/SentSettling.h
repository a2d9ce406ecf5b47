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

    void Start()
    {
        if (!Settling())
            ++s_settling;
        m_leftMs = SETTLE_MS;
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
    // Whether any setting at all is settling: a heartbeat with none need pass none, and
    // a rack at rest sends nothing.
    static bool AnySettling() { return s_settling > 0; }

private:
    int m_leftMs = 0;
    static inline int s_settling = 0;
};
