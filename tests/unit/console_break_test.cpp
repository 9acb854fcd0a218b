/*
 * Checks what a break does at the points where the console code can meet one: during line input,
 * during a pause, at the next output statement and in read_key. Each test queues keys or a break
 * on memory_platform, runs console calls and then inspects the screen, the cursor and the
 * platform's record. Where the program is expected to end, the call goes through status_of, which
 * must give 255, and the screen is examined afterwards.
 */
#include <gtest/gtest.h>

#include "console_fixture.h"

namespace {

using BreakTest = ConsoleTest;

TEST_F(BreakTest, TheBreakKeyDuringLineInputEndsTheProgramAfterTheTypedText) {
    move_cursor(17, 5);
    memory_platform::queue_keys("12");
    memory_platform::queue_break();
    // Queued behind the break, these must neither be echoed nor stay in the queue.
    memory_platform::queue_keys("34\r");

    EXPECT_EQ(status_of([] { console_read_line(standard_input); }), 255);

    // The typed "12" fills columns 17 and 18 and the echo 19 and 20; the blank in column 21 shows
    // that no later key was drawn.
    EXPECT_EQ(row_text(5, 17, 5), "12^C ");
    EXPECT_EQ(cursor(), (Position{1, 6}));
    EXPECT_EQ(memory_platform::keys_waiting(), 0u) << "the keys still queued are discarded";
    EXPECT_EQ(memory_platform::record().discards, 1);
    EXPECT_TRUE(memory_platform::terminal_shows_grid());
    EXPECT_EQ(memory_platform::standard_output(), "") << "no run-time error report";
}

TEST_F(BreakTest, TheBreakEchoIsDrawnInTheCurrentAttributeAndScrollsOnTheBottomRow) {
    move_cursor(1, 25);
    set_foreground(14);
    memory_platform::queue_keys("7");
    memory_platform::queue_break();

    EXPECT_EQ(status_of([] { console_read_line(standard_input); }), 255);

    // Ending the line on row 25 scrolls the window, so the text is found one row higher.
    EXPECT_EQ(row_text(24, 1, 4), "7^C ");
    EXPECT_EQ(cell(3, 24).attribute, 14);
    EXPECT_TRUE(row_blank(25, 14));
    EXPECT_EQ(cursor(), (Position{1, 25}));
}

TEST_F(BreakTest, ABreakDuringAPauseIsOnlyRecorded) {
    memory_platform::queue_keys("5");
    memory_platform::break_during_next_sleep();

    pause_ms(1000);
    set_foreground(2);
    set_background(0);
    clear_window();
    move_cursor(3, 2);

    EXPECT_EQ(memory_platform::record().sleeps, (std::vector<std::uint16_t>{1000}));
    EXPECT_EQ(memory_platform::keys_waiting(), 1u) << "a pause reads no key";
    // None of the calls after the pause acts on the break, so it is still pending here.
    EXPECT_NE(console.break_pending, 0);
    EXPECT_TRUE(row_blank(2, 2));
}

TEST_F(BreakTest, ABreakDuringAPauseEndsTheProgramAfterTheNextOutputStatement) {
    move_cursor(3, 2);
    memory_platform::break_during_next_sleep();
    pause_ms(600);

    EXPECT_EQ(status_of([] { write_statement("Znova?"); }), 255);

    // The statement's text is complete before the echo follows it.
    EXPECT_EQ(row_text(2, 3, 9), "Znova?^C ");
    EXPECT_EQ(cursor(), (Position{1, 3}));
    EXPECT_EQ(memory_platform::standard_output(), "");
}

TEST_F(BreakTest, APauseOfZeroReturnsAtOnce) {
    pause_ms(0);
    EXPECT_TRUE(memory_platform::record().sleeps.empty());
}

TEST_F(BreakTest, WithoutABreakTheCheckDoesNothing) {
    const int presents = memory_platform::record().presents;
    check_break();
    EXPECT_EQ(memory_platform::record().presents, presents);
    EXPECT_EQ(memory_platform::record().discards, 0);
    EXPECT_EQ(cursor(), (Position{1, 1}));
}

// ---- read_key -------------------------------------------------------------------------

TEST_F(BreakTest, AKeyWithoutACharacterGivesZeroThenItsSecondCodeWithoutWaiting) {
    memory_platform::queue_scan_key(72);

    EXPECT_EQ(read_key(), 0);
    EXPECT_EQ(console.pending_scan_code, 72);
    EXPECT_EQ(read_key(), 72) << "a wait would have thrown KeysExhausted";
    EXPECT_EQ(console.pending_scan_code, 0);
}

TEST_F(BreakTest, ReadKeyChecksForABreakAlsoWhenItHandsOutThePendingCode) {
    // Both fields are set directly, so the test needs neither a key nor a pause.
    console.pending_scan_code = 59;
    console.break_pending = 1;
    EXPECT_EQ(status_of([] { read_key(); }), 255);
}

TEST_F(BreakTest, ReadKeyShowsTheScreenBeforeWaiting) {
    write_statement("");
    move_cursor(10, 10);
    draw("prompt");
    // A key has to be queued, since a wait with none left throws KeysExhausted.
    memory_platform::queue_keys("k");

    EXPECT_EQ(read_key(), 'k');
    EXPECT_EQ(memory_platform::record().waits_on_unshown_screen, 0);
}

}  // namespace
