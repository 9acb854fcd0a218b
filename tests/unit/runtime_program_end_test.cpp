/*
 * Checks how the program ends: the exit status, the report on standard output and the order of the
 * closing steps. The memory platform throws ProcessEnded where a real process would stop, and
 * status_of turns that into a status the tests can compare. What the ending wrote or closed is
 * then looked up in the memory platform, the test device or the run-time's globals. Ending closes
 * both streams, so test_device::start has to run again before a second ending.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "platform/platform.h"
#include "runtime/program_end.h"
#include "runtime/text_statements.h"
#include "support/table_case.h"
#include "unit/runtime_test_device.h"

namespace {

using memory_platform::ProcessEnded;

// Runs an end of the program and returns the exit status it ended with.
template <typename End>
int status_of(End end) {
    try {
        end();
    } catch (const ProcessEnded& ended) {
        return ended.status;
    }
    // Reached when end() returns normally; -1 equals no status expected here, so the caller's
    // comparison fails as well.
    ADD_FAILURE() << "the program did not end";
    return -1;
}

struct ReportCase {
    std::uint16_t code;
    CodeLocation location;
    int status;
    const char* report;
};

std::string location_text(CodeLocation location) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", location.segment, location.offset);
    return text;
}

void PrintTo(const ReportCase& c, std::ostream* out) {
    table_case::print(out, c.code, table_case::shown(location_text(c.location)), c.status,
                      c.report);
}

class RunError : public ::testing::TestWithParam<ReportCase> {};

TEST_P(RunError, EndsWithTheCodeAndTheOneLineReport) {
    const ReportCase& c = GetParam();
    test_device::start();
    EXPECT_EQ(status_of([&] { run_error(c.code, c.location); }), c.status);
    EXPECT_EQ(memory_platform::standard_output(), c.report);
    EXPECT_EQ(error_location, c.location);
}

// 0x1CF is 463; its low 8 bits are 0xCF, or 207, hence both the status and the printed number.
// Code 5 is printed as 005, padded to three digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunError,
    ::testing::Values(ReportCase{106, {0, 0x00C3}, 106, "Runtime error 106 at 0000:00C3.\r\n"},
                      ReportCase{106, {0, 0x0164}, 106, "Runtime error 106 at 0000:0164.\r\n"},
                      ReportCase{205, {0, 0x00D7}, 205, "Runtime error 205 at 0000:00D7.\r\n"},
                      ReportCase{207, {0x1A2B, 0xFFFE}, 207, "Runtime error 207 at 1A2B:FFFE.\r\n"},
                      ReportCase{5, {0, 0x0010}, 5, "Runtime error 005 at 0000:0010.\r\n"},
                      // Only the low 8 bits are the status and the number shown.
                      ReportCase{0x1CF, {0, 0x0010}, 0xCF, "Runtime error 207 at 0000:0010.\r\n"}));

// An unwanted end would throw ProcessEnded out of the test body, which GoogleTest reports as a
// failure.
TEST(IoCheck, ReturnsWhileNoErrorIsPending) {
    test_device::start();
    io_check(CodeLocation{0, 0x0010});
    EXPECT_EQ(memory_platform::standard_output(), "");
}

TEST(IoCheck, TurnsAFailedReadIntoRunError106AtItsOwnPlace) {
    test_device::start({"abc\r\n"});
    // The read does not end the program: it returns 0 and leaves 106 pending, which io_check then
    // reports with the location passed to it.
    EXPECT_EQ(read_integer(standard_input), 0);
    EXPECT_EQ(status_of([] { io_check(CodeLocation{0, 0x0164}); }), 106);
    EXPECT_EQ(memory_platform::standard_output(), "Runtime error 106 at 0000:0164.\r\n");
}

TEST(ProgramEnd, EndsWithTheCodeAndNoReport) {
    test_device::start();
    EXPECT_EQ(status_of([] { program_end(0); }), 0);
    EXPECT_EQ(memory_platform::standard_output(), "");
    EXPECT_EQ(error_location.offset, 0);
    EXPECT_EQ(exit_code, 0);
    test_device::start();
    EXPECT_EQ(status_of([] { program_end(255); }), 255);
    EXPECT_EQ(memory_platform::standard_output(), "");
}

TEST(EndSequence, DrawsWhatTheOutputStreamStillHoldsAndClosesBoth) {
    test_device::start();
    // No end_statement follows, so the text is still in the stream's buffer when the program ends,
    // and the ending has to hand it over before closing the stream.
    write_text(standard_output, "unflushed", 0);
    EXPECT_EQ(status_of([] { program_end(0); }), 0);
    EXPECT_EQ(test_device::everything_written(), "unflushed");
    EXPECT_EQ(standard_input.mode, StreamMode::closed);
    EXPECT_EQ(standard_output.mode, StreamMode::closed);
}

// The last screen first, so the report stands after it; the terminal's settings only after
// the report, so that no key typed meanwhile can hold it.
TEST(EndSequence, WritesTheReportBetweenTheLastScreenAndGivingTheTerminalBack) {
    test_device::start();
    static platform::Screen screen;
    platform::open_terminal(screen);
    EXPECT_EQ(status_of([] { run_error(207, CodeLocation{0, 0x00E1}); }), 207);
    EXPECT_TRUE(memory_platform::record().terminal_left);
    EXPECT_TRUE(memory_platform::record().interrupts_restored);
    EXPECT_TRUE(memory_platform::record().screen_finished_before_output);
    // Together with terminal_left being true, false here means the terminal was given back after
    // the report; terminal_left alone could not show the order.
    EXPECT_FALSE(memory_platform::record().terminal_left_before_output);
}

}  // namespace
