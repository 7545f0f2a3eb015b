#pragma once

// How long the user interface could not answer while work went on: the longest time between two
// ticks of a 10 ms timer on the thread that runs it (at least the 10 ms themselves).

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace bench {

class UiTimerGap : public QObject {
public:
    UiTimerGap()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }

    void start()
    {
        m_longestMs = 0;
        m_since.start();
        m_timer.start();
    }

    // The longest gap since start(), the time up to now included.
    double stopMs()
    {
        tick();
        m_timer.stop();
        return m_longestMs;
    }

private:
    void tick()
    {
        m_longestMs = std::max(m_longestMs, static_cast<double>(m_since.nsecsElapsed()) / 1e6);
        m_since.restart();
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longestMs = 0;
};

} // namespace bench
