// The loops around interruptible system calls, driven by scripted calls: the terminal's write
// (interrupted, short, taking nothing, failing) and the key read (interrupted).

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "posix/system_calls.h"

namespace {

// One scripted result: a count, or -1 and the errno that goes with it.
struct Step {
    ssize_t result;
    int error = 0;
};

constexpr Step interrupted{-1, EINTR};

// Plays a script in place of write or read: each call takes the next step, records the count
// it was offered and the bytes it was given or fills in, and fails the test if it is called
// once the script has ended, which is how a loop that does not stop shows.
class ScriptedCalls {
  public:
    explicit ScriptedCalls(std::vector<Step> script) : script_(std::move(script)) {}

    ssize_t write(const std::uint8_t* bytes, std::size_t count) {
        const Step step = next(count);
        if (step.result > 0) taken_.append(reinterpret_cast<const char*>(bytes), step.result);
        return finish(step);
    }

    ssize_t read(std::uint8_t* bytes, std::size_t count) {
        const Step step = next(count);
        // A script that takes more than it is offered has failed already (see next); the
        // bytes stay within the buffer all the same.
        for (std::size_t i = 0; i < count && static_cast<ssize_t>(i) < step.result; ++i)
            bytes[i] = static_cast<std::uint8_t>('a' + i);
        return finish(step);
    }

    const std::vector<std::size_t>& offered() const { return offered_; }
    const std::string& taken() const { return taken_; }

  private:
    Step next(std::size_t count) {
        offered_.push_back(count);
        if (calls_ < script_.size()) {
            const Step step = script_[calls_++];
            if (step.result > static_cast<ssize_t>(count))
                ADD_FAILURE() << "the script takes " << step.result << " of " << count << " bytes";
            return step;
        }
        ADD_FAILURE() << "called again after the script's " << script_.size() << " steps";
        return {-1, EIO};
    }

    static ssize_t finish(const Step& step) {
        errno = step.error;
        return step.result;
    }

    std::vector<Step> script_;
    std::size_t calls_ = 0;
    std::vector<std::size_t> offered_;
    std::string taken_;
};

struct WriteCase {
    const char* name;
    std::vector<Step> script;
    bool written;
    // The count each call was offered: what is still to go.
    std::vector<std::size_t> offered;
};

TEST(PosixSystemCalls, WriteGoesOnAfterInterruptionsAndShortWritesAndStopsWhenNothingIsTaken) {
    const std::string bytes = "\x1b[25;80H12";  // ten bytes, as a present sends them
    ASSERT_EQ(bytes.size(), 10u);
    const std::vector<WriteCase> cases = {
        {"whole at once", {{10}}, true, {10}},
        {"interrupted, then whole", {interrupted, {10}}, true, {10, 10}},
        {"interrupted twice, then whole", {interrupted, interrupted, {10}}, true, {10, 10, 10}},
        {"short writes", {{3}, {4}, {3}}, true, {10, 7, 3}},
        {"short, interrupted, rest", {{4}, interrupted, {6}}, true, {10, 6, 6}},
        {"takes nothing", {{0}}, false, {10}},
        {"short, then takes nothing", {{4}, {0}}, false, {10, 6}},
        {"terminal gone", {{-1, EIO}}, false, {10}},
        {"would block", {{2}, {-1, EAGAIN}}, false, {10, 8}},
        {"interrupted, then gone", {interrupted, {-1, EIO}}, false, {10, 10}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCalls calls(c.script);
        const bool written = posix::write_everything(
            [&](const std::uint8_t* next, std::size_t count) { return calls.write(next, count); },
            reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(calls.offered(), c.offered);
        // Whatever was taken is the start of the bytes, in order, each byte once.
        EXPECT_EQ(calls.taken(), bytes.substr(0, calls.taken().size()));
        if (c.written) {
            EXPECT_EQ(calls.taken(), bytes);
        }
    }
}

TEST(PosixSystemCalls, WriteOfNothingMakesNoCall) {
    ScriptedCalls calls({});
    const std::uint8_t byte = 0;
    EXPECT_TRUE(posix::write_everything(
        [&](const std::uint8_t* next, std::size_t count) { return calls.write(next, count); },
        &byte, 0));
    EXPECT_TRUE(calls.offered().empty());
}

struct ReadCase {
    const char* name;
    std::vector<Step> script;
    ssize_t result;
    // The errno the caller sees with a failure.
    int error;
};

// The key read as the keyboard makes it: the read retried through the helper, its result
// then the caller's to judge (bytes, the end of the terminal, or a failure).
TEST(PosixSystemCalls, KeyReadIsMadeAgainAfterAnInterruptionAndOtherwiseReportsWhatItGot) {
    const std::vector<ReadCase> cases = {
        {"bytes", {{3}}, 3, 0},
        {"interrupted, then bytes", {interrupted, {3}}, 3, 0},
        {"interrupted three times, then a byte",
         {interrupted, interrupted, interrupted, {1}},
         1,
         0},
        {"interrupted, then the end", {interrupted, {0}}, 0, 0},
        {"nothing waiting", {{-1, EAGAIN}}, -1, EAGAIN},
        {"interrupted, then gone", {interrupted, {-1, EIO}}, -1, EIO},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCalls calls(c.script);
        std::uint8_t bytes[8] = {};
        const ssize_t count = posix::retry_interrupted([&] { return calls.read(bytes, 8); });
        ASSERT_EQ(count, c.result);
        if (count < 0) {
            EXPECT_EQ(errno, c.error) << std::strerror(errno);
        }
        // Every attempt asked for the whole room again.
        EXPECT_EQ(calls.offered(), std::vector<std::size_t>(c.script.size(), 8));
        for (ssize_t i = 0; i < count; ++i)
            EXPECT_EQ(bytes[i], 'a' + i);
    }
}

// Calls that report success as 0 (a change of the terminal's settings): 0 ends the loop as
// a success, not as an end of input.
TEST(PosixSystemCalls, CallThatSucceedsWithZeroIsMadeAgainOnlyAfterInterruptions) {
    int made = 0;
    const int result = posix::retry_interrupted([&] {
        ++made;
        if (made < 3) {
            errno = EINTR;
            return -1;
        }
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(made, 3);
}

}  // namespace
