// The demonstration loop on a real terminal: the pass's screen, the answers at the repeat
// prompt, the break key, keys typed ahead, redirected standard streams, a 24-row terminal.

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "e2e/e2e_steps.h"
#include "support/file_content.h"
#include "support/output_hygiene.h"

namespace e2e {
namespace {

TEST(Loop, PassShowsTitleUnderlineAndRepeatPromptCellByCell) {
    PtySession session;
    ASSERT_TRUE(answer_height(session, "10"));
    EXPECT_TRUE(session.wait_for([&] {
        return session.cursor() == ScreenPosition{26, 24};
    })) << "the cursor waits for the answer at (26,24); it stands at ("
        << session.cursor().column << "," << session.cursor().row << ")";
    EXPECT_TRUE(
        matches_fixture(session, "pass_h10.screen", {1, 2, 24}, harness::CellMatch::as_seen));
    session.send("2\r");
    expect_end(session, 0);
}

enum class AfterAnswer { ends_with_0, ends_with_106, starts_new_pass };

struct AnswerCase {
    const char* typed;
    AfterAnswer after;
};

std::string describe(const AnswerCase& c) {
    std::string typed;
    for (const char* p = c.typed; *p != '\0'; ++p)
        typed += *p == '\r' ? std::string("<Enter>") : std::string(1, *p);
    return "answer \"" + typed + "\"";
}

// Only the value 2 in the low 16 bits ends the program; anything that is not an integer
// ends it with the run-time error report on the bottom row.
TEST(Loop, AnswersAtTheRepeatPrompt) {
    const std::vector<AnswerCase> cases = {
        {"2\r", AfterAnswer::ends_with_0},
        {"+2\r", AfterAnswer::ends_with_0},
        {"002\r", AfterAnswer::ends_with_0},
        {"$2\r", AfterAnswer::ends_with_0},
        {"65538\r", AfterAnswer::ends_with_0},
        {"\r   \r2\r", AfterAnswer::ends_with_0},
        {"x\r", AfterAnswer::ends_with_106},
        {"1.0\r", AfterAnswer::ends_with_106},
        {"1\r", AfterAnswer::starts_new_pass},
        {"0\r", AfterAnswer::starts_new_pass},
        {"3\r", AfterAnswer::starts_new_pass},
        {"-1\r", AfterAnswer::starts_new_pass},
        {"2147483647\r", AfterAnswer::starts_new_pass},
    };
    run_concurrently(cases, [](const AnswerCase& c) {
        SCOPED_TRACE(describe(c));
        PtySession session;
        ASSERT_TRUE(answer_height(session, "10"));
        session.send(c.typed);
        switch (c.after) {
            case AfterAnswer::ends_with_0:
                expect_end(session, 0);
                if (std::string_view(c.typed) == "2\r") {
                    // The screen stays as the pass left it, the echoed Enter leaving the
                    // cursor at the start of the bottom row.
                    EXPECT_TRUE(shows(session, 1, 24, repeat_prompt + " 2"));
                    EXPECT_TRUE(coloured(session, answer_column, 24, "2", yellow));
                    EXPECT_EQ(session.cursor(), (ScreenPosition{1, 25}));
                    EXPECT_EQ(session.row_text(25), std::string(80, ' '));
                }
                break;
            case AfterAnswer::ends_with_106:
                expect_end(session, 106);
                // The report began at column 1 of the bottom row, and its own line end
                // scrolled the screen up by one row.
                EXPECT_TRUE(shows(session, 1, 23, repeat_prompt + " " + c.typed[0]))
                    << session.screen_dump();
                EXPECT_TRUE(
                    shows(session, 1, 24, report_line(106, error_sites::answer_read_check) + "  "))
                    << session.screen_dump();
                EXPECT_EQ(session.row_text(25), std::string(80, ' '));
                EXPECT_TRUE(shows(session, 1, 1, underline));
                break;
            case AfterAnswer::starts_new_pass:
                ASSERT_TRUE(wait_for_cleared_screen(session));
                ASSERT_TRUE(wait_for_title(session));
                session.send(ctrl_c);
                expect_end(session, 255);
                break;
        }
    });
}

TEST(Loop, CtrlCWhileTypingEndsAfterTheTypedText) {
    PtySession session;
    ASSERT_TRUE(wait_for_height_prompt(session));
    session.send("12");
    ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, "12"));
    session.send(ctrl_c);
    expect_end(session, 255);
    EXPECT_TRUE(shows(session, 1, 5, height_prompt + "12^C")) << session.screen_dump();
    EXPECT_TRUE(coloured(session, 19, 5, "^C", yellow));
    EXPECT_EQ(session.cursor(), (ScreenPosition{1, 6}));
    EXPECT_EQ(session.text_at(1, 6, 51), std::string(51, ' ')) << session.screen_dump();
    EXPECT_EQ(harness::visible_text(session.raw_output()).find("Runtime error"), std::string::npos);
}

TEST(Loop, CtrlCDuringAPauseEndsAfterTheNextOutputStatement) {
    PtySession session;
    ASSERT_TRUE(wait_for_title(session));
    // Now in the second's pause before the figure, whose first row is the next statement.
    session.send(ctrl_c);
    expect_end(session, 255);
    EXPECT_TRUE(shows(session, 52, 5, tank_top)) << session.screen_dump();
    EXPECT_TRUE(coloured(session, 53, 5, "┌──────────┬────┐", light_blue));
    EXPECT_TRUE(shows(session, 1, 6, "^C" + std::string(78, ' '))) << session.screen_dump();
    EXPECT_TRUE(coloured(session, 1, 6, "^C", light_blue));
    EXPECT_EQ(session.cursor(), (ScreenPosition{1, 7}));
    EXPECT_EQ(session.row_text(7), std::string(80, ' '));
}

TEST(Loop, KeysTypedDuringPausesAreKeptForTheNextLine) {
    PtySession session;
    ASSERT_TRUE(wait_for_title(session));
    session.send("10\r2\r");
    expect_end(session, 0);
    // Nothing was echoed during the pauses: the lines were echoed at their prompts.
    EXPECT_TRUE(shows(session, 1, 2, underline + std::string(30, ' '))) << session.screen_dump();
    EXPECT_TRUE(shows(session, 1, 5, height_prompt + "10 ")) << session.screen_dump();
    EXPECT_TRUE(shows(session, velocity_column, 17, "14.01 m/s"));
    EXPECT_TRUE(shows(session, 1, 24, repeat_prompt + " 2"));
}

TEST(Loop, RestOfTheAnswerLineIsTheNextPassesHeight) {
    PtySession session;
    ASSERT_TRUE(answer_height(session, "10"));
    session.send("1 9\r");
    ASSERT_TRUE(wait_for_cleared_screen(session));
    // The second pass asks for the height and takes 9 without waiting for a key.
    ASSERT_TRUE(wait_for_repeat_prompt(session));
    EXPECT_TRUE(shows(session, 1, 5, height_prompt + std::string(20, ' ')))
        << session.screen_dump();
    EXPECT_TRUE(shows(session, 1, 17, velocity_label + "13.29 m/s ")) << session.screen_dump();
    session.send("2\r");
    expect_end(session, 0);
}

TEST(Loop, RunsOnTheTerminalWithRedirectedStandardStreams) {
    const std::string out_path = "/tmp/outflow_e2e_out_" + std::to_string(getpid()) + ".txt";
    LaunchOptions options;
    options.stdin_path = "/dev/null";
    options.stdout_path = out_path;
    PtySession session(options);
    ASSERT_TRUE(answer_height(session, "10"));
    EXPECT_TRUE(shows(session, velocity_column, 17, "14.01 m/s"));
    session.send("x\r");
    expect_end(session, 106);
    // The report goes to the redirected standard output, not to the terminal.
    EXPECT_EQ(file_content(out_path), report_line(106, error_sites::answer_read_check) + "\r\n");
    EXPECT_EQ(session.row_text(25), std::string(80, ' ')) << session.screen_dump();
    EXPECT_EQ(harness::visible_text(session.raw_output()).find("Runtime"), std::string::npos);
    std::remove(out_path.c_str());
}

TEST(Loop, On24RowsTheRepeatPromptIsOnTheBottomRowAndEnterScrolls) {
    LaunchOptions options;
    options.rows = 24;
    PtySession session(options);
    ASSERT_TRUE(answer_height(session, "10"));
    ASSERT_TRUE(wait_for_text(session, 1, 24, repeat_prompt));
    EXPECT_TRUE(shows(session, 1, 1, title));
    session.send("2\r");
    expect_end(session, 0);
    // The echoed Enter on the bottom row scrolled the screen up by one row; the new bottom
    // row is blanks in the current colours (yellow on black).
    EXPECT_TRUE(shows(session, 1, 1, underline)) << session.screen_dump();
    EXPECT_TRUE(shows(session, 1, 23, repeat_prompt + " 2")) << session.screen_dump();
    EXPECT_TRUE(shows(session, 1, 16, velocity_label + "14.01 m/s"));
    EXPECT_EQ(session.row_text(24), std::string(80, ' '));
    EXPECT_TRUE(coloured(session, 1, 24, std::string(80, ' '), yellow));
    EXPECT_EQ(session.cursor(), (ScreenPosition{1, 24}));
}

}  // namespace
}  // namespace e2e
