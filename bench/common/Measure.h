#pragma once

// Measuring for the benchmarks: wall clock and processor time, medians, the process's memory.

#include <cstddef>
#include <vector>

namespace bench {

// Processor seconds (user + system) of this process (RUSAGE_SELF) or of its reaped children
// (RUSAGE_CHILDREN): on a loaded machine the wall clock wanders, processor time much less.
double cpuSeconds(int who);

struct Timing {
    double wall = 0; // seconds
    double cpu = 0;  // seconds, see cpuSeconds
};

// Wall clock and processor time since construction.
class Stopwatch {
public:
    explicit Stopwatch(int who);
    Timing elapsed() const;
    double wallSeconds() const;

private:
    int m_who;
    double m_cpu;
    long long m_startNs;
};

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values);

// Kilobyte figures of /proc/self/status ("VmHWM", "VmRSS"), in bytes; 0 if unreadable.
std::size_t procStatusBytes(const char* key);
// Makes VmHWM start again from the present resident size, so that the next peak belongs to what
// runs next (Linux clear_refs "5"); gives back freed heap first. False where unsupported.
bool resetPeakMemory();
// The largest peak resident size among the reaped child processes so far.
std::size_t childrenPeakBytes();

double mib(std::size_t bytes);

} // namespace bench
