#pragma once

#include <cstdint>

#include "runtime/text_stream.h"

// The device operations of the two streams while they stand on the process's standard
// input and output, from start-up until the console binds them to itself.
std::uint16_t read_process_input(text_stream& stream);
std::uint16_t write_process_output(text_stream& stream);
