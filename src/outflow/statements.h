#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/code_location.h"

// The demonstration's statements, each closed and checked at once.

// Closes the write statement on standard_output and checks it.
void close_output_statement();
// Closes the read statement on standard_input and checks it; a failed read ends the
// program with run-time error 106 reported at `location`.
void close_read_statement(CodeLocation location);

void show_text(std::string_view text);
void show_char(std::uint8_t byte);
void show_line_end();
void show_line(std::string_view text);
