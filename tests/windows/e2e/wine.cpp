#include "windows/e2e/wine.h"

#include <termios.h>

#include <cstdlib>

namespace wine {
namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Wine's console reads the terminal as it is set and leaves its settings alone: the keys must
// reach it unechoed and unchanged, Enter as 13, as a console window's keyboard gives them.
// Ctrl-C stays the terminal's interrupt: wine turns the signal into the console's Ctrl-C
// event for each of its processes, as Windows sends the event to each process of a console.
void keys_as_typed(termios& settings) {
    settings.c_iflag &= ~tcflag_t{ICRNL | INLCR | IGNCR | IXON | IXOFF};
    settings.c_lflag &= ~tcflag_t{ECHO | ECHONL | ICANON | IEXTEN};
}

}  // namespace

std::string program(const std::string& name) {
    const std::string build = variable("OUTFLOW_WINDOWS_BUILD");
    EXPECT_FALSE(build.empty()) << "OUTFLOW_WINDOWS_BUILD names no build: run make windows-test";
    return build + "/" + name;
}

// Wine's drive Z: is the root of this machine's files.
std::string windows_path(const std::string& path) {
    std::string windows = "Z:" + path;
    for (char& c : windows)
        if (c == '/') c = '\\';
    return windows;
}

std::vector<std::string> environment() {
    harness::LaunchOptions defaults;
    std::vector<std::string> all = defaults.environment;
    for (const char* name : {"WINEPREFIX", "WINEDEBUG", "HOME"})
        all.push_back(std::string(name) + "=" + variable(name));
    return all;
}

harness::LaunchOptions launch(const std::vector<std::string>& arguments, const std::string& name,
                              bool with_shell) {
    harness::LaunchOptions options;
    options.argv = {"/usr/bin/wine"};
    if (with_shell) options.argv.insert(options.argv.end(), {"cmd", "/c"});
    options.argv.push_back(program(name));
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.environment = environment();
    options.configure_terminal = keys_as_typed;
    return options;
}

testing::AssertionResult wait_for_title(harness::PtySession& session) {
    return e2e::wait_until(
        session, [&] { return pass_script::seen(session, pass_script::PassScreen::title); },
        "the title", start_deadline);
}

testing::AssertionResult matches_fixture(const harness::PtySession& session,
                                         const std::string& fixture) {
    constexpr int light_grey = 7;
    constexpr int black = 0;
    harness::ScreenImage actual = session.snapshot();
    for (harness::ScreenCell& cell : actual.cells) {
        if (cell.fg == harness::default_colour) cell.fg = light_grey;
        if (cell.bg == harness::default_colour) cell.bg = black;
    }
    const std::vector<std::string> differences =
        harness::compare_screens(harness::load_screen_fixture(e2e::fixture_path(fixture)), actual);
    if (differences.empty()) return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << differences.size() << " differences from " << fixture << ":\n";
    for (std::size_t i = 0; i < differences.size() && i < 40; ++i)
        failure << "  " << differences[i] << "\n";
    return failure << "the screen:\n" << harness::format_screen(actual);
}

void expect_status(harness::PtySession& session, int status) {
    const std::optional<harness::ExitInfo> end = session.wait_exit();
    ASSERT_TRUE(end.has_value()) << "the program did not end; the screen:\n"
                                 << session.screen_dump();
    EXPECT_EQ(end->exit_status(), status) << "the screen:\n" << session.screen_dump();
}

}  // namespace wine
