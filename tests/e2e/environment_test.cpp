// What the user's environment changes: NO_COLOR, TERM=dumb, and a window smaller than the
// picture.

#include <csignal>

#include "e2e/e2e_steps.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::vector<std::string> usual_environment{"TERM=xterm-256color", "LANG=C.UTF-8",
                                                 "PATH=/usr/local/bin:/usr/bin:/bin"};

std::vector<std::string> environment_with(const std::string& setting) {
    std::vector<std::string> environment = usual_environment;
    const std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(environment, [&name](const std::string& s) { return s.starts_with(name); });
    environment.push_back(setting);
    return environment;
}

// Every SGR parameter sent that sets a colour: 30-39, 40-49, 90-97, 100-107 (38 and 48
// included), each with its offset.
std::vector<std::string> colour_parameters(const std::string& output) {
    std::vector<std::string> found;
    for (std::size_t start = output.find("\x1b["); start != std::string::npos;
         start = output.find("\x1b[", start + 1)) {
        const std::size_t end = output.find_first_not_of("0123456789;", start + 2);
        if (end == std::string::npos || output[end] != 'm') continue;
        const std::string parameters = output.substr(start + 2, end - start - 2);
        std::size_t from = 0;
        while (from <= parameters.size()) {
            const std::size_t to = std::min(parameters.find(';', from), parameters.size());
            const int p = to > from ? std::stoi(parameters.substr(from, to - from)) : 0;
            if ((p >= 30 && p <= 49) || (p >= 90 && p <= 97) || (p >= 100 && p <= 107))
                found.push_back(std::to_string(p) + " at " + std::to_string(start));
            from = to + 1;
        }
    }
    return found;
}

// A whole pass under NO_COLOR: every character and the cursor as in the usual pass, every
// cell in the terminal's default colours, and not one colour parameter sent.
TEST(Environment, NoColourDrawsThePassInTheTerminalsOwnColours) {
    LaunchOptions options;
    options.environment = environment_with("NO_COLOR=1");
    PtySession session(options);
    ASSERT_TRUE(answer_height(session, "10"));
    ASSERT_TRUE(wait_until(
        session,
        [&] {
            return session.cursor() == ScreenPosition{answer_column, 24};
        },
        "the cursor at the answer"));
    const harness::ScreenImage expected =
        harness::load_screen_fixture(fixture_path("pass_h10.screen"));
    const harness::ScreenImage actual = session.snapshot();
    ASSERT_EQ(actual.cells.size(), expected.cells.size());
    int differences = 0;
    for (int row = 1; row <= expected.rows; ++row) {
        for (int column = 1; column <= expected.columns; ++column) {
            const CellInfo cell = session.cell(column, row);
            if (cell.ch != expected.at(column, row).ch || !cell.fg_default || !cell.bg_default)
                ++differences;
        }
    }
    EXPECT_EQ(differences, 0) << session.screen_dump();
    EXPECT_EQ(actual.cursor, expected.cursor);
    const std::vector<std::string> colours = colour_parameters(session.raw_output());
    EXPECT_TRUE(colours.empty()) << colours.size() << " colour parameters, the first "
                                 << colours.front();
    session.send("2\r");
    expect_end(session, 0);
}

// Set but empty is not set: the colours are drawn as usual.
TEST(Environment, EmptyNoColourKeepsTheColours) {
    LaunchOptions options;
    options.environment = environment_with("NO_COLOR=");
    PtySession session(options);
    ASSERT_TRUE(wait_for_title(session));
    EXPECT_TRUE(coloured(session, 22, 1, title.substr(21), green));
    EXPECT_FALSE(colour_parameters(session.raw_output()).empty());
    session.send_signal(SIGTERM);
    expect_end(session, 255);
}

// A terminal that cannot place the cursor is refused before it is touched.
TEST(Environment, DumbTerminalIsRefusedWithOneLine) {
    LaunchOptions options;
    options.environment = environment_with("TERM=dumb");
    PtySession session(options);
    const std::optional<harness::ExitInfo> end = session.wait_exit();
    ASSERT_TRUE(end.has_value()) << session.screen_dump();
    EXPECT_EQ(end->exit_status(), 1);
    const std::string& sent = session.raw_output();
    // Standard error is the terminal, whose own output processing ends the line with CR LF.
    ASSERT_TRUE(sent.ends_with("\r\n")) << sent;
    EXPECT_EQ(sent.find('\n'), sent.size() - 1) << "more than one line: " << sent;
    EXPECT_EQ(sent.find('\x1b'), std::string::npos) << "the terminal was drawn on: " << sent;
    EXPECT_NE(sent.find("TERM=dumb"), std::string::npos) << sent;
    EXPECT_NE(sent.find("cannot place the cursor"), std::string::npos) << sent;
    expect_settings_restored(session);
}

struct SizeCase {
    int columns;
    int rows;
    // How the run ends: 0 the break key, otherwise this signal.
    int signal;
    // Empty: no line.
    std::string line;
};

// The line comes last, once the terminal has its own settings back: its line end arrives as
// CR LF from the terminal's output processing, which the program turns off while it draws.
TEST(Environment, SmallWindowIsNamedOnStandardErrorAfterTheEnd) {
    const std::string needs = "; the picture needs 80x25\r\n";
    const std::vector<SizeCase> cases = {
        {60, 20, 0, "outflow: the terminal was 60x20" + needs},
        {40, 12, SIGTERM, "outflow: the terminal was 40x12" + needs},
        {79, 25, 0, "outflow: the terminal was 79x25" + needs},
        {80, 23, SIGHUP, "outflow: the terminal was 80x23" + needs},
        {80, 24, 0, ""},
        {132, 50, SIGTERM, ""},
    };
    run_concurrently(cases, [](const SizeCase& c) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        LaunchOptions options;
        options.columns = c.columns;
        options.rows = c.rows;
        PtySession session(options);
        ASSERT_TRUE(interrupt_after_first_drawing(session, c.signal));
        expect_end(session, 255);
        const std::string& sent = session.raw_output();
        const std::size_t reset = sent.rfind("\x1b[?25h");
        ASSERT_NE(reset, std::string::npos);
        if (c.line.empty()) {
            EXPECT_EQ(sent.find("outflow:"), std::string::npos) << sent.substr(reset);
        } else {
            EXPECT_TRUE(sent.ends_with(c.line)) << sent.substr(reset);
            EXPECT_GT(sent.size() - c.line.size(), reset) << "before the terminal was given back";
        }
    });
}

}  // namespace
}  // namespace e2e
