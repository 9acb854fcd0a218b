#pragma once

// The figures of the program's file itself: what it links against and how large it is.

#include <vector>

#include "figure_table.h"

namespace bench {

std::vector<FigureRow> binary_rows();

}  // namespace bench
