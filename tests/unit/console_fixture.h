#pragma once

// A console started on the in-memory platform, and ways to look at its grid as the user
// would: 1-based (column, row) positions, rows as byte strings.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "runtime/runtime_start.h"
#include "runtime/text_statements.h"
#include "support/memory_platform.h"

struct Position {
    int x;
    int y;
    bool operator==(const Position&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Position& position) {
    return out << "(" << position.x << "," << position.y << ")";
}

class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override { start(80, 25); }

    static void start(std::uint16_t columns, std::uint16_t rows) {
        memory_platform::reset();
        memory_platform::set_terminal_size(columns, rows);
        runtime_start();
        console_start();
    }

    static Position cursor() {
        return {console_screen.cursor_column + 1, console_screen.cursor_row + 1};
    }

    static const platform::Cell& cell(int x, int y) {
        return console_screen.cells[(y - 1) * console_screen.columns + (x - 1)];
    }

    // The bytes of row y from column x on, `count` of them (to the row's end by default).
    static std::string row_text(int y, int x = 1, int count = -1) {
        if (count < 0) count = console_screen.columns - x + 1;
        std::string text;
        for (int column = x; column < x + count; ++column) {
            text += static_cast<char>(cell(column, y).byte);
        }
        return text;
    }

    // Whether every cell of row y is a blank in `attribute`.
    static bool row_blank(int y, std::uint8_t attribute) {
        for (int x = 1; x <= console_screen.columns; ++x) {
            if (cell(x, y).byte != 32 || cell(x, y).attribute != attribute) return false;
        }
        return true;
    }

    static void draw(std::string_view bytes) {
        for (char byte : bytes)
            draw_char(static_cast<std::uint8_t>(byte));
    }

    // One output statement: the text, then the end of the statement.
    static void write_statement(std::string_view text) {
        write_text(standard_output, text, 0);
        end_statement(standard_output);
    }

    // The next line typed, after the previous one has been read to its end, without its
    // line end.
    static std::string type_line(std::string_view keys) {
        standard_input.position = standard_input.fill_count;
        memory_platform::queue_keys(keys);
        console_read_line(standard_input);
        return handed_over().substr(0, standard_input.fill_count - 2);
    }

    // What the last line handed to standard_input, line end included.
    static std::string handed_over() {
        return {reinterpret_cast<const char*>(standard_input.buffer), standard_input.fill_count};
    }

    // Runs `action`, which must end the program; returns the exit status.
    template <typename Action>
    static int status_of(Action action) {
        try {
            action();
        } catch (const memory_platform::ProcessEnded& ended) {
            return ended.status;
        }
        ADD_FAILURE() << "the program did not end";
        return -1;
    }
};
