#pragma once

#include <cstdint>

// The program's 16-bit signed integer, the type of `repeat_choice` and `dash_counter`.
using Integer16 = std::int16_t;
