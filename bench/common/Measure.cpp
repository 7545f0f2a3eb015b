/*
 * Measures processor time, wall time and memory for the benchmarks through getrusage, the steady
 * clock and /proc. A Stopwatch records the processor time and the clock at construction, and
 * elapsed returns the differences. The memory helpers read or reset this process's resident-size
 * figures in /proc, so they work only on Linux.
 */
#include "bench/common/Measure.h"

#include <QByteArray>
#include <QFile>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>

namespace bench {

namespace {

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    // Seconds and microseconds are summed separately, so 1 s + 700,000 us user and 0 s + 500,000
    // us system give 1 + 1.2 = 2.2 s.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Stopwatch::Stopwatch(int who) : m_who(who), m_cpu(cpuSeconds(who)), m_startNs(nowNs())
{
}

Timing Stopwatch::elapsed() const
{
    return {wallSeconds(), cpuSeconds(m_who) - m_cpu};
}

double Stopwatch::wallSeconds() const
{
    return static_cast<double>(nowNs() - m_startNs) / 1e9;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // For example, {3,1,2} sorts to {1,2,3} and gives 2, and {4,1,3,2} gives (2+3)/2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::size_t procStatusBytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The colon keeps one key from matching a longer key that begins with it.
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            // A line "VmHWM:   1234 kB" yields 1234, which is multiplied by 1024. A number that
            // does not parse gives 0.
            const QByteArray kib = line.mid(prefix.size()).trimmed().split(' ').value(0);
            return static_cast<std::size_t>(kib.toULongLong()) * 1024;
        }
    }
    return 0;
}

bool resetPeakMemory()
{
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // True only if the file opened and its single byte was written.
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

std::size_t childrenPeakBytes()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    // ru_maxrss is given in kilobytes on Linux.
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

double mib(std::size_t bytes)
{
    return static_cast<double>(bytes) / 1048576.0;
}

} // namespace bench
