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
        screen_->columns = 80;
        screen_->rows = 25;
        for (platform::Cell& cell : screen_->cells)
            cell = {' ', grey_on_black};
        fill_utf8_glyphs(session_->glyphs);
        start_session(*session_, 80, 25, 127, nullptr);
        session_->screen = screen_.get();
        session_->held = 1;
        // The terminal starts out shown the blank grid, as after the first present.
        present(*session_, sink_);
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

    std::unique_ptr<Session> session_;
    std::unique_ptr<platform::Screen> screen_;

    const ByteSink sink_{this, [](void* test, const std::uint8_t* bytes, std::size_t count) {
                             auto& self = *static_cast<SessionTest*>(test);
                             self.log_.push_back("sent");
                             self.sent_.append(reinterpret_cast<const char*>(bytes), count);
                         }};
    const Display display_ = rendered_display(sink_);
    const KeySource keys_{this,
                          [](void* test, KeyBuffer& buffer, Milliseconds timeout_ms) {
                              auto& self = *static_cast<SessionTest*>(test);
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
                              add_typed_bytes(buffer,
                                              reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                              bytes.size(), self.clock_ns_ / 1000000);
                              return Wake::input;
                          },
                          [](void* test) -> Milliseconds {
                              return static_cast<SessionTest*>(test)->clock_ns_ / 1000000;
                          }};
    const PauseClock clock_{this,
                            [](void* test) { return static_cast<SessionTest*>(test)->clock_ns_; },
                            [](void* test, std::int64_t deadline) {
                                auto& self = *static_cast<SessionTest*>(test);
                                self.log_.push_back("sleep " + std::to_string(deadline));
                                if (self.early_wakes_ > 0) {
                                    --self.early_wakes_;
                                    self.clock_ns_ += 1000;
                                    return false;
                                }
                                self.clock_ns_ = deadline;
                                return true;
                            }};
};

using Log = std::vector<std::string>;

TEST_F(SessionTest, APresentAskedForSendsNothingUntilTheProgramWaits) {
    draw(0, "ab");
    request_present(*session_);
    draw(2, "c");
    request_present(*session_);
    EXPECT_EQ(log_, Log{});

    typed_ = {"x"};
    EXPECT_EQ(wait_key(*session_, display_, keys_).code, 'x');
    EXPECT_EQ(log_, (Log{"sent", "wait -1"})) << "one write, for everything drawn, before the wait";
    EXPECT_NE(sent_.find("abc"), std::string::npos) << sent_;
}

TEST_F(SessionTest, AKeyTypedAheadIsHandedOutWithoutShowingTheGrid) {
    typed_ = {"xy"};
    EXPECT_EQ(wait_key(*session_, display_, keys_).code, 'x');
    draw(0, "x");
    request_present(*session_);
    log_.clear();

    EXPECT_EQ(wait_key(*session_, display_, keys_).code, 'y');
    EXPECT_EQ(log_, Log{}) << "the program did not wait, so nobody could have seen the echo";

    typed_ = {"z"};
    EXPECT_EQ(wait_key(*session_, display_, keys_).code, 'z');
    EXPECT_EQ(log_, (Log{"sent", "wait -1"}));
}

TEST_F(SessionTest, AKeyStepOfSeveralWaitsShowsTheGridBeforeTheFirstOnly) {
    // A lone Esc is settled only after a wait that runs out.
    typed_ = {"\x1b"};
    draw(0, "a");
    request_present(*session_);
    EXPECT_EQ(wait_key(*session_, display_, keys_).code, 27);
    EXPECT_EQ(log_, (Log{"sent", "wait -1", "wait " + std::to_string(settle_ms)}));
}

TEST_F(SessionTest, NothingDueNothingSent) {
    typed_ = {"x"};
    wait_key(*session_, display_, keys_);
    pause(*session_, display_, clock_, 10);
    show_due_present(*session_, display_);
    for (const std::string& entry : log_)
        EXPECT_NE(entry, "sent");
}

TEST_F(SessionTest, APauseShowsTheGridThenSleepsOnceToItsDeadline) {
    draw(0, "a");
    request_present(*session_);
    pause(*session_, display_, clock_, 500);
    EXPECT_EQ(log_, (Log{"sent", "sleep 505000000"}));
    EXPECT_EQ(clock_ns_, 505000000);
}

TEST_F(SessionTest, APauseWokenOnTheWaySleepsAgainToTheSameDeadline) {
    early_wakes_ = 2;
    pause(*session_, display_, clock_, 20);
    EXPECT_EQ(log_, (Log{"sleep 25000000", "sleep 25000000", "sleep 25000000"}));
}

TEST_F(SessionTest, TheDuePresentGoesOutBeforeOtherOutputAndWithTheLeave) {
    draw(0, "a");
    request_present(*session_);
    show_due_present(*session_, display_);
    EXPECT_EQ(log_, Log{"sent"});
    show_due_present(*session_, display_);
    EXPECT_EQ(log_, Log{"sent"}) << "sent once";

    draw(1, "b");
    request_present(*session_);
    EXPECT_TRUE(leave(*session_, sink_));
    EXPECT_NE(sent_.find("ab"), std::string::npos) << sent_;
    log_.clear();
    show_due_present(*session_, display_);
    EXPECT_EQ(log_, Log{}) << "the leave took the due present along";
}

TEST_F(SessionTest, ATerminalNotHeldIsShownNothing) {
    session_->held = 0;
    draw(0, "a");
    request_present(*session_);
    typed_ = {"x"};
    wait_key(*session_, display_, keys_);
    pause(*session_, display_, clock_, 10);
    EXPECT_TRUE(sent_.empty());
}

}  // namespace
