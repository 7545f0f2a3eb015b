/*
 * Times work in processor and wall milliseconds and prints figures and end-of-run targets.
 * millisecondsOf returns processor time and leaves the wall time in the shared lastWallMs.
 * Samples::add reads that value, so add must come straight after its own timing. Samples::median
 * and report also go through lastWallMs, so report prints the wall time of the last timing or
 * median taken. Targets collect in a file-level list until printTargets.
 */
#include "bench/common/Figures.h"

#include "bench/common/Measure.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace bench {

double lastWallMs = 0;

namespace {

struct Target {
    std::string what;
    double value;
    double limit;
    const char* unit;
};
std::vector<Target> targets;

} // namespace

double cpuMs()
{
    timespec t{};
    // This clock counts all threads of the process, not only the calling one.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // For example, 2 s and 500,000,000 ns give 2500 ms.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuMs();
    work();
    const double cpu = cpuMs() - cpuStart;
    // The wall time is written after the processor time is read, so reading it adds nothing to the
    // processor figure.
    lastWallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    return cpu;
}

double medianMs(int runs, const std::function<void()>& setup, const std::function<void()>& work)
{
    Samples samples;
    for (int i = 0; i < runs; ++i) {
        setup();
        // The setup runs before the timing starts, so it counts in neither figure.
        samples.add(millisecondsOf(work));
    }
    return samples.median();
}

void Samples::add(double ms)
{
    cpu.push_back(ms);
    wall.push_back(lastWallMs);
}

double Samples::median() const
{
    lastWallMs = bench::median(wall);
    return bench::median(cpu);
}

double report(const char* what, double ms, double floorMs)
{
    if (floorMs > 0)
        std::printf("  %-46s %9.1f ms cpu (%9.1f wall)  %5.2fx floor\n", what, ms, lastWallMs,
                    ms / floorMs);
    else
        std::printf("  %-46s %9.1f ms cpu (%9.1f wall)\n", what, ms, lastWallMs);
    return ms;
}

void expect(const std::string& what, double value, double limit, const char* unit)
{
    targets.push_back({what, value, limit, unit});
}

void printTargets()
{
    std::printf("Targets\n");
    for (const Target& t : targets)
        std::printf("  %-48s %9.2f %-2s (limit %g %s)  %s\n", t.what.c_str(), t.value, t.unit,
                    t.limit, t.unit, t.value <= t.limit ? "met" : "MISSED");
}

} // namespace bench
