// The Windows program under wine, as a user at a console window sees it: the passes' screens
// in characters, colours and cursor, the line editor's keys, the reports of the run-time
// errors and the break key.

#include "windows/e2e/wine.h"

namespace {

using namespace e2e;

TEST(WindowsPass, TwoPassesMatchTheirFixtures) {
    PtySession session(wine::launch());
    ASSERT_TRUE(wine::wait_for_title(session));
    ASSERT_TRUE(answer_height(session, "10"));
    session.wait_for([&] { return session.cursor() == ScreenPosition{answer_column, 24}; });
    EXPECT_TRUE(wine::matches_fixture(session, "pass_h10.screen"));
    session.send("1\r");
    ASSERT_TRUE(wait_for_cleared_screen(session));
    ASSERT_TRUE(answer_height(session, "10"));
    session.wait_for([&] { return session.cursor() == ScreenPosition{answer_column, 24}; });
    EXPECT_TRUE(wine::matches_fixture(session, "pass_h10_second.screen"));
    session.send("2\r");
    wine::expect_status(session, 0);
}

// The line editor's keys as wine's console reads them from the terminal: each leaves the
// line as shown, and the line that Enter ends is the one the program reads.
TEST(WindowsKeys, EditTheLineAsOnTheTerminal) {
    struct Step {
        const char* keys;
        const char* line;  // from the height's column, blanks after it included
    };
    const Step steps[] = {
        {"12", "12 "},   {"\x13", "1  "},  // Ctrl-S
        {"\x04", "12 "},                   // Ctrl-D
        {"\x7f", "1  "},                   // Backspace
        {"\x06", "12 "},                   // Ctrl-F
        {"\x01", "   "},                   // Ctrl-A
        {"9", "9  "},    {"\x1b", "   "},  // Esc
        {"10\r", "10 "},
    };
    PtySession session(wine::launch());
    ASSERT_TRUE(wine::wait_for_title(session));
    ASSERT_TRUE(wait_for_height_prompt(session));
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::PrintToString(step.keys));
        session.send(step.keys);
        ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, step.line));
    }
    ASSERT_TRUE(wait_for_repeat_prompt(session));
    EXPECT_TRUE(shows(session, velocity_column, 17, "14.01 m/s"));
    session.send("2\r");
    wine::expect_status(session, 0);
}

struct ErrorCase {
    const char* height;
    const char* answer;  // typed at the repeat prompt, when the height is a good one
    int status;
    CodeLocation location;
    int report_row;
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.height << (c.answer == nullptr ? "" : ", then ") << (c.answer ? c.answer : "");
}

// In a console of its own, as after a double click, the report stays until a key is pressed,
// with a line that says so; the status is the error's.
TEST(WindowsErrors, ReportAndWaitForAKeyInAConsoleOfTheirOwn) {
    const std::vector<ErrorCase> cases = {
        {"abc", nullptr, 106, error_sites::height_read_check, 6},
        {"1E37", nullptr, 205, error_sites::height_multiply, 6},
        {"-1", nullptr, 207, error_sites::height_square_root, 6},
        {"10", "x", 106, error_sites::answer_read_check, 25},
    };
    run_concurrently(cases, [](const ErrorCase& c) {
        SCOPED_TRACE(testing::PrintToString(c));
        PtySession session(wine::launch());
        ASSERT_TRUE(wine::wait_for_title(session));
        ASSERT_TRUE(wait_for_height_prompt(session));
        session.send(std::string(c.height) + "\r");
        if (c.answer != nullptr) {
            ASSERT_TRUE(wait_for_repeat_prompt(session));
            session.send(std::string(c.answer) + "\r");
        }
        const int line_row = c.report_row == 25 ? 25 : c.report_row + 1;
        ASSERT_TRUE(wait_for_text(session, 1, line_row, wine::closing_line));
        const int report_row = line_row == 25 ? 24 : c.report_row;
        EXPECT_TRUE(shows(session, 1, report_row, report_line(c.status, c.location)))
            << session.screen_dump();
        session.pump_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(session.has_exited()) << "ended before a key was pressed";
        session.send(" ");
        wine::expect_status(session, c.status);
    });
}

// From a console that was there before (a shell's), the program ends at once after its
// report.
TEST(WindowsErrors, EndAtOnceInAConsoleShared) {
    PtySession session(wine::launch({}, "outflow.exe", true));
    ASSERT_TRUE(wine::wait_for_title(session));
    ASSERT_TRUE(wait_for_height_prompt(session));
    session.send("abc\r");
    wine::expect_status(session, 106);
    EXPECT_TRUE(shows(session, 1, 6, report_line(106, error_sites::height_read_check)))
        << session.screen_dump();
    EXPECT_EQ(session.row_text(7).find(wine::closing_line), std::string::npos);
}

}  // namespace
