// The command line of the Windows program, answered as the POSIX build answers it: the same
// texts on the same streams and the same statuses, both run without any console; and the
// refusal where there is no console to run in.

#include "support/file_content.h"
#include "windows/e2e/wine.h"

namespace {

using namespace e2e;

// Both builds get the same environment, wine's variables included, and the same deadline, so
// neither can account for a difference between their answers.
harness::DetachedRun run_detached(const std::vector<std::string>& argv) {
    return harness::run_without_terminal(argv, wine::environment(), wine::start_deadline);
}

TEST(WindowsCommandLine, AnswersAsThePosixBuild) {
    // No expected text stands here: the POSIX run supplies it, so a change made alike in both
    // builds still passes.
    const std::vector<std::vector<std::string>> argument_lists = {
        {"--help"},    {"-V"},    {"--version"},     {"-h", "--bogus"},      {"--bogus"},
        {"10"},        {"-\x1b"}, {"--language=de"}, {"-l", "en", "--help"}, {"-l"},
        {"-lcs", "x"},
    };
    for (const std::vector<std::string>& arguments : argument_lists) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        std::vector<std::string> posix = {OUTFLOW_BINARY};
        posix.insert(posix.end(), arguments.begin(), arguments.end());
        // For {"-l", "en", "--help"} the two runs differ only in what precedes "-l": the POSIX
        // binary, or wine and the path of outflow.exe.
        std::vector<std::string> windows = {"/usr/bin/wine", wine::program("outflow.exe")};
        windows.insert(windows.end(), arguments.begin(), arguments.end());
        const harness::DetachedRun expected = run_detached(posix);
        const harness::DetachedRun actual = run_detached(windows);
        // The lines below dereference both exits, so a missing one ends the whole test, while a
        // mere difference lets the remaining lists run.
        ASSERT_TRUE(expected.exit.has_value() && actual.exit.has_value());
        EXPECT_EQ(actual.exit->exit_status(), expected.exit->exit_status());
        EXPECT_EQ(actual.standard_output, expected.standard_output);
        EXPECT_EQ(actual.standard_error, expected.standard_error);
    }
}

TEST(WindowsCommandLine, HelpIsTheUsage) {
    const harness::DetachedRun run =
        run_detached({"/usr/bin/wine", wine::program("outflow.exe"), "--help"});
    // Compared with a fixture rather than the other build, so this catches a usage text that is
    // wrong in both.
    ASSERT_TRUE(run.exit.has_value());
    EXPECT_EQ(run.exit->exit_status(), 0);
    EXPECT_EQ(run.standard_output, file_content(fixture_path("usage.txt")));
}

TEST(WindowsCommandLine, WithoutAConsoleRefusesInOneLine) {
    const harness::DetachedRun run = run_detached({"/usr/bin/wine", wine::program("outflow.exe")});
    ASSERT_TRUE(run.exit.has_value());
    EXPECT_EQ(run.exit->exit_status(), 1);
    EXPECT_EQ(run.standard_output, "");
    // The whole stream is compared, so even one extra line on standard error fails the test.
    EXPECT_EQ(run.standard_error,
              "outflow: no console: this program needs an interactive console window\n");
}

}  // namespace
