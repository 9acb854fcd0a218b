// The process's own standard streams and its end.

#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"
#include "posix/state.h"

namespace posix {

bool write_fully(int descriptor, const void* bytes, std::size_t count) {
    const auto* next = static_cast<const std::uint8_t*>(bytes);
    std::size_t sent = 0;
    while (sent < count) {
        const ssize_t written = write(descriptor, next + sent, count - sent);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
        } else if (written == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

}  // namespace posix

namespace platform {

// An error reads as the end of the input: the program has no way to report it.
std::size_t read_standard_input(std::uint8_t* bytes, std::size_t capacity) {
    for (;;) {
        const ssize_t count = read(STDIN_FILENO, bytes, capacity);
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno != EINTR) return 0;
    }
}

void write_standard_output(const std::uint8_t* bytes, std::size_t count) {
    posix::write_fully(STDOUT_FILENO, bytes, count);
}

void write_standard_error(const std::uint8_t* bytes, std::size_t count) {
    posix::write_fully(STDERR_FILENO, bytes, count);
}

// Everything was written unbuffered already, and nothing registered to run at exit may run
// after the terminal has been put back.
void end_process(std::uint8_t status) {
    posix::write_size_note();
    _exit(status);
}

}  // namespace platform
