#pragma once

#include <csignal>
#include <cstdint>

#include "platform/platform.h"
#include "runtime/text_stream.h"

// The console's state, one instance for the whole run.
struct ConsoleState {
    // The window's cells, counted from 0. The window is the whole screen.
    std::uint8_t window_left;
    std::uint8_t window_top;
    std::uint8_t window_right;
    std::uint8_t window_bottom;
    // Given to every cell the console draws or blanks.
    std::uint8_t text_attribute;
    // Set by the break key's handler, which may run at any moment; cleared by check_break.
    volatile std::sig_atomic_t break_pending;
    // The second code of a key without a character, not yet handed out; 0 means none.
    std::uint8_t pending_scan_code;
};

extern ConsoleState console;
// What the screen shows: cells and cursor.
extern platform::Screen console_screen;

void console_start();
void clear_window();
void set_foreground(std::uint8_t colour);
void set_background(std::uint8_t colour);
// 1-based and relative to the window; a target outside the window does nothing.
void move_cursor(std::uint8_t x, std::uint8_t y);
void pause_ms(std::uint16_t milliseconds);

// The device operations of the two streams once the console has bound them: what
// standard_output holds is drawn at the cursor, and standard_input is filled with one edited
// line.
std::uint16_t console_write(text_stream& stream);
std::uint16_t console_read_line(text_stream& stream);

std::uint8_t read_key();
void draw_char(std::uint8_t byte);
void check_break();
