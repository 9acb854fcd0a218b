// The command line: help, version and a mistaken option, each answered without the terminal,
// run both without any terminal and from one, with their exact outputs and statuses.

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "e2e/e2e_steps.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

std::string read_file(const std::string& path) {
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// What a terminal receives for text written with plain line ends: its output processing
// turns each into CR LF.
std::string as_sent_to_terminal(const std::string& text) {
    std::string sent;
    for (char c : text) {
        if (c == '\n') sent += '\r';
        sent += c;
    }
    return sent;
}

struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string standard_output;
    std::string standard_error;
    int status;
};

std::vector<ArgumentCase> argument_cases() {
    const std::string usage = read_file(fixture_path("usage.txt"));
    const std::string version = "outflow " OUTFLOW_VERSION "\n";
    const auto unknown = [](const std::string& option) {
        return "outflow: unknown option '" + option + "'\nTry 'outflow --help'.\n";
    };
    return {
        {"long help", {"--help"}, usage, "", 0},
        {"short help", {"-h"}, usage, "", 0},
        {"help first decides", {"-h", "--bogus"}, usage, "", 0},
        {"long version", {"--version"}, version, "", 0},
        {"short version", {"-V"}, version, "", 0},
        {"unknown long option", {"--bogus"}, "", unknown("--bogus"), 2},
        {"unknown first decides", {"--bogus", "--help"}, "", unknown("--bogus"), 2},
        {"a word", {"10"}, "", unknown("10"), 2},
        {"an empty argument", {""}, "", unknown(""), 2},
        {"a single dash", {"-"}, "", unknown("-"), 2},
        {"help in other case", {"--HELP"}, "", unknown("--HELP"), 2},
    };
}

std::vector<std::string> command(const ArgumentCase& c) {
    std::vector<std::string> argv{OUTFLOW_BINARY};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    return argv;
}

TEST(CommandLine, AnswersWithoutATerminal) {
    ASSERT_FALSE(read_file(fixture_path("usage.txt")).empty());
    for (const ArgumentCase& c : argument_cases()) {
        SCOPED_TRACE(c.name);
        const harness::DetachedRun run = harness::run_without_terminal(
            command(c), {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"}, 5s);
        ASSERT_TRUE(run.exit.has_value()) << "still running after 5 s";
        EXPECT_TRUE(run.exit->exited_normally());
        EXPECT_EQ(run.exit->exit_status(), c.status);
        EXPECT_EQ(run.standard_output, c.standard_output);
        EXPECT_EQ(run.standard_error, c.standard_error);
    }
}

// From a terminal, with standard output in a file so that the terminal receives standard
// error alone: nothing else reaches it (no clearing, no pen, no cursor), and its settings
// are never changed.
TEST(CommandLine, AnswersFromATerminalWithoutTouchingIt) {
    const std::vector<ArgumentCase> cases = argument_cases();
    run_concurrently(cases, [&cases](const ArgumentCase& c) {
        SCOPED_TRACE(c.name);
        const std::string out_path = "/tmp/outflow_e2e_arguments_" + std::to_string(getpid()) +
                                     "_" + std::to_string(&c - cases.data());
        LaunchOptions options;
        options.argv = command(c);
        options.stdout_path = out_path;
        PtySession session(options);
        const std::optional<harness::ExitInfo> end = session.wait_exit();
        ASSERT_TRUE(end.has_value());
        EXPECT_TRUE(end->exited_normally());
        EXPECT_EQ(end->exit_status(), c.status);
        EXPECT_EQ(read_file(out_path), c.standard_output);
        EXPECT_EQ(session.raw_output(), as_sent_to_terminal(c.standard_error));
        expect_settings_restored(session);
        std::remove(out_path.c_str());
    });
}

}  // namespace
}  // namespace e2e
