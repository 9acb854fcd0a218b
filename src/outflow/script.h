#pragma once

#include <cstdint>
#include <string_view>

#include "outflow/colours.h"
#include "outflow/texts.h"

// The screen script of a pass in one language: every text it shows, byte for byte in code
// page 852 with its leading blanks, the place each stands at, its pauses and its colours.
// The places that follow from a text are computed from it, so that a longer word moves what
// stands after it; fits_the_screen holds every script to the 80x25 screen when it is
// compiled. The places, the pauses and the colours are the same in every language unless a
// script gives its own.

// The pauses of a pass in the order they come, in milliseconds: 3 s from the clear to the
// height prompt, 0.8 s before V, 0.6 s before the repeat prompt.
struct Pauses {
    std::uint16_t before_title = 500;
    std::uint16_t before_figure = 1000;
    std::uint16_t before_h_label = 500;
    std::uint16_t before_v_label = 500;
    std::uint16_t after_labels = 500;
    std::uint16_t before_velocity = 800;
    std::uint16_t before_repeat_prompt = 600;
};

// The colours of a pass by what they paint, as palette numbers.
struct ScriptColours {
    std::uint8_t background = colours::black;
    std::uint8_t title = colours::green;  // and its underline
    std::uint8_t figure = colours::light_blue;
    std::uint8_t labels = colours::green;    // H and V on the figure
    std::uint8_t prompts = colours::yellow;  // both prompts and what is typed after them
    std::uint8_t result = colours::green;    // the velocity label, the unit and the dash line
    std::uint8_t velocity = colours::red;    // the value of V
};

struct Script {
    // The title and its underline need no place of their own: the cleared screen leaves the
    // cursor at (1,1), and the title's line end takes the underline to row 2.
    std::string_view title;
    std::string_view title_underline;

    // The height typed is echoed right after the prompt.
    std::string_view height_prompt;
    texts::Place height_prompt_place{1, 5};

    // V is written right after the label, right-aligned in at least `velocity_width` columns
    // with `velocity_decimals` decimals, and the unit right after V.
    std::string_view velocity_label;
    texts::Place velocity_label_place{1, 17};
    std::uint8_t velocity_width = 4;
    std::uint8_t velocity_decimals = 2;
    std::string_view unit = " m/s";
    // The dash line under it, one dash per statement.
    std::string_view dash = "-";

    // One blank between the prompt and the answer typed after it.
    std::string_view repeat_prompt;
    texts::Place repeat_prompt_place{1, 24};

    // The line under what the program wrote last, on a console window of its own (Windows),
    // until a key is pressed.
    std::string_view closing_line;

    Pauses pauses{};
    ScriptColours colours{};

    constexpr texts::Place height_entry_place() const {
        return texts::after(height_prompt_place, height_prompt);
    }
    constexpr texts::Place velocity_place() const {
        return texts::after(velocity_label_place, velocity_label);
    }
    // The dash line runs under the label from its first letter to one column past the unit
    // after a V of five characters ("14.01").
    constexpr texts::Place dash_line_place() const {
        return {static_cast<std::uint8_t>(velocity_label_place.column +
                                          texts::leading_blanks(velocity_label)),
                static_cast<std::uint8_t>(velocity_label_place.row + 1)};
    }
    constexpr std::uint8_t dash_count() const {
        return static_cast<std::uint8_t>(
            velocity_label.size() - texts::leading_blanks(velocity_label) + 5 + unit.size() + 1);
    }
    constexpr texts::Place answer_place() const {
        return texts::after(repeat_prompt_place, repeat_prompt, 1);
    }
};

// Never defined: a check that fails calls it, which no constant expression may, so the
// compiler stops there and its message quotes the rule broken.
void the_script_breaks_a_rule_of_the_screen(const char* rule);

consteval void require(bool holds, const char* rule) {
    if (!holds) the_script_breaks_a_rule_of_the_screen(rule);
}

// Every rule a script's screen keeps; each language's script is held to them when it is
// compiled (languages.h).
consteval bool fits_the_screen(const Script& script) {
    using texts::screen_columns;
    using texts::screen_rows;
    // A title that reached the last column would wrap, and its line end leave a blank row.
    require(script.title.size() < screen_columns, "the title ends on its row");
    require(
        script.title_underline.size() == script.title.size() &&
            texts::leading_blanks(script.title_underline) == texts::leading_blanks(script.title),
        "the underline spans the title's words exactly");
    require(script.height_entry_place().column < texts::figure_origin.column,
            "the height is typed left of the figure");
    require(texts::figure_origin.row + texts::tank_rows.size() <= script.velocity_label_place.row,
            "the figure ends above the velocity label");
    require(script.velocity_place().column + script.velocity_width + script.unit.size() <=
                screen_columns,
            "the shortest V and its unit fit on the label's row");
    require(script.dash_line_place().column + script.dash_count() - 1 <= screen_columns,
            "the dash line ends on its own row");
    require(script.repeat_prompt_place.row > script.dash_line_place().row,
            "the repeat prompt stands below the dash line");
    require(script.answer_place().column < screen_columns, "the answer starts on the prompt's row");
    // The Enter that ends the answer takes the cursor to the next row, which must not scroll.
    require(script.repeat_prompt_place.row < screen_rows,
            "the answer's line end stays on the screen");
    require(!script.closing_line.empty() && script.closing_line.size() < screen_columns,
            "the closing line is one row");
    return true;
}
