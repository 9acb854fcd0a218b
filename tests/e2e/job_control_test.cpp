// Job control as a user's interactive shell does it: a start in the background, a suspend and
// `bg`, `fg`. The terminal is the foreground job's alone: from the background the program
// stops before it changes anything, and the shell's own `stty -g` sees its settings as they
// were.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "e2e/e2e_steps.h"
#include "support/file_content.h"

namespace e2e {
namespace {

// A word that the shell expands to "<marker>-kept" when its settings are those it had at the
// start, as `stty -g` gives them, and to "<marker>-changed" otherwise. The command line as
// typed (and echoed) holds neither.
std::string settings_word(const std::string& marker) {
    return marker + "-$([ \"$(stty -g)\" = \"$s0\" ] && echo kept || echo changed)";
}

// Waits in the shell until its last background job is stopped, then lists the jobs with the
// signal that stopped each (which the shell's POSIX mode names).
const std::string until_stopped =
    "until grep -q '^State:.*T' /proc/$!/status; do sleep 0.01; done; "
    "set -o posix; jobs; set +o posix";

std::string error_path() {
    return "/tmp/outflow_e2e_job_control_" + std::to_string(getpid()) + ".err";
}

// An interactive shell with job control, the program's path in $OUTFLOW.
LaunchOptions interactive_shell() {
    LaunchOptions options;
    options.argv = {"/bin/bash", "--norc", "--noprofile", "-i"};
    options.environment = {"TERM=xterm-256color",
                           "LANG=C.UTF-8",
                           "PATH=/usr/local/bin:/usr/bin:/bin",
                           "PS1=$ ",
                           "HISTFILE=/dev/null",
                           "INPUTRC=/dev/null",
                           std::string("OUTFLOW=") + OUTFLOW_BINARY,
                           "ERR=" + error_path()};
    return options;
}

bool screen_holds(const PtySession& session, std::string_view text) {
    for (int row = 1; row <= session.rows(); ++row) {
        if (session.row_text(row).find(text) != std::string::npos) return true;
    }
    return false;
}

testing::AssertionResult wait_for_anywhere(PtySession& session, const std::string& text) {
    return wait_until(
        session, [&] { return screen_holds(session, text); }, "\"" + text + "\"");
}

// The shell has the terminal again: its job has ended or stopped.
testing::AssertionResult wait_for_shell(PtySession& session) {
    return wait_until(
        session, [&] { return session.foreground_group() == session.pid(); },
        "the shell in the foreground");
}

// Types a command line once the shell has the terminal, so that no key meant for the shell
// reaches the program.
void type_command(PtySession& session, const std::string& line) {
    ASSERT_TRUE(wait_for_shell(session));
    session.send(line + "\r");
}

// The shell's settings as it starts, for every later comparison.
void note_settings(PtySession& session) {
    type_command(session, "s0=$(stty -g); echo READY-$((40 + 2))");
    ASSERT_TRUE(wait_for_anywhere(session, "READY-42"));
}

// The program's screen has never shown: nothing of its title on the terminal.
void expect_nothing_drawn(const PtySession& session) {
    EXPECT_FALSE(screen_holds(session, "Bernoulliho")) << session.screen_dump();
    EXPECT_FALSE(session.raw_output().find("Bernoulliho") != std::string::npos);
}

// Ends the program by its break key and the shell by `exit`, checking the shell's settings
// after the program's end.
void end_program_and_shell(PtySession& session) {
    session.send(ctrl_c);
    type_command(session, "echo STATUS-$? " + settings_word("FINAL"));
    EXPECT_TRUE(wait_for_anywhere(session, "STATUS-255 FINAL-kept"));
    type_command(session, "exit 0");
    const std::optional<harness::ExitInfo> end = session.wait_exit();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exit_status(), 0);
}

TEST(JobControl, StartedInTheBackgroundItStopsUntilBroughtToTheForeground) {
    PtySession session(interactive_shell());
    ASSERT_NO_FATAL_FAILURE(note_settings(session));
    type_command(session,
                 "\"$OUTFLOW\" & " + until_stopped + "; " + "echo " + settings_word("STOPPED"));
    ASSERT_TRUE(wait_for_anywhere(session, "STOPPED-kept"));
    // Stopped as a background job is that changes its terminal.
    EXPECT_TRUE(screen_holds(session, "Stopped(SIGTTOU)")) << session.screen_dump();
    expect_nothing_drawn(session);

    type_command(session, "fg");
    ASSERT_TRUE(wait_for_height_prompt(session));
    session.send("12");
    ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, "12"));
    end_program_and_shell(session);
}

TEST(JobControl, SuspendedThenContinuedInTheBackgroundItStopsAgainWithoutTheTerminal) {
    PtySession session(interactive_shell());
    ASSERT_NO_FATAL_FAILURE(note_settings(session));
    type_command(session, "\"$OUTFLOW\"");
    ASSERT_TRUE(wait_for_height_prompt(session));
    session.send("12");
    ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, "12"));

    // A suspend sent to the foreground job, as the terminal's suspend key would send it.
    ASSERT_EQ(kill(-session.foreground_group(), SIGTSTP), 0);
    ASSERT_TRUE(wait_for_shell(session));
    type_command(session, "echo STATUS-$? " + settings_word("SUSPENDED"));
    ASSERT_TRUE(wait_for_anywhere(session, "STATUS-148 SUSPENDED-kept"));

    // The screen cleared first, so that any drawing of the program's would show.
    type_command(session, "printf '\\033[H\\033[2J'; bg; " + until_stopped + "; " + "echo " +
                              settings_word("AFTER-BG"));
    ASSERT_TRUE(wait_for_anywhere(session, "AFTER-BG-kept"));
    EXPECT_TRUE(screen_holds(session, "Stopped(SIGTTOU)")) << session.screen_dump();
    EXPECT_FALSE(screen_holds(session, "Bernoulliho")) << session.screen_dump();

    type_command(session, "fg");
    ASSERT_TRUE(wait_for_height_prompt(session));
    ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, "12"));
    session.send("3");
    ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, "123"));
    end_program_and_shell(session);
}

// Where SIGTTOU is ignored the kernel would let a background job change the terminal, so the
// program refuses to start rather than take the foreground job's terminal.
TEST(JobControl, InTheBackgroundWithTerminalStopsIgnoredItRefusesAndChangesNothing) {
    PtySession session(interactive_shell());
    ASSERT_NO_FATAL_FAILURE(note_settings(session));
    type_command(session,
                 "(trap '' TTOU TTIN; exec \"$OUTFLOW\") 2>\"$ERR\" & wait $!; echo STATUS-$? " +
                     settings_word("REFUSED"));
    ASSERT_TRUE(wait_for_anywhere(session, "STATUS-1 REFUSED-kept"));
    expect_nothing_drawn(session);
    const std::string error = file_content(error_path());
    std::remove(error_path().c_str());
    EXPECT_EQ(error.rfind("outflow: ", 0), 0u) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_TRUE(!error.empty() && error.back() == '\n');
    type_command(session, "exit 0");
    const std::optional<harness::ExitInfo> end = session.wait_exit();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exit_status(), 0);
}

}  // namespace
}  // namespace e2e
