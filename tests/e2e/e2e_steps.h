#pragma once

// What the end-to-end tests share: the program's texts as they show on a UTF-8 terminal,
// the waits for the screens of a pass, and the checks that every run ends with.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "outflow/error_sites.h"
#include "support/pass_script.h"
#include "support/pty_harness.h"

namespace e2e {

using harness::CellInfo;
using harness::Clock;
using harness::LaunchOptions;
using harness::PtySession;
using harness::ScreenPosition;

// PC text palette colours that the program uses.
inline constexpr int black = 0;
inline constexpr int green = 2;
inline constexpr int red = 4;
inline constexpr int light_grey = 7;
inline constexpr int light_blue = 9;
inline constexpr int yellow = 14;

// The program's texts and where they stand, and the screens of a pass: the one script that
// the benchmarks drive as well.
using pass_script::answer_column;
using pass_script::cell_count;
using pass_script::height_entry_column;
using pass_script::height_prompt;
using pass_script::PassScreen;
using pass_script::repeat_prompt;
using pass_script::shows;
using pass_script::tank_top;
using pass_script::title;
using pass_script::underline;
using pass_script::velocity_column;
using pass_script::velocity_label;

// Ctrl-C, the break key; Enter.
inline constexpr std::string_view ctrl_c = "\x03";
inline constexpr std::string_view enter = "\r";

// "Runtime error 106 at 0000:00C3."
std::string report_line(int code, CodeLocation location);
std::string fixture_path(const std::string& name);
// Every cell of `text` from (column,row) has this foreground and background.
bool coloured(const PtySession& session, int column, int row, std::string_view text, int fg,
              int bg = black);

// The screen, cell by cell (character, foreground, background) and with the cursor, equals
// the fixture; with rows given, only those rows. A failure lists every differing cell and
// says whether the screen would match as a viewer sees it (blanks' foregrounds unseen).
testing::AssertionResult matches_fixture(const PtySession& session, const std::string& fixture,
                                         const std::vector<int>& rows = {},
                                         harness::CellMatch match = harness::CellMatch::exact);

// Waits that fail with the screen as it stood.
testing::AssertionResult wait_until(PtySession& session, const std::function<bool()>& done,
                                    const std::string& what,
                                    Clock::duration deadline = harness::default_deadline);
testing::AssertionResult wait_for_text(PtySession& session, int column, int row,
                                       std::string_view text,
                                       Clock::duration deadline = harness::default_deadline);
// One of the screens of a pass, with the repeat prompt on `row`.
testing::AssertionResult wait_for_screen(PtySession& session, PassScreen screen,
                                         int row = pass_script::prompt_row);
// The title and its underline, complete: the pass is in its pause before the figure.
testing::AssertionResult wait_for_title(PtySession& session);
testing::AssertionResult wait_for_height_prompt(PtySession& session);
// The dash line complete: the pass is in its pause before the repeat prompt.
testing::AssertionResult wait_for_dash_line(PtySession& session);
testing::AssertionResult wait_for_repeat_prompt(PtySession& session, int row = 24);
// A new pass has cleared the screen: the repeat prompt is gone.
testing::AssertionResult wait_for_cleared_screen(PtySession& session);
// Types the height at its prompt and waits for the repeat prompt.
testing::AssertionResult answer_height(PtySession& session, std::string_view height);

// Once the program has drawn its first sequence (so it holds the terminal), ends it by the
// break key (signal 0) or by the given signal.
testing::AssertionResult interrupt_after_first_drawing(PtySession& session, int signal);

// The end of a run: its exit status; the terminal's settings as they were before the start;
// every byte sent to the terminal clean.
std::optional<harness::ExitInfo> expect_end(PtySession& session, int exit_status);
void expect_settings_restored(const PtySession& session);
void expect_clean_output(const PtySession& session);

// Runs every case in a thread of its own, each with its own program, so that a table of
// whole passes takes the time of one.
template <typename Case, typename Body>
void run_concurrently(const std::vector<Case>& cases, Body body) {
    std::vector<std::thread> threads;
    threads.reserve(cases.size());
    for (const Case& c : cases)
        threads.emplace_back([&body, &c] { body(c); });
    for (std::thread& thread : threads)
        thread.join();
}

}  // namespace e2e
