// Preloaded into the program: counts its heap allocations, its writes to the terminal and the
// calls it may sleep in, and notes when each write to the terminal returned and when each of
// those calls began.
//
// The allocator functions forward to the C library's own entry points rather than to
// dlsym(RTLD_NEXT), which itself allocates. Counts made before the constructor has mapped the
// shared page (other libraries' start-up) are kept in a local copy and carried over.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "probe/probe_counters.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
char* getenv(const char* name) noexcept;
}

namespace {

probe::Counters early_counters;
probe::Counters* counters = &early_counters;

void count_allocation(std::size_t size) {
    ++counters->allocations;
    counters->allocated_bytes += size;
}

std::int64_t monotonic_nanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * std::int64_t{1000000000} + now.tv_nsec;
}

// After the write, so that the time is when its bytes were there to be read.
void count_write(int fd, std::size_t size) {
    const int saved_errno = errno;
    const bool terminal = isatty(fd) != 0;
    if (!terminal) {
        ++counters->other_writes;
    } else {
        ++counters->terminal_writes;
        counters->terminal_bytes += size;
        const std::uint32_t n = counters->recorded_writes;
        if (n < probe::recorded_write_capacity) {
            counters->write_sizes[n] = static_cast<std::uint32_t>(size);
            counters->write_ends[n] = monotonic_nanoseconds();
            counters->recorded_writes = n + 1;
        }
    }
    errno = saved_errno;
}

void count_wait() {
    ++counters->waits;
    const std::uint32_t n = counters->recorded_waits;
    if (n < probe::recorded_wait_capacity) {
        counters->wait_starts[n] = monotonic_nanoseconds();
        counters->recorded_waits = n + 1;
    }
}

// The kernel's calls, not the C library's, as for the writes: looking the library's up
// through dlsym would allocate. The kernel takes the size of its signal set, not the
// library's.
constexpr long kernel_sigset_size = 8;

timespec timespec_of_ms(int milliseconds) {
    return {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
}

__attribute__((constructor)) void map_counters() {
    const char* path = getenv(probe::counters_variable);
    if (path == nullptr) return;
    const int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) return;
    void* page =
        mmap(nullptr, probe::counters_file_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (page == MAP_FAILED) return;
    std::memcpy(page, &early_counters, sizeof early_counters);
    counters = static_cast<probe::Counters*>(page);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) noexcept {
    count_allocation(size);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    count_allocation(count * size);
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) noexcept {
    count_allocation(size);
    return __libc_realloc(pointer, size);
}

void free(void* pointer) noexcept {
    if (pointer != nullptr) ++counters->frees;
    __libc_free(pointer);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    count_allocation(size);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    count_allocation(size);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept {
    count_allocation(size);
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr) return ENOMEM;
    *result = pointer;
    return 0;
}

void* valloc(std::size_t size) noexcept {
    count_allocation(size);
    return __libc_valloc(size);
}

void* pvalloc(std::size_t size) noexcept {
    count_allocation(size);
    return __libc_pvalloc(size);
}

ssize_t write(int fd, const void* bytes, std::size_t count) {
    const auto written = static_cast<ssize_t>(syscall(SYS_write, fd, bytes, count));
    count_write(fd, count);
    return written;
}

ssize_t writev(int fd, const iovec* parts, int part_count) {
    const auto written = static_cast<ssize_t>(syscall(SYS_writev, fd, parts, part_count));
    std::size_t total = 0;
    for (int i = 0; i < part_count; ++i)
        total += parts[i].iov_len;
    count_write(fd, total);
    return written;
}
}

extern "C" {

int poll(pollfd* fds, nfds_t count, int timeout) {
    count_wait();
    timespec wait = timespec_of_ms(timeout);
    return static_cast<int>(
        syscall(SYS_ppoll, fds, count, timeout < 0 ? nullptr : &wait, nullptr, kernel_sigset_size));
}

int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
    count_wait();
    // The kernel writes the time left back; the library's caller keeps its own.
    timespec wait{};
    if (timeout != nullptr) wait = *timeout;
    return static_cast<int>(syscall(SYS_ppoll, fds, count, timeout != nullptr ? &wait : nullptr,
                                    mask, kernel_sigset_size));
}

int select(int count, fd_set* reading, fd_set* writing, fd_set* failing, timeval* timeout) {
    count_wait();
    timespec wait{};
    if (timeout != nullptr) wait = {timeout->tv_sec, timeout->tv_usec * 1000L};
    const auto ready = static_cast<int>(syscall(SYS_pselect6, count, reading, writing, failing,
                                                timeout != nullptr ? &wait : nullptr, nullptr));
    if (timeout != nullptr) *timeout = {wait.tv_sec, wait.tv_nsec / 1000};
    return ready;
}

int pselect(int count, fd_set* reading, fd_set* writing, fd_set* failing, const timespec* timeout,
            const sigset_t* mask) {
    count_wait();
    timespec wait{};
    if (timeout != nullptr) wait = *timeout;
    const void* mask_and_size[2] = {mask, reinterpret_cast<const void*>(kernel_sigset_size)};
    return static_cast<int>(syscall(SYS_pselect6, count, reading, writing, failing,
                                    timeout != nullptr ? &wait : nullptr,
                                    mask != nullptr ? mask_and_size : nullptr));
}

int epoll_wait(int epoll, epoll_event* events, int count, int timeout) {
    count_wait();
    return static_cast<int>(
        syscall(SYS_epoll_pwait, epoll, events, count, timeout, nullptr, kernel_sigset_size));
}

int epoll_pwait(int epoll, epoll_event* events, int count, int timeout, const sigset_t* mask) {
    count_wait();
    return static_cast<int>(
        syscall(SYS_epoll_pwait, epoll, events, count, timeout, mask, kernel_sigset_size));
}

int nanosleep(const timespec* duration, timespec* left) {
    count_wait();
    return static_cast<int>(syscall(SYS_nanosleep, duration, left));
}

// Unlike the others it gives the error number back rather than setting errno.
int clock_nanosleep(clockid_t clock, int flags, const timespec* until, timespec* left) {
    count_wait();
    const int saved_errno = errno;
    if (syscall(SYS_clock_nanosleep, clock, flags, until, left) == 0) return 0;
    const int error = errno;
    errno = saved_errno;
    return error;
}
}
