// The terminal's life cycle from outside: ending signals, the terminal going away, suspend
// and resume, and the tty's own quit and suspend keys typed.

#include <signal.h>

#include "e2e/e2e_steps.h"
#include "support/output_hygiene.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

enum class Phase { reading, pausing };

struct EndingSignalCase {
    int signal;
    const char* name;
    Phase phase;
};

// Brings the program to the phase: reading the height with "12" typed, or pausing before the
// figure.
testing::AssertionResult reach(PtySession& session, Phase phase) {
    if (phase == Phase::pausing) return wait_for_title(session);
    if (auto waited = wait_for_height_prompt(session); !waited) return waited;
    session.send("12");
    return wait_for_text(session, height_entry_column, 5, "12");
}

TEST(Signals, TermHupAndQuitEndAtOnceWith255AndDrawNothingMore) {
    const std::vector<EndingSignalCase> cases = {
        {SIGTERM, "SIGTERM", Phase::reading}, {SIGTERM, "SIGTERM", Phase::pausing},
        {SIGHUP, "SIGHUP", Phase::reading},   {SIGHUP, "SIGHUP", Phase::pausing},
        {SIGQUIT, "SIGQUIT", Phase::reading}, {SIGQUIT, "SIGQUIT", Phase::pausing},
    };
    run_concurrently(cases, [](const EndingSignalCase& c) {
        SCOPED_TRACE(std::string(c.name) +
                     (c.phase == Phase::reading ? " while reading" : " while pausing"));
        PtySession session;
        ASSERT_TRUE(reach(session, c.phase));
        harness::ScreenImage before = session.snapshot();
        const std::size_t sent_before = session.raw_output().size();
        const auto signalled = Clock::now();
        session.send_signal(c.signal);
        expect_end(session, 255);
        // At once: well before the second's pause would have ended.
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - signalled).count(), 0.5);
        harness::ScreenImage after = session.snapshot();
        after.cursor = before.cursor;  // the cursor may be placed by the restore
        const std::vector<std::string> differences = harness::compare_screens(before, after);
        EXPECT_TRUE(differences.empty())
            << "the screen changed after the signal, first: " << differences.front();
        EXPECT_EQ(harness::visible_text(session.raw_output().substr(sent_before)), "");
    });
}

TEST(Signals, TerminalGoingAwayMidLineEndsTheProgramWithoutSpinning) {
    PtySession session;
    ASSERT_TRUE(reach(session, Phase::reading));
    session.close_master();
    const auto end = session.wait_exit(5s);
    ASSERT_TRUE(end.has_value()) << "the program is still running after its terminal went away";
    EXPECT_TRUE(end->exited_normally()) << "ended by signal " << end->signal();
    EXPECT_EQ(end->exit_status(), 255);
    EXPECT_LT(end->cpu_seconds(), 0.5) << "processor time of the whole run";
    expect_clean_output(session);
}

struct StopCase {
    int signal;
    const char* name;
    // SIGTSTP can be caught, so the program gives the terminal back before it stops;
    // SIGSTOP cannot.
    bool terminal_given_back_while_stopped;
};

TEST(Signals, SuspendedAndContinuedTheScreenComesBackAndTypingGoesOn) {
    const std::vector<StopCase> cases = {{SIGTSTP, "SIGTSTP", true}, {SIGSTOP, "SIGSTOP", false}};
    run_concurrently(cases, [](const StopCase& c) {
        SCOPED_TRACE(c.name);
        PtySession session;
        ASSERT_TRUE(reach(session, Phase::reading));
        const termios raw_mode = session.master_termios();
        const harness::ScreenImage before = session.snapshot();
        session.send_signal(c.signal);
        ASSERT_TRUE(session.wait_stopped()) << "the program did not stop";
        if (c.terminal_given_back_while_stopped) {
            EXPECT_EQ(
                harness::termios_differences(session.termios_at_start(), session.master_termios()),
                "")
                << "while stopped the terminal is not in the user's mode";
        }
        // The shell writes on the screen while the program is stopped.
        session.emulate_foreign_output("\x1b[0m\x1b[2J\x1b[H[1]+  Stopped    outflow\r\n$ fg\r\n");
        session.send_signal(SIGCONT);
        ASSERT_TRUE(session.wait_continued());
        const bool back = session.wait_for([&] {
            return harness::compare_screens(before, session.snapshot(), harness::CellMatch::as_seen)
                       .empty() &&
                   harness::termios_differences(raw_mode, session.master_termios()).empty();
        });
        if (!back) {
            const auto differences =
                harness::compare_screens(before, session.snapshot(), harness::CellMatch::as_seen);
            ADD_FAILURE() << "after continuing, the screen (" << differences.size()
                          << " differences, first: "
                          << (differences.empty() ? "none" : differences.front())
                          << ") or the terminal's mode ("
                          << harness::termios_differences(raw_mode, session.master_termios())
                          << ") did not come back";
        }
        session.send("3");
        ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, "123"));
        EXPECT_EQ(session.text_at(height_entry_column, 5, 5), "123  ");
        EXPECT_EQ(session.cursor(), (ScreenPosition{20, 5}));
        session.send(ctrl_c);
        expect_end(session, 255);
    });
}

TEST(Signals, CtrlZAndCtrlBackslashTypedAreIgnoredKeys) {
    PtySession session;
    ASSERT_TRUE(wait_for_height_prompt(session));
    session.send("1");
    ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, "1"));
    session.send("\x1a");
    session.send("\x1c");
    session.send("2");
    ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, "12"));
    EXPECT_FALSE(session.is_stopped());
    EXPECT_EQ(session.text_at(height_entry_column, 5, 3), "12 ");
    EXPECT_EQ(session.cursor(), (ScreenPosition{19, 5}));
    session.send(ctrl_c);
    expect_end(session, 255);
    EXPECT_TRUE(shows(session, height_entry_column, 5, "12^C"));
}

}  // namespace
}  // namespace e2e
