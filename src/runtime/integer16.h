#pragma once

#include <cstdint>

// The 16-bit signed integer of the statements: a field's width and count of decimals, and
// every variable kept in that width.
using Integer16 = std::int16_t;
