#pragma once

// The style-sheet type lives in grid/style, a library of its own that needs no widgets; this
// header only forwards there, for code that still includes it from its former place.
#include "grid/style/GridStyleSheet.h"
