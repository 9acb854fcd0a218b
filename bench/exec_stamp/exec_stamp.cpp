// exec_stamp FILE PROGRAM [ARGUMENT...]: writes the monotonic clock's reading, in nanoseconds,
// to FILE and becomes PROGRAM, so that a start-up can be timed from the exec itself rather
// than from the forks before it.

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

int main(int argc, char** argv) {
    if (argc < 3) return 125;
    const int fd = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 125;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t nanoseconds = now.tv_sec * std::int64_t{1000000000} + now.tv_nsec;
    const bool written = write(fd, &nanoseconds, sizeof nanoseconds) == sizeof nanoseconds;
    close(fd);
    if (!written) return 125;
    execv(argv[2], argv + 2);
    return 127;
}
