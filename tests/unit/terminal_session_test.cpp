// When the session shows the grid: only just before the program waits (for a key, in a
// pause), leaves the terminal or writes elsewhere, once for all that was drawn since; and a
// pause as one sleep to one deadline. The device calls are scripted, and every call they get
// is logged in order, so that the tests see what reached the terminal before each wait.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "terminal/glyphs.h"
#include "terminal/renderer.h"
#include "terminal/session.h"

using namespace terminal;

namespace {

constexpr std::uint8_t grey_on_black = 0x07;

class SessionTest : public ::testing::Test {
  protected:
    SessionTest()
        : session_(std::make_unique<Session>()), screen_(std::make_unique<platform::Screen>()) {
        current = this;
        screen_->columns = 80;
        screen_->rows = 25;
        for (platform::Cell& cell : screen_->cells)
            cell = {' ', grey_on_black};
        fill_utf8_glyphs(session_->glyphs);
        start_session(*session_, device_, 80, 25, 127, nullptr);
        session_->screen = screen_.get();
        session_->terminal_taken = 1;
        // The terminal starts out shown the blank grid, as after the first present.
        render(*session_);
        log_.clear();
        sent_.clear();
    }

    void draw(std::uint16_t column, std::string_view text) {
        platform::mark_changed(*screen_, 0, column,
                               static_cast<std::uint16_t>(column + text.size()));
        for (char byte : text)
            screen_->cells[column++] = {static_cast<std::uint8_t>(byte), grey_on_black};
    }

    // The log: "sent" for each write to the terminal, "wait <ms>" for each key wait,
    // "sleep <deadline>" for each sleep of a pause.
    std::vector<std::string> log_;
    std::string sent_;
    std::vector<std::string> typed_;  // one arrival for each wait, in order
    std::int64_t clock_ns_ = 5000000;
    // How many sleeps end early, woken on the way, before one reaches its deadline.
    int early_wakes_ = 0;
    // The waits hand out keys the device decided itself rather than typed bytes.
    bool ready_keys_ = false;

    std::unique_ptr<Session> session_;
    std::unique_ptr<platform::Screen> screen_;

    // The device calls have no context: they find the test running through `current`.
    static SessionTest* current;
    const Device device_{[](const std::uint8_t* bytes, std::size_t count) {
                             current->log_.push_back("sent");
                             current->sent_.append(reinterpret_cast<const char*>(bytes), count);
                         },
                         [](Keyboard& keyboard, Milliseconds timeout_ms) {
                             SessionTest& self = *current;
                             self.log_.push_back("wait " + std::to_string(timeout_ms));
                             if (self.typed_.empty() && timeout_ms >= 0) {
                                 self.clock_ns_ += timeout_ms * 1000000;
                                 return Wake::timeout;
                             }
                             if (self.typed_.empty()) {
                                 ADD_FAILURE() << "a wait for ever with nothing more to type";
                                 self.typed_.push_back("q");
                             }
                             const std::string bytes = self.typed_.front();
                             self.typed_.erase(self.typed_.begin());
                             if (self.ready_keys_) {
                                 for (const char byte : bytes)
                                     add_ready_key(keyboard, {static_cast<std::uint8_t>(byte), 0});
                             } else {
                                 add_typed_bytes(
                                     keyboard.buffer,
                                     reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     bytes.size(), self.clock_ns_ / 1000000);
                             }
                             return Wake::input;
                         },
                         [] { return current->clock_ns_; },
                         [](std::int64_t deadline) {
                             SessionTest& self = *current;
                             self.log_.push_back("sleep " + std::to_string(deadline));
                             if (self.early_wakes_ > 0) {
                                 --self.early_wakes_;
                                 self.clock_ns_ += 1000;
                                 return false;
                             }
                             self.clock_ns_ = deadline;
                             return true;
                         },
                         [](int, const std::uint8_t*, std::size_t) { return 0; },
                         nullptr};
};

SessionTest* SessionTest::current = nullptr;

using Log = std::vector<std::string>;

TEST_F(SessionTest, APresentAskedForSendsNothingUntilTheProgramWaits) {
    draw(0, "ab");
    request_present(*session_);
    draw(2, "c");
    request_present(*session_);
    EXPECT_EQ(log_, Log{});

    typed_ = {"x"};
    EXPECT_EQ(wait_key(*session_).code, 'x');
    EXPECT_EQ(log_, (Log{"sent", "wait -1"})) << "one write, for everything drawn, before the wait";
    EXPECT_NE(sent_.find("abc"), std::string::npos) << sent_;
}

TEST_F(SessionTest, AKeyTypedAheadIsHandedOutWithoutShowingTheGrid) {
    typed_ = {"xy"};
    EXPECT_EQ(wait_key(*session_).code, 'x');
    draw(0, "x");
    request_present(*session_);
    log_.clear();

    EXPECT_EQ(wait_key(*session_).code, 'y');
    EXPECT_EQ(log_, Log{}) << "the program did not wait, so nobody could have seen the echo";

    typed_ = {"z"};
    EXPECT_EQ(wait_key(*session_).code, 'z');
    EXPECT_EQ(log_, (Log{"sent", "wait -1"}));
}

// A platform that decides keys itself (the Windows console's key events) hands them over as
// ready keys: in order, and those that came together with no present between them.
TEST_F(SessionTest, ReadyKeysAreHandedOutInOrderAndThoseTypedAheadWithoutShowingTheGrid) {
    ready_keys_ = true;
    typed_ = {"ab"};
    draw(0, "x");
    request_present(*session_);
    EXPECT_EQ(wait_key(*session_).code, 'a');
    EXPECT_EQ(log_, (Log{"sent", "wait -1"}));
    draw(1, "a");
    request_present(*session_);
    log_.clear();

    EXPECT_EQ(wait_key(*session_).code, 'b');
    EXPECT_EQ(log_, Log{});
}

TEST_F(SessionTest, TheBreakKeyGoesBeforeReadyKeysAndADiscardDropsThemAll) {
    add_ready_key(session_->keyboard, {'a', 0});
    session_->keyboard.break_key = 1;
    EXPECT_EQ(wait_key(*session_).code, 3);
    EXPECT_EQ(wait_key(*session_).code, 'a');

    add_ready_key(session_->keyboard, {'b', 0});
    session_->keyboard.break_key = 1;
    discard_keys(session_->keyboard);
    typed_ = {"c"};
    EXPECT_EQ(wait_key(*session_).code, 'c');
}

TEST_F(SessionTest, AKeyStepOfSeveralWaitsShowsTheGridBeforeTheFirstOnly) {
    // A lone Esc is settled only after a wait that runs out.
    typed_ = {"\x1b"};
    draw(0, "a");
    request_present(*session_);
    EXPECT_EQ(wait_key(*session_).code, 27);
    EXPECT_EQ(log_, (Log{"sent", "wait -1", "wait " + std::to_string(settle_ms)}));
}

TEST_F(SessionTest, NothingDueNothingSent) {
    typed_ = {"x"};
    wait_key(*session_);
    pause(*session_, 10);
    show_due_present(*session_);
    for (const std::string& entry : log_)
        EXPECT_NE(entry, "sent");
}

TEST_F(SessionTest, APauseShowsTheGridThenSleepsOnceToItsDeadline) {
    draw(0, "a");
    request_present(*session_);
    pause(*session_, 500);
    EXPECT_EQ(log_, (Log{"sent", "sleep 505000000"}));
    EXPECT_EQ(clock_ns_, 505000000);
}

TEST_F(SessionTest, APauseWokenOnTheWaySleepsAgainToTheSameDeadline) {
    early_wakes_ = 2;
    pause(*session_, 20);
    EXPECT_EQ(log_, (Log{"sleep 25000000", "sleep 25000000", "sleep 25000000"}));
}

TEST_F(SessionTest, TheDuePresentGoesOutBeforeOtherOutputAndWithTheLeave) {
    draw(0, "a");
    request_present(*session_);
    show_due_present(*session_);
    EXPECT_EQ(log_, Log{"sent"});
    show_due_present(*session_);
    EXPECT_EQ(log_, Log{"sent"}) << "sent once";

    draw(1, "b");
    request_present(*session_);
    EXPECT_TRUE(leave(*session_));
    EXPECT_NE(sent_.find("ab"), std::string::npos) << sent_;
    log_.clear();
    show_due_present(*session_);
    EXPECT_EQ(log_, Log{}) << "the leave took the due present along";
}

TEST_F(SessionTest, ATerminalNotHeldIsShownNothing) {
    session_->terminal_taken = 0;
    draw(0, "a");
    request_present(*session_);
    typed_ = {"x"};
    wait_key(*session_);
    pause(*session_, 10);
    EXPECT_TRUE(sent_.empty());
}

}  // namespace
