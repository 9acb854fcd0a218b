/*
 * Exercises reading tokens and integers from standard_input and writing padded texts to
 * standard_output, mostly over the test device. Lines queued with test_device::start are delivered
 * one per refill, so the refills count shows whether a read was served from the buffer or asked
 * for more. Written bytes collect in the stream's buffer and appear in handed_over when it fills
 * or the statement ends. A pending io_result stops both directions; the last two tests use the
 * process's own streams instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/text_statements.h"
#include "support/table_case.h"
#include "unit/runtime_test_device.h"

namespace {

// limit must not exceed the 64 bytes of token, since scan_token is given no other bound.
std::string next_token(std::uint8_t limit) {
    std::uint8_t token[64];
    std::uint8_t length = scan_token(standard_input, limit, token);
    return std::string(reinterpret_cast<const char*>(token), length);
}

TEST(ScanToken, SkipsEmptyAndBlankLinesUntilATokenIsTyped) {
    test_device::start({"\r\n", "   \t \r\n", "  42 rest\r\n"});
    EXPECT_EQ(next_token(32), "42");
    EXPECT_EQ(test_device::refills, 3);
    EXPECT_EQ(next_token(32), "rest");
    EXPECT_EQ(test_device::refills, 3);
}

TEST(ScanToken, GoesOnCollectingWhenTheBufferRunsOutInsideAToken) {
    // The first delivery has no line end, so the token is still open when its bytes run out: "12"
    // is kept and "34" from the second delivery joins it.
    test_device::start({"  12", "34 5\r\n"});
    EXPECT_EQ(next_token(32), "1234");
    EXPECT_EQ(next_token(32), "5");
}

TEST(ScanToken, StopsAtTheLimitAndLeavesTheRestUnread) {
    // read_integer takes at most 32 bytes as one token: the 32 zeros convert to 0, and the 1
    // behind them, still in the buffer, is the next number without a refill.
    test_device::start({std::string(32, '0') + "1\r\n"});
    EXPECT_EQ(read_integer(standard_input), 0);
    EXPECT_EQ(io_result, 0);
    EXPECT_EQ(read_integer(standard_input), 1);
    EXPECT_EQ(test_device::refills, 1);
}

TEST(ScanToken, TakesBytesAbove127IntoTheToken) {
    // The literals are split because a and b are hex digits: "\x9Ca" would be read as one escape.
    // Byte 0x01 separates tokens just as a blank does.
    test_device::start(
        {"\xA7\x9C"
         "a\x01"
         "b\r\n"});
    EXPECT_EQ(next_token(64),
              "\xA7\x9C"
              "a");
    EXPECT_EQ(next_token(64), "b");
}

TEST(EndStatement, OnInputKeepsTheRestOfTheLineForTheNextRead) {
    test_device::start({"4 2\r\n"});
    EXPECT_EQ(read_integer(standard_input), 4);
    end_statement(standard_input);
    EXPECT_EQ(read_integer(standard_input), 2);
    end_statement(standard_input);
    EXPECT_EQ(test_device::refills, 1);
    // The line end is still unread; the next read skips it and asks for a new line.
    EXPECT_EQ(standard_input.fill_count - standard_input.position, 2);
}

struct PaddingCase {
    const char* text;
    Integer16 width;
    const char* written;
};

void PrintTo(const PaddingCase& c, std::ostream* out) {
    table_case::print(out, c.text, c.width, c.written);
}

class WriteText : public ::testing::TestWithParam<PaddingCase> {};

TEST_P(WriteText, PadsToTheWidthButNeverCuts) {
    const PaddingCase& c = GetParam();
    test_device::start();
    write_text(standard_output, c.text, c.width);
    end_statement(standard_output);
    EXPECT_EQ(test_device::everything_written(), c.written);
}

// The blanks number width minus length, 5 - 2 = 3 for "ab"; a difference of zero or less adds
// none.
INSTANTIATE_TEST_SUITE_P(Cases, WriteText,
                         ::testing::Values(PaddingCase{"ab", 5, "   ab"},
                                           PaddingCase{"abcdef", 3, "abcdef"},
                                           PaddingCase{"abc", 3, "abc"}, PaddingCase{"ab", 0, "ab"},
                                           PaddingCase{"ab", -4, "ab"}, PaddingCase{"", 2, "  "}));

TEST(WriteChar, PadsLikeAOneByteText) {
    test_device::start();
    write_char(standard_output, 'x', 3);
    write_char(standard_output, 'y', 0);
    end_statement(standard_output);
    EXPECT_EQ(test_device::everything_written(), "  xy");
}

TEST(WriteStatements, ReachTheDeviceOnlyWhenTheStatementEnds) {
    test_device::start();
    write_text(standard_output, "Zadajte", 0);
    EXPECT_TRUE(test_device::handed_over.empty());
    end_statement(standard_output);
    write_text(standard_output, "title", 0);
    write_line_end(standard_output);
    ASSERT_EQ(test_device::handed_over.size(), 2u);
    EXPECT_EQ(test_device::handed_over[1], "title\r\n");
}

// The 200 bytes go out as 128 when the buffer is full and 72 at the end of the statement; capture
// sets position back to 0, so collecting restarts at the front.
TEST(WriteStatements, HandAFullBufferOverAtOnceAndGoOnCollecting) {
    test_device::start();
    write_text(standard_output, std::string(200, 'a'), 0);
    ASSERT_EQ(test_device::handed_over.size(), 1u);
    EXPECT_EQ(test_device::handed_over[0].size(), 128u);
    end_statement(standard_output);
    ASSERT_EQ(test_device::handed_over.size(), 2u);
    EXPECT_EQ(test_device::handed_over[1].size(), 72u);
}

TEST(PendingError, SuppressesEveryWriteAndRead) {
    test_device::start({"7\r\n"});
    io_result = 106;
    write_text(standard_output, "lost", 4);
    write_char(standard_output, 'x', 0);
    write_line_end(standard_output);
    end_statement(standard_output);
    EXPECT_TRUE(test_device::handed_over.empty());
    // Bytes left in the buffer would come out with a later statement, so an empty handed_over
    // alone would not prove that the text was dropped.
    EXPECT_EQ(standard_output.position, 0);
    EXPECT_EQ(read_integer(standard_input), 0);
    EXPECT_EQ(test_device::refills, 0);
    EXPECT_EQ(io_result, 106);
}

TEST(ProcessStreams, CarryTheStatementsUntilTheConsoleTakesThemOver) {
    // test_device::start would put both streams on the test device, so the platform and the
    // run-time are started by hand.
    memory_platform::reset();
    memory_platform::set_standard_input("  17 x\n");
    runtime_start();
    write_text(standard_output, "before the console", 0);
    write_line_end(standard_output);
    EXPECT_EQ(memory_platform::standard_output(), "before the console\r\n");
    EXPECT_EQ(read_integer(standard_input), 17);
    EXPECT_TRUE(memory_platform::record().interrupts_taken);
}

TEST(ProcessStreams, AnEndedInputFailsTheReadInsteadOfWaiting) {
    memory_platform::reset();
    memory_platform::set_standard_input("");
    runtime_start();
    // Blank lines make the scan ask for more, but an ended input must stop it: no token is found,
    // and the read fails with 106.
    EXPECT_EQ(read_integer(standard_input), 0);
    EXPECT_EQ(io_result, 106);
}

}  // namespace
