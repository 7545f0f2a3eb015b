#pragma once

#include "reports/ReportDefinition.h"

// The remuneration history: one row per history month, employee and contract between two dates
// (the parameters pDataIncep and pDataSf), with the total of paid free hours in the footer.
const ReportDefinition& remunerareSalariatiDefinition();
