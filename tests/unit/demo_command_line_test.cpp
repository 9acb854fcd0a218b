// The command line on the in-memory platform: what is written where, how the process ends,
// and that the terminal is never opened. The real binary's exact texts are the end-to-end
// tests' concern.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "outflow/command_line.h"
#include "support/memory_platform.h"

namespace {

struct Outcome {
    std::optional<int> status;  // no value: it returned, and the demonstration would run
    std::string standard_output;
    std::string standard_error;
    bool terminal_opened;
};

// With standard output failing with `output_error` from the start, where it is not 0.
Outcome follow(std::vector<const char*> arguments, int output_error = 0) {
    memory_platform::reset();
    if (output_error != 0) memory_platform::fail_standard_output(output_error);
    Outcome outcome;
    try {
        end_if_given_arguments(static_cast<int>(arguments.size()), arguments.data());
    } catch (const memory_platform::ProcessEnded& ended) {
        outcome.status = ended.status;
    }
    outcome.standard_output = memory_platform::standard_output();
    outcome.standard_error = memory_platform::standard_error();
    outcome.terminal_opened = memory_platform::record().terminal_open;
    return outcome;
}

TEST(CommandLine, NoArgumentsLeaveTheRunToTheDemonstration) {
    // A program may be started with no argument at all, not even its name.
    for (const std::vector<const char*>& arguments :
         {std::vector<const char*>{"outflow"}, std::vector<const char*>{}}) {
        const Outcome outcome = follow(arguments);
        EXPECT_FALSE(outcome.status.has_value());
        EXPECT_EQ(outcome.standard_output, "");
        EXPECT_EQ(outcome.standard_error, "");
    }
}

TEST(CommandLine, EachArgumentEndsTheProcessOnTheRightStream) {
    const Outcome help = follow({"outflow", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.standard_output.starts_with("Usage: outflow ")) << help.standard_output;
    EXPECT_EQ(help.standard_error, "");

    const Outcome version = follow({"outflow", "-V"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.standard_output, "outflow " OUTFLOW_VERSION "\n");
    EXPECT_EQ(version.standard_error, "");

    // Long enough that a fixed buffer for the message would have cut it.
    const std::string long_option = "--" + std::string(300, 'x');
    const Outcome unknown = follow({"outflow", long_option.c_str()});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.standard_output, "");
    EXPECT_EQ(unknown.standard_error,
              "outflow: unknown option '" + long_option + "'\nTry 'outflow --help'.\n");

    for (const Outcome& outcome : {help, version, unknown})
        EXPECT_FALSE(outcome.terminal_opened);
}

TEST(CommandLine, AnAnswerThatCannotBeWrittenEndsWithTheReasonAndStatus1) {
    for (const char* option : {"--help", "-h", "--version", "-V"}) {
        SCOPED_TRACE(option);
        const Outcome outcome = follow({"outflow", option}, ENOSPC);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.standard_output, "");
        EXPECT_EQ(outcome.standard_error,
                  std::string("outflow: write error: ") + std::strerror(ENOSPC) + "\n");
    }
}

TEST(CommandLine, AnUnknownOptionIsNamedWithItsControlsEscaped) {
    const Outcome outcome = follow({"outflow",
                                    "\x1b[2J\x9b"
                                    "1m'\\"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.standard_error,
              "outflow: unknown option '\\033[2J\\2331m\\'\\\\'\nTry 'outflow --help'.\n");
}

}  // namespace
