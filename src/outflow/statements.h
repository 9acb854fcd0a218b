#pragma once

#include <cstdint>
#include <string_view>

// The demonstration's output statements on standard_output, each closed and checked.
void show_text(std::string_view text);
void show_char(std::uint8_t byte);
void show_line_end();
void show_line(std::string_view text);
