#pragma once

#include "grid/style/GridStyleSheet.h"

// The program's own look for its report grids: the "DevExpress" style sheet the data module
// holds (its fonts and fourteen colours). The grid itself knows none of it.
grid::GridStyleSheet reportGridStyleSheet();
