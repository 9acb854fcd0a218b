// The console after the program, on each way out: its modes, its cursor and its code pages as
// the program found them, whether it ended by the answer, by a run-time error or by the break
// key in a read or in a pause. A program of the test's runs it on the same console and
// compares before and after.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "windows/e2e/wine.h"

namespace {

using namespace e2e;

struct WayOut {
    const char* name;
    // What is typed at the height prompt; nullptr: Ctrl-C in the pause after the title.
    const char* height;
    const char* answer;
    int status;
};

std::string changes_left(const std::string& path) {
    std::ifstream file(path);
    if (!file) return "no report from console_around";
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

bool shows_break(const PtySession& session) {
    for (int row = 1; row <= session.rows(); ++row)
        if (session.row_text(row).find("^C") != std::string::npos) return true;
    return false;
}

TEST(WindowsConsole, IsGivenBackAsFoundOnEveryWayOut) {
    const std::vector<WayOut> cases = {
        {"the answer 2", "10\r", "2\r", 0},
        {"a run-time error", "abc\r", nullptr, 106},
        {"Ctrl-C in a read", "12", nullptr, 255},
        {"Ctrl-C in a pause", nullptr, nullptr, 255},
    };
    run_concurrently(cases, [](const WayOut& c) {
        SCOPED_TRACE(c.name);
        const std::string report = wine::program("console-left-") + c.name + ".txt";
        PtySession session(wine::launch(
            {wine::windows_path(report), wine::windows_path(wine::program("outflow.exe"))},
            "console_around.exe"));
        ASSERT_TRUE(wine::wait_for_title(session));
        if (c.height == nullptr) {
            session.send(ctrl_c);
            ASSERT_TRUE(wait_until(
                session, [&] { return shows_break(session); }, "^C"));
            EXPECT_FALSE(pass_script::seen(session, PassScreen::label_h))
                << "the pause after the break went on to the label H";
        } else {
            ASSERT_TRUE(wait_for_height_prompt(session));
            session.send(c.height);
            if (c.status == 255) {
                ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, c.height));
                session.send(ctrl_c);
            }
        }
        if (c.answer != nullptr) {
            ASSERT_TRUE(wait_for_repeat_prompt(session));
            session.send(c.answer);
        }
        wine::expect_status(session, c.status);
        if (c.status == 255 && c.height != nullptr) {
            EXPECT_TRUE(shows(session, height_entry_column, 5, "12^C")) << session.screen_dump();
        }
        EXPECT_EQ(changes_left(report), "");
    });
}

// A crash that nothing handles, once the console has been taken over: the console's modes
// come back before the process dies, and the system ends it as it ends any crash.
TEST(WindowsConsole, IsGivenBackByACrashThatNothingHandles) {
    const std::string report = wine::program("console-left-crash.txt");
    std::remove(report.c_str());
    PtySession session(wine::launch(
        {wine::windows_path(report), wine::windows_path(wine::program("crash_after_start.exe"))},
        "console_around.exe"));
    const std::optional<harness::ExitInfo> end = session.wait_exit(wine::start_deadline);
    ASSERT_TRUE(end.has_value()) << "still running; the screen:\n" << session.screen_dump();
    EXPECT_NE(end->exit_status(), 0);
    EXPECT_EQ(changes_left(report), "");
}

// What went to standard error in a run ended by the break key once the title is shown, in a
// window of 70x20. The line is written before the end, so it is in the pipe by then: the
// pipe is read without waiting, since wine's helpers may keep its other end open longer.
std::string standard_error_of_small_run(LaunchOptions options) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return "no pipe";
    options.columns = 70;
    options.rows = 20;
    options.stderr_descriptor = ends[1];
    std::string text;
    {
        PtySession session(options);
        close(ends[1]);
        EXPECT_TRUE(wine::wait_for_title(session));
        session.send(ctrl_c);
        EXPECT_TRUE(session.wait_exit().has_value());
    }
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    char buffer[256];
    for (ssize_t count; (count = read(ends[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(count));
    close(ends[0]);
    return text;
}

// A window smaller than the picture gets the POSIX build's line on standard error at the end.
TEST(WindowsConsole, SmallWindowIsNotedAsOnATerminal) {
    const std::string expected = standard_error_of_small_run(LaunchOptions{});
    EXPECT_NE(expected, "");
    EXPECT_EQ(standard_error_of_small_run(wine::launch()), expected);
}

}  // namespace

namespace {

using namespace e2e;

// Standard output redirected: the program still draws on the console's screen, and the report
// goes to standard output alone. (Wine's console reads the keyboard from wine's own standard
// input, so standard input cannot be redirected here while keys are typed.)
TEST(WindowsConsole, ReachesTheConsoleWithStandardOutputRedirected) {
    LaunchOptions options = wine::launch();
    options.stdout_path = wine::program("redirected-output.txt");
    PtySession session(options);
    ASSERT_TRUE(wine::wait_for_title(session));
    ASSERT_TRUE(wait_for_height_prompt(session));
    session.send("abc\r");
    // Where the report would have begun on the console: it went to the file.
    ASSERT_TRUE(wait_for_text(session, 1, 6, wine::closing_line));
    session.send(" ");
    wine::expect_status(session, 106);
    EXPECT_EQ(changes_left(options.stdout_path),
              report_line(106, error_sites::height_read_check) + "\r\n");
}

struct ClosingWaitEnd {
    const char* name;
    // Typed under the closing line; empty: the terminal goes away.
    std::string_view typed;
};

// The wait under a report on a console of the program's own ends with the report's status
// however it ends: a key, the break key (which reaches the program as the console's event
// rather than as a key), the console going away.
TEST(WindowsConsole, TheClosingWaitKeepsTheReportsStatus) {
    const std::vector<ClosingWaitEnd> cases = {
        {"a key", " "},
        {"Ctrl-C", ctrl_c},
        {"the terminal gone", ""},
    };
    run_concurrently(cases, [](const ClosingWaitEnd& c) {
        SCOPED_TRACE(c.name);
        LaunchOptions options = wine::launch();
        options.stdout_path = wine::program("closing-wait-") + std::to_string(c.typed.size()) +
                              std::to_string(c.typed.empty() ? 0 : c.typed[0]) + ".txt";
        PtySession session(options);
        ASSERT_TRUE(wine::wait_for_title(session));
        ASSERT_TRUE(wait_for_height_prompt(session));
        session.send("abc\r");
        ASSERT_TRUE(wait_for_text(session, 1, 6, wine::closing_line));
        if (c.typed.empty()) {
            session.close_master();
        } else {
            session.send(c.typed);
        }
        wine::expect_status(session, 106);
        EXPECT_EQ(changes_left(options.stdout_path),
                  report_line(106, error_sites::height_read_check) + "\r\n");
        std::remove(options.stdout_path.c_str());
    });
}

}  // namespace
