#pragma once

#include <cstdint>
#include <string_view>

#include "outflow/texts.h"
#include "runtime/code_location.h"

// The demonstration's statements, each closed and checked at once, and the cursor's moves
// to the places of its screen.

// Every output statement reports at the one place the output checks share.
void close_output_statement();
// A failed read ends the program with run-time error 106 reported at `location`.
void close_read_statement(CodeLocation location);

void show_text(std::string_view text);
void show_char(std::uint8_t byte);
void show_line_end();
void show_line(std::string_view text);

void move_to(texts::Place place);
