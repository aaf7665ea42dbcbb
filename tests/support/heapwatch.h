// The most heap a stretch of a test took beyond what it started with, sampled while the event
// loop runs (also inside a call that waits on one).
#pragma once

#include <QTimer>
#include <malloc.h>

class HeapWatch {
public:
    HeapWatch() : m_start(inUse()), m_peak(m_start)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_peak = std::max(m_peak, inUse()); });
        m_timer.start(2);
    }
    size_t growth() { return std::max(m_peak, inUse()) - m_start; }

private:
    static size_t inUse()
    {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    }
    QTimer m_timer;
    size_t m_start;
    size_t m_peak;
};
