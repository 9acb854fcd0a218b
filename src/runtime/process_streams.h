#pragma once

#include <cstdint>

#include "runtime/text_stream.h"

// The device operations of the two streams while they stand on the process's standard
// input and output, from start-up until the console binds them to itself.
std::uint16_t process_read(text_stream& stream);
std::uint16_t process_write(text_stream& stream);
