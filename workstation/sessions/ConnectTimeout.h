#pragma once

#include <algorithm>

// The connect time-out, run as timer ticks of at most 65000 ms with the rest
// counted down by later ticks.
class ConnectTimeout
{
public:
    static constexpr int kMaxTickMs = 65000;

    // The first interval for a time-out in seconds; 0 means no time-out.
    int start(int seconds)
    {
        m_remainingMs = std::max(0, seconds) * 1000;
        return next();
    }
    // The next interval, or 0 when the time-out has run out.
    int next()
    {
        const int tick = std::min(m_remainingMs, kMaxTickMs);
        m_remainingMs -= tick;
        return tick;
    }
    void clear() { m_remainingMs = 0; }
    bool remaining() const { return m_remainingMs > 0; }

private:
    int m_remainingMs = 0;
};
