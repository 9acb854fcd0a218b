#pragma once

// The loops around the system calls that a signal can interrupt. They are templates over the
// call itself, so that a unit test can drive them with scripted calls (an interruption, a
// short write, a write that takes nothing) without touching the machine's.
//
// The signal handlers only set flags and wake the wait (see wake), so an interrupted read,
// write or terminal change has done nothing and is simply made again. The wait itself
// (select) is not retried blindly: there an interruption is news to act on, and its callers
// wait again for what is left of the time.
//
// Only plain loops and errno: safe in a signal handler too.

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace posix {

// Makes the call again for as long as it fails with EINTR; any other result, a failure
// included (with its errno), is the caller's. For calls that report a failure as -1.
template <typename Call>
auto retry_interrupted(Call&& call) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

// Sends every byte through `write_some`, which has write's contract (bytes and a count in,
// the count taken or -1 with errno out), going on after short and interrupted writes. False
// when the other side takes no more: a failure, or a write that takes nothing, which would
// otherwise be repeated for ever.
template <typename Write>
bool write_everything(Write&& write_some, const std::uint8_t* bytes, std::size_t count) {
    std::size_t sent = 0;
    while (sent < count) {
        const ssize_t written =
            retry_interrupted([&] { return write_some(bytes + sent, count - sent); });
        if (written <= 0) return false;
        sent += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace posix
