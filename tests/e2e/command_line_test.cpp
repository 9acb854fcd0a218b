// The command line: help, version and a mistaken option, each answered without the terminal,
// run both without any terminal and from one, with their exact outputs and statuses.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "e2e/e2e_steps.h"
#include "outflow/languages.h"
#include "support/file_content.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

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

// "; known: sk, cs, en", then the hint, as a refused language ends: every language of the
// program's table, in its order.
std::string known_languages_and_hint() {
    std::string codes;
    for (const Language& language : languages)
        codes += (codes.empty() ? "" : ", ") + std::string(language.code);
    return "; known: " + codes + "\nTry 'outflow --help'.\n";
}

struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string standard_output;
    std::string standard_error;
    int status;
};

std::vector<ArgumentCase> argument_cases() {
    const std::string usage = file_content(fixture_path("usage.txt"));
    const std::string version = "outflow " OUTFLOW_VERSION "\n";
    const auto unknown = [](const std::string& option) {
        return "outflow: unknown option '" + option + "'\nTry 'outflow --help'.\n";
    };
    const auto unknown_language = [](const std::string& code, const std::string& option) {
        return "outflow: unknown language '" + code + "' for '" + option + "'" +
               known_languages_and_hint();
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
        {"a language, then help", {"-l", "en", "--help"}, usage, "", 0},
        {"help, then an unknown language", {"--help", "--language=de"}, usage, "", 0},
        {"an unknown language", {"--language=de"}, "", unknown_language("de", "--language"), 2},
        {"an unknown language for -l", {"-l", "SK"}, "", unknown_language("SK", "-l"), 2},
        {"an unknown language before help", {"-lde", "-h"}, "", unknown_language("de", "-l"), 2},
        {"no language after the option",
         {"--language"},
         "",
         "outflow: option '--language' needs a language" + known_languages_and_hint(),
         2},
        {"a language, then a word", {"--language=cs", "10"}, "", unknown("10"), 2},
        // Named with every byte that is not printable ASCII escaped, so that no control
        // reaches the terminal.
        {"an option holding terminal controls",
         {"\x1b]0;title\a"},
         "",
         unknown("\\033]0;title\\a"),
         2},
        {"controls, quotes and bytes past ASCII",
         {"--h\xc3\xa9lp\t'\\\x7f\x01\r\n"},
         "",
         unknown("--h\\303\\251lp\\t\\'\\\\\\177\\001\\r\\n"),
         2},
    };
}

std::vector<std::string> command(const ArgumentCase& c) {
    std::vector<std::string> argv{OUTFLOW_BINARY};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    return argv;
}

TEST(CommandLine, AnswersWithoutATerminal) {
    ASSERT_FALSE(file_content(fixture_path("usage.txt")).empty());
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

// OUTFLOW_LANGUAGE counts where no option names a language, and a value it does not know is
// refused before the terminal is touched.
TEST(CommandLine, RefusesAnUnknownLanguageInTheEnvironment) {
    const std::string refusal =
        "outflow: unknown language 'de' in OUTFLOW_LANGUAGE" + known_languages_and_hint();
    const harness::DetachedRun run = harness::run_without_terminal(
        {OUTFLOW_BINARY}, {"TERM=xterm-256color", "LANG=C.UTF-8", "OUTFLOW_LANGUAGE=de"}, 5s);
    ASSERT_TRUE(run.exit.has_value()) << "still running after 5 s";
    EXPECT_EQ(run.exit->exit_status(), 2);
    EXPECT_EQ(run.standard_output, "");
    EXPECT_EQ(run.standard_error, refusal);
}

struct BrokenOutputCase {
    const char* name;
    harness::DetachedOutput output;
    int error;
};

// An answer that cannot be written is a failure, named on standard error with the reason,
// and never a death by SIGPIPE.
TEST(CommandLine, AnAnswerThatCannotBeWrittenIsAWriteError) {
    const BrokenOutputCase outputs[] = {
        {"standard output closed", harness::DetachedOutput::closed, EBADF},
        {"standard output the full device", harness::DetachedOutput::full_device, ENOSPC},
        {"a full pipe whose reader leaves", harness::DetachedOutput::full_pipe_reader_leaves,
         EPIPE},
    };
    for (const BrokenOutputCase& c : outputs) {
        for (const char* option : {"--help", "--version", "-h"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + option);
            const harness::DetachedRun run = harness::run_without_terminal(
                {OUTFLOW_BINARY, option}, {"TERM=xterm-256color", "LANG=C.UTF-8"}, 5s, c.output);
            ASSERT_TRUE(run.exit.has_value()) << "still running after 5 s";
            EXPECT_TRUE(run.exit->exited_normally()) << "ended by signal " << run.exit->signal();
            EXPECT_EQ(run.exit->exit_status(), 1);
            EXPECT_EQ(run.standard_error,
                      std::string("outflow: write error: ") + std::strerror(c.error) + "\n");
        }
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
        EXPECT_EQ(file_content(out_path), c.standard_output);
        EXPECT_EQ(session.raw_output(), as_sent_to_terminal(c.standard_error));
        expect_settings_restored(session);
        std::remove(out_path.c_str());
    });
}

}  // namespace
}  // namespace e2e
