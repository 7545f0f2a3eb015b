#pragma once

// The benchmark's company database on the TLS test cluster: the report tables filled by the
// payroll generator. Made once and kept between runs; it is made again when its size or the
// generator's files changed, or when asked to.

#include "BenchSupport.h"

#include <QDate>
#include <QString>

namespace bench {

struct DatabaseSize {
    int lines = 200000; // payroll lines of the current calculation
    int months = 3;     // months of history, the current one included
};

// Creates (or keeps) the database and returns its name. sourceDir is the repository root.
QString prepareBenchDatabase(const Cluster& cluster, const QString& sourceDir,
                             const DatabaseSize& size, bool force);

// The first and last history dates the database holds.
struct DateRange {
    QDate first, last;
};
DateRange historyRange(const Cluster& cluster, const QString& database);

} // namespace bench
