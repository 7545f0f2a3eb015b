#pragma once

// Timings in processor milliseconds with their wall time beside them, printed as one figure per
// line, and targets checked at the end of a run. The grid's work is single-threaded and the
// machine is shared with builds, so processor time is what the work costs; wall time is kept
// for reference.

#include <functional>
#include <string>
#include <vector>

namespace bench {

// The wall time of the last timing (or median) taken, in milliseconds.
extern double lastWallMs;

// Processor milliseconds of this process so far.
double cpuMs();
// Processor milliseconds of work; its wall time goes to lastWallMs.
double millisecondsOf(const std::function<void()>& work);
// Median processor time of runs of work, each after an untimed setup (the median wall time goes
// to lastWallMs).
double medianMs(int runs, const std::function<void()>& setup, const std::function<void()>& work);

// Timings of several runs: the median processor time, its wall time left in lastWallMs.
struct Samples {
    std::vector<double> cpu;
    std::vector<double> wall;
    void add(double ms);
    double median() const;
};

// Prints "what: ms cpu (wall)" and, with a floor, the ratio to it; returns ms.
double report(const char* what, double ms, double floorMs = 0);

// A target checked at the end of the run: what, the measured figure, the limit, the unit.
void expect(const std::string& what, double value, double limit, const char* unit);
// Prints every target with "met" or "MISSED".
void printTargets();

} // namespace bench
