// The harness itself, on plain shell commands: what the end-to-end tests conclude from the
// screen is only as good as its reading of cells, colours, replies, settings and job states.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/pty_harness.h"

namespace harness {
namespace {

// Only `argv` is set here. A test can still change the other fields of the returned options, as
// the redirection test does.
LaunchOptions shell(const std::string& script) {
    LaunchOptions options;
    options.argv = {"/bin/sh", "-c", script};
    return options;
}

TEST(PtyHarness, MapsTerminalColoursBackToPcColours) {
    struct Case {
        int terminal_index;
        int pc_colour;
    };
    // Terminal indices keep red in bit 0 and blue in bit 2, PC colours the reverse, so 1 and 4
    // swap, as do 3 and 6, while 0, 2, 5 and 7 stay. The bright half is the same with 8 added: 9
    // gives 12. 16 is the first index past the sixteen and has no PC colour.
    const Case cases[] = {{0, 0},
                          {1, 4},
                          {2, 2},
                          {3, 6},
                          {4, 1},
                          {5, 5},
                          {6, 3},
                          {7, 7},
                          {8, 8},
                          {9, 12},
                          {10, 10},
                          {11, 14},
                          {12, 9},
                          {13, 13},
                          {14, 11},
                          {15, 15},
                          {16, foreign_colour}};
    for (const Case& c : cases) {
        EXPECT_EQ(pc_colour_from_terminal_index(c.terminal_index), c.pc_colour)
            << "terminal index " << c.terminal_index;
    }
}

TEST(PtyHarness, ReadsCharactersColoursCursorAndBeeps) {
    // The last escape moves to row 3, column 7, and the octal bytes are two letters of two bytes
    // each in UTF-8, so the cursor ends at column 9.
    PtySession session(
        shell("printf '\\033[34;41mA\\033[94;102mB\\033[0mC\\033[5;33mD\\033[0m\\007\\033[3;7H"
              "\\304\\215\\305\\276'; exec sleep 5"));
    // This position is reached only by the last output, so everything checked below has already
    // been read.
    ASSERT_TRUE(session.wait_for([&] {
        return session.cursor() == ScreenPosition{9, 3};
    })) << session.screen_dump();
    const CellInfo a = session.cell(1, 1);
    EXPECT_EQ(a.ch, U'A');
    EXPECT_EQ(a.fg, 1);  // SGR 34, blue
    EXPECT_EQ(a.bg, 4);  // SGR 41, red
    const CellInfo b = session.cell(2, 1);
    EXPECT_EQ(b.fg, 9);   // SGR 94, light blue
    EXPECT_EQ(b.bg, 10);  // SGR 102, light green
    const CellInfo c = session.cell(3, 1);
    EXPECT_TRUE(c.fg_default && c.bg_default);
    EXPECT_EQ(c.fg, default_colour);
    const CellInfo d = session.cell(4, 1);
    EXPECT_TRUE(d.blink);
    EXPECT_EQ(d.fg, 6);  // SGR 33, brown
    EXPECT_EQ(session.row_text(1).substr(0, 4), "ABCD");
    // The last argument counts cells, not bytes: two cells give four bytes of UTF-8.
    EXPECT_EQ(session.text_at(7, 3, 2), "čž");
    EXPECT_EQ(session.beeps(), 1);
    EXPECT_TRUE(session.cell(80, 25).bg_default);  // never written
}

TEST(PtyHarness, AnswersTheProgramsQueries) {
    // The reply ESC [ 5 ; 9 R is six bytes with no line end, so canonical mode would hold it back;
    // `min 6` waits for all of it, and `-echo` keeps it off the screen. `${r#?}` drops the ESC,
    // leaving plain text to print between the angle brackets.
    PtySession session(shell(
        "stty -icanon -echo min 6; printf '\\033[5;9H\\033[6n'; "
        "r=$(dd bs=1 count=6 2>/dev/null); printf '\\033[1;1H<%s>' \"${r#?}\"; exec sleep 5"));
    EXPECT_TRUE(session.wait_for([&] { return session.text_at(1, 1, 7) == "<[5;9R>"; }))
        << session.screen_dump();
}

TEST(PtyHarness, ReportsExitStatusAndSettingsLeftAfterTheEnd) {
    PtySession session(shell("stty -echo; exit 7"));
    const auto end = session.wait_exit();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exit_status(), 7);
    const termios after = session.master_termios();
    EXPECT_TRUE(session.termios_at_start().c_lflag & ECHO);
    EXPECT_FALSE(after.c_lflag & ECHO);
    EXPECT_NE(termios_differences(session.termios_at_start(), after), "");
}

TEST(PtyHarness, RunsTheProgramAsAForegroundJobUnderJobControl) {
    // The shell stops itself, so the echo runs only after SIGCONT. The stop must be seen first: a
    // SIGCONT sent before it would have no effect, and the shell would then stay stopped.
    PtySession session(shell("kill -STOP $$; echo resumed; exit 3"));
    ASSERT_TRUE(session.wait_stopped());
    session.send_signal(SIGCONT);
    ASSERT_TRUE(session.wait_continued());
    const auto end = session.wait_exit();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exit_status(), 3);
    EXPECT_EQ(session.text_at(1, 1, 7), "resumed");
}

TEST(PtyHarness, TypedKeysReachTheProgramAndCtrlCInterruptsIt) {
    // Row 1 holds the terminal's echo of the typed keys, so the answer is on row 2. `exec` puts
    // sleep in the shell's own process, whose end by SIGINT is then what the session reports.
    PtySession session(shell("read line; echo \"got $line\"; exec sleep 30"));
    session.send("abc\r");
    ASSERT_TRUE(session.wait_for([&] { return session.text_at(1, 2, 7) == "got abc"; }))
        << session.screen_dump();
    session.send("\x03");
    const auto end = session.wait_exit();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->signal(), SIGINT);
}

TEST(PtyHarness, RedirectsStandardStreamsAwayFromTheTerminal) {
    const std::string out_path = "/tmp/pty_harness_redirect_" + std::to_string(getpid());
    // `cat` ends at once on the empty input; left on the terminal it would wait for keys.
    // `/dev/tty` still reaches the terminal when standard output is a file.
    LaunchOptions options = shell("cat; echo to-file; echo to-tty >/dev/tty");
    options.stdin_path = "/dev/null";
    options.stdout_path = out_path;
    PtySession session(options);
    const auto end = session.wait_exit();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exit_status(), 0);
    EXPECT_EQ(session.text_at(1, 1, 6), "to-tty");
    std::ifstream file(out_path);
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_EQ(content.str(), "to-file\n");
    std::remove(out_path.c_str());
}

TEST(PtyHarness, ResizesTheTerminalForTheProgram) {
    // The shell runs a trap only between commands, so the short sleeps keep the answer prompt.
    // "ready" is printed once the trap is set, so the resize cannot come too early.
    PtySession session(
        shell("trap 'stty size; exit 0' WINCH; echo ready; while :; do sleep 0.05; done"));
    ASSERT_TRUE(session.wait_for([&] { return session.text_at(1, 1, 5) == "ready"; }));
    session.resize(60, 20);
    const auto end = session.wait_exit();
    ASSERT_TRUE(end.has_value());
    // `stty size` prints rows before columns, the reverse of the arguments to `resize`.
    EXPECT_EQ(session.text_at(1, 2, 5), "20 60") << session.screen_dump();
    EXPECT_EQ(session.size_history().back().size.columns, 60);
}

TEST(PtyHarness, RunsWithoutAnyTerminal) {
    // The failing open comes last, so it decides the exit status. The shell's own complaint joins
    // "err" on standard error, hence a search there, not an exact match.
    const DetachedRun run = run_without_terminal(
        {"/bin/sh", "-c", "echo out; echo err >&2; exec 9<>/dev/tty"}, {"PATH=/usr/bin:/bin"});
    ASSERT_TRUE(run.exit.has_value());
    EXPECT_NE(run.exit->exit_status(), 0);  // /dev/tty cannot be opened
    EXPECT_EQ(run.standard_output, "out\n");
    EXPECT_NE(run.standard_error.find("err\n"), std::string::npos);
}

// The unnamed stream is closed at the end of its statement, so the file is complete on return. The
// caller removes it.
std::string write_temporary(const std::string& name, const std::string& content) {
    const std::string path = "/tmp/" + name + "_" + std::to_string(getpid());
    std::ofstream(path) << content;
    return path;
}

TEST(ScreenFixture, ReadsBackWhatItWritesAndNamesEveryDifferingCell) {
    ScreenImage image(3, 2);
    image.cursor = {2, 2};
    image.at(1, 1) = {U'č', 2, 0};
    image.at(3, 2) = {U'▒', 9, default_colour};
    // The comment line put in front checks that the loader skips it.
    const std::string path =
        write_temporary("fixture_round_trip", "# a comment\n" + format_screen(image));
    const ScreenImage loaded = load_screen_fixture(path);
    std::remove(path.c_str());
    EXPECT_TRUE(compare_screens(image, loaded).empty());

    ScreenImage other = loaded;
    other.at(3, 2).fg = 4;
    other.cursor = {1, 1};
    // One changed cell and the moved cursor give two entries, the cursor last.
    const std::vector<std::string> differences = compare_screens(image, other);
    ASSERT_EQ(differences.size(), 2u);
    EXPECT_EQ(differences[0],
              "(3,2): expected '▒' U+2592 fg 9 bg default, got '▒' U+2592 fg 4 bg default");
    EXPECT_EQ(differences[1], "cursor: expected (2,2), got (1,1)");
    // A blank's foreground is not seen.
    other = loaded;
    other.at(2, 1).fg = 14;
    // The default match is strict and counts the blank's foreground; only `as_seen` passes over
    // it.
    EXPECT_EQ(compare_screens(image, other).size(), 1u);
    EXPECT_TRUE(compare_screens(image, other, CellMatch::as_seen).empty());
}

TEST(ScreenFixture, RefusesARowOfTheWrongWidth) {
    // Only the text row is too short, and it is the file's fourth line, which the message must
    // name.
    const std::string path =
        write_temporary("fixture_bad_row",
                        "size 3 1\ncursor 1 1\ntext\n|ab|\nforeground\n|...|\nbackground\n|...|\n");
    try {
        load_screen_fixture(path);
        // Reached only if nothing was thrown. The failure is recorded without leaving the test, so
        // the file is still removed.
        ADD_FAILURE() << "a row of 2 cells in a 3-column fixture was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(":4: row has 2 cells, expected 3"),
                  std::string::npos)
            << error.what();
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace harness
