// Terminals of other sizes, a resize during a pass, and no terminal at all.

#include "e2e/e2e_steps.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

TEST(TerminalSize, LargeTerminalIsClearedWholeAndHoldsTheSameLayout) {
    LaunchOptions options;
    options.columns = 132;
    options.rows = 50;
    PtySession session(options);
    ASSERT_TRUE(answer_height(session, "10"));
    EXPECT_TRUE(shows(session, 1, 1, title));
    EXPECT_TRUE(shows(session, 52, 5, tank_top));
    EXPECT_TRUE(shows(session, 1, 17, velocity_label + "14.01 m/s"));
    for (const ScreenPosition corner :
         {ScreenPosition{132, 1}, ScreenPosition{1, 50}, ScreenPosition{132, 50}}) {
        const CellInfo cell = session.cell(corner.column, corner.row);
        EXPECT_EQ(cell.ch, U' ');
        EXPECT_EQ(cell.fg, light_grey)
            << "cleared cell (" << corner.column << "," << corner.row << ")";
        EXPECT_EQ(cell.bg, black) << "cleared cell (" << corner.column << "," << corner.row << ")";
    }
    session.send("2\r");
    expect_end(session, 0);
    EXPECT_EQ(session.cursor(), (ScreenPosition{1, 25}));
}

TEST(TerminalSize, ResizedSmallerAndBackDuringAPassThePictureComesBack) {
    PtySession session;
    ASSERT_TRUE(wait_for_title(session));
    // In the pause before the figure, which is then drawn on a terminal too narrow for it.
    session.resize(60, 20);
    ASSERT_TRUE(wait_for_height_prompt(session));
    session.resize(80, 25);
    ASSERT_TRUE(wait_for_text(session, 52, 14, " └───────────────┘    ║"));
    session.send("10\r");
    ASSERT_TRUE(wait_for_repeat_prompt(session));
    session.wait_for([&] { return session.cursor() == ScreenPosition{answer_column, 24}; });
    // What a viewer sees; the exact colours of blanks are the whole-pass test's concern.
    EXPECT_TRUE(matches_fixture(session, "pass_h10.screen", {}, harness::CellMatch::as_seen));
    session.send("2\r");
    expect_end(session, 0);  // the hygiene check judges each part by the size of its time
}

// A resize in the middle of a pause is repainted at once, and the pause still ends when it
// would have: the figure comes a second after the title, whatever came in between.
TEST(TerminalSize, ResizedDuringAPauseRepaintsAtOnceAndThePauseKeepsItsLength) {
    PtySession session;
    ASSERT_TRUE(wait_for_title(session));
    const auto title_shown = session.chunks().back().when;
    const std::size_t chunks_before = session.chunks().size();
    session.resize(90, 30);
    ASSERT_TRUE(session.wait_for([&] { return session.chunks().size() > chunks_before; }));
    const auto repainted = session.chunks()[chunks_before].when;
    ASSERT_TRUE(wait_for_text(session, 52, 5, tank_top));
    const auto figure_shown = session.chunks().back().when;
    EXPECT_GT(figure_shown - repainted, 300ms) << "the repaint waited for the end of the pause";
    EXPECT_GT(figure_shown - title_shown, 900ms) << "the resize cut the pause short";
    EXPECT_TRUE(shows(session, 1, 1, title));
    ASSERT_TRUE(wait_for_height_prompt(session));
    session.send("10\r");
    ASSERT_TRUE(wait_for_repeat_prompt(session));
    session.send("2\r");
    expect_end(session, 0);
}

TEST(TerminalSize, NoTerminalAtAllGivesOneClearErrorAndStatus1) {
    const harness::DetachedRun run = harness::run_without_terminal(
        {OUTFLOW_BINARY}, {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"}, 5s);
    ASSERT_TRUE(run.exit.has_value()) << "still running after 5 s without a terminal";
    EXPECT_EQ(run.exit->exit_status(), 1);
    EXPECT_EQ(run.standard_output, "");
    ASSERT_FALSE(run.standard_error.empty());
    EXPECT_EQ(run.standard_error.back(), '\n');
    EXPECT_EQ(run.standard_error.find('\n'), run.standard_error.size() - 1)
        << "more than one line: " << run.standard_error;
    for (char c : run.standard_error.substr(0, run.standard_error.size() - 1)) {
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20) << "control in: " << run.standard_error;
    }
}

}  // namespace
}  // namespace e2e
