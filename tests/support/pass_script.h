#pragma once

// One pass of the program as the end-to-end tests and the benchmarks drive it: the texts it
// shows on a UTF-8 terminal, where they stand, and the screens of a pass in the order they
// appear, each with the check that tells it has come. The layout is the same on a terminal
// of any size that holds 80x25.

#include <cstddef>
#include <string>
#include <string_view>

#include "support/pty_harness.h"

namespace pass_script {

using harness::PtySession;

inline const std::string title = std::string(21, ' ') + "Použitie Bernoulliho rovnice:";
inline const std::string underline = std::string(21, ' ') + std::string(29, '-');
inline const std::string height_prompt = "Zadajte výšku H=";
inline const std::string velocity_label = std::string(21, ' ') + "Rýchlosť kvapaliny V=";
inline const std::string dash_line = std::string(21, ' ') + std::string(31, '-');
inline const std::string repeat_prompt = "Opakovať ? (1-áno/2-nie)";
inline const std::string tank_top = " ┌──────────┬────┐   ";  // from (52,5)
inline constexpr int height_row = 5;
inline constexpr int height_entry_column = 17;  // row 5
inline constexpr int velocity_row = 17;
inline constexpr int velocity_column = 43;  // row 17
inline constexpr int prompt_row = 24;
inline constexpr int answer_column = 26;  // row 24

// The height the scripted pass types, and the answers at the repeat prompt.
inline constexpr std::string_view scripted_height = "10";
inline constexpr std::string_view another_pass = "1";
inline constexpr std::string_view last_pass = "2";

// Number of cells a UTF-8 text takes.
int cell_count(std::string_view utf8);
// The screen holds `text` from (column,row), 1-based.
bool shows(const PtySession& session, int column, int row, std::string_view text);

// The screens of a pass, in the order they appear.
enum class PassScreen : int {
    cleared,  // the repeat prompt's row blank again: a new pass has cleared the screen
    title,    // the title and its underline: the pass is in its pause before the figure
    figure,
    label_h,
    label_v,
    height_prompt,
    height_entered,  // the scripted height echoed and Enter taken: the cursor on the next row
    velocity,
    dash_line,  // the last dash: the pass is in its pause before the repeat prompt
    repeat_prompt,
};
inline constexpr std::size_t pass_screen_count = 10;

// The screen has come, with the repeat prompt on `row`.
bool seen(const PtySession& session, PassScreen screen, int row = prompt_row);
// For failure messages: "the title and its underline".
const char* describe(PassScreen screen);

}  // namespace pass_script
