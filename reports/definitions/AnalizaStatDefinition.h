#pragma once

#include "reports/ReportDefinition.h"

// The payroll statement: every employee line of the payroll calculation the company database
// holds now, with its hours, leave, bonuses, deductions, pay and taxes. No parameters.
const ReportDefinition& analizaStatDefinition();
