/*
 * Runs a program for a test in one of two ways. In a pseudo-terminal, the test forks a session
 * leader, which forks the program; output returns over the terminal's master side and job changes
 * over a pipe of fixed-size records. One poll step reads both, and the waiting calls repeat it, so
 * the stop, continue and exit state changes only while the test pumps. Without a terminal, a
 * single function forks the program directly, collects its pipes and reaps it, all against one
 * deadline. Both ways build the argument and environment arrays before they fork.
 */
#include "support/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace harness {

namespace {

// What the session leader tells the test about the program, one record per write (smaller
// than PIPE_BUF, so never torn).
enum class EventKind : int { started, stopped, continued, ended };

// Crosses the pipe as raw bytes. Writer and reader are forks of one process, so they agree on the
// layout. The usage is filled in only for an end and stays zero otherwise.
struct SessionEvent {
    EventKind kind;
    pid_t pid;
    int wait_status;
    rusage usage;
};

[[noreturn]] void fail_system(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Adds to the flags already set and cannot clear one; fill_pipe takes O_NONBLOCK off again by
// hand.
void set_flags(int fd, int flags) {
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | flags) < 0) fail_system("fcntl F_SETFL");
}

void set_close_on_exec(int fd) {
    if (fcntl(fd, F_SETFD, FD_CLOEXEC) < 0) fail_system("fcntl F_SETFD");
}

// Everything the child processes need, prepared before fork: after it only
// async-signal-safe calls are made.
struct LaunchPlan {
    std::vector<std::string> strings;
    std::vector<char*> argv;
    std::vector<char*> envp;
    const char* stdin_path = nullptr;
    const char* stdout_path = nullptr;
    int stdout_descriptor = -1;
    int stderr_descriptor = -1;
    bool in_leaders_group = false;

    // Keeps pointers into the strings of the options, not copies, so the options must outlive the
    // plan and stay unchanged until the exec. An empty path becomes null, which redirect takes to
    // mean the terminal.
    explicit LaunchPlan(const LaunchOptions& options) {
        for (const std::string& arg : options.argv)
            argv.push_back(const_cast<char*>(arg.c_str()));
        // execve finds the end of each array by a null pointer, so a command of two words makes
        // three entries.
        argv.push_back(nullptr);
        for (const std::string& var : options.environment) {
            envp.push_back(const_cast<char*>(var.c_str()));
        }
        envp.push_back(nullptr);
        if (!options.stdin_path.empty()) stdin_path = options.stdin_path.c_str();
        if (!options.stdout_path.empty()) stdout_path = options.stdout_path.c_str();
        stdout_descriptor = options.stdout_descriptor;
        stderr_descriptor = options.stderr_descriptor;
        in_leaders_group = options.in_leaders_group;
    }
};

void write_event(int fd, EventKind kind, pid_t pid, int wait_status, const rusage* usage) {
    SessionEvent event{};
    event.kind = kind;
    event.pid = pid;
    event.wait_status = wait_status;
    if (usage != nullptr) event.usage = *usage;
    ssize_t written;
    do {
        written = write(fd, &event, sizeof event);
    } while (written < 0 && errno == EINTR);
}

// Keeps 0, 1, 2 and the two given. With 5 and 9 the loop closes 3, 4, 6, 7 and 8, and close_range
// takes everything from 10 up. The leader never execs, so close-on-exec does not help it: a copy
// of the master left open here would keep the terminal alive after the test closes its own.
void close_other_descriptors(int keep_a, int keep_b) {
    const int highest = std::max(keep_a, keep_b);
    for (int fd = 3; fd < highest; ++fd) {
        if (fd != keep_a && fd != keep_b) close(fd);
    }
    close_range(static_cast<unsigned>(highest) + 1, ~0U, 0);
}

void set_disposition(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void redirect(const char* path, int flags, int target, int fallback) {
    int fd = fallback;
    if (path != nullptr) {
        fd = open(path, flags, 0644);
        if (fd < 0) _exit(126);
    }
    dup2(fd, target);
    // When open already returned the target number, dup2 changes nothing and closing it would lose
    // the redirection.
    if (path != nullptr && fd != target) close(fd);
}

[[noreturn]] void exec_program(const LaunchPlan& plan, int slave) {
    // Exec resets handlers but keeps ignored signals ignored, so without this the program would
    // inherit the leader's ignored SIGHUP. SIGKILL and SIGSTOP are left out because their
    // disposition cannot be changed.
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) set_disposition(signal, SIG_DFL);
    }
    // The signal mask survives exec as well, so a signal blocked in the test would stay blocked in
    // the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!plan.in_leaders_group) {
        setpgid(0, 0);
        // Becoming the foreground job from the background must not stop us.
        set_disposition(SIGTTOU, SIG_IGN);
        tcsetpgrp(slave, getpid());
        set_disposition(SIGTTOU, SIG_DFL);
    }
    redirect(plan.stdin_path, O_RDONLY, 0, slave);
    // A descriptor handed over is standard output already (the session leader put it there).
    if (plan.stdout_descriptor < 0)
        redirect(plan.stdout_path, O_WRONLY | O_CREAT | O_TRUNC, 1, slave);
    if (plan.stderr_descriptor < 0) dup2(slave, 2);
    // A slave numbered 0 to 2 is itself a standard descriptor and has to stay open.
    if (slave > 2) close(slave);
    // Takes argv[0] as a path, with no search of PATH. It returns only on failure, and the 127
    // then travels the normal way: the test sees a program that started and ended with exit status
    // 127, not a failed launch.
    execve(plan.argv[0], plan.argv.data(), plan.envp.data());
    _exit(127);
}

// The shell's part: a session of its own with the terminal as its controlling terminal, the
// program as its foreground job, and a report of every change of the job's state.
[[noreturn]] void run_session_leader(const LaunchPlan& plan, int slave, int events) {
    // The new session begins without a controlling terminal, and only the leader of such a session
    // can take one with TIOCSCTTY, so this comes first.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    // A hang-up of the terminal is the program's to handle; the leader must live on to
    // report how the program ended.
    set_disposition(SIGHUP, SIG_IGN);
    // Standard output and error are the test's own and unused here, so they can carry the
    // descriptors past the closing of every other one.
    if (plan.stdout_descriptor >= 0) dup2(plan.stdout_descriptor, STDOUT_FILENO);
    if (plan.stderr_descriptor >= 0) dup2(plan.stderr_descriptor, STDERR_FILENO);
    close_other_descriptors(slave, events);
    const pid_t program = fork();
    if (program < 0) _exit(125);
    if (program == 0) {
        close(events);
        exec_program(plan, slave);
    }
    // Parent and child both do this because either may run first. The child's calls put it in the
    // foreground before it execs; these settle the group before the start is reported to the test.
    // Whichever comes second can fail without effect.
    if (!plan.in_leaders_group) {
        setpgid(program, program);
        tcsetpgrp(slave, program);
    }
    // The master reports its end only when no process holds the slave, so the leader must not keep
    // a copy while it waits.
    close(slave);
    write_event(events, EventKind::started, program, 0, nullptr);
    for (;;) {
        int status = 0;
        rusage usage{};
        // The two flags make wait4 return for stops and continuations too, so one program can give
        // many records. Only an exit or a death by signal reaches the last branch and ends the
        // leader.
        const pid_t r = wait4(program, &status, WUNTRACED | WCONTINUED, &usage);
        if (r < 0) {
            if (errno == EINTR) continue;
            _exit(124);
        }
        if (WIFSTOPPED(status)) {
            write_event(events, EventKind::stopped, program, status, nullptr);
        } else if (WIFCONTINUED(status)) {
            write_event(events, EventKind::continued, program, status, nullptr);
        } else {
            write_event(events, EventKind::ended, program, status, &usage);
            _exit(0);
        }
    }
}

// Rounds up, so that 0.4 ms left becomes 1 ms and not a zero timeout that would spin until the
// deadline. A time already past becomes 0, because poll takes a negative timeout as no limit.
std::chrono::milliseconds poll_timeout(Clock::duration timeout) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout);
    return std::max(ms, std::chrono::milliseconds(0));
}

}  // namespace

bool ExitInfo::exited_normally() const {
    return WIFEXITED(wait_status);
}
int ExitInfo::exit_status() const {
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}
int ExitInfo::signal() const {
    return WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
}
// Adds user and system time: 1 s 500000 us and 0 s 250000 us give 1.75.
double ExitInfo::cpu_seconds() const {
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

PtyProcess::PtyProcess(const LaunchOptions& options, OutputHandler on_output)
    : on_output_(std::move(on_output)) {
    launch(options);
}

PtyProcess::~PtyProcess() {
    // SIGKILL ends a stopped program too. Once the end is recorded the leader has reaped the
    // program and its pid may belong to another process, so nothing is sent. The kill has to
    // precede the wait below, since the leader exits only after the program.
    if (!exit_ && program_pid_ > 0) kill(program_pid_, SIGKILL);
    if (leader_pid_ > 0) {
        // The leader ends as soon as the program has.
        while (waitpid(leader_pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (master_fd_ >= 0) close(master_fd_);
    if (events_fd_ >= 0) close(events_fd_);
}

void PtyProcess::launch(const LaunchOptions& options) {
    int slave = -1;
    winsize size{};
    size.ws_col = static_cast<unsigned short>(options.columns);
    size.ws_row = static_cast<unsigned short>(options.rows);
    if (openpty(&master_fd_, &slave, nullptr, nullptr, &size) < 0) fail_system("openpty");
    set_close_on_exec(master_fd_);
    set_close_on_exec(slave);
    if (options.configure_terminal) {
        termios settings{};
        if (tcgetattr(slave, &settings) < 0) fail_system("tcgetattr");
        options.configure_terminal(settings);
        if (tcsetattr(slave, TCSANOW, &settings) < 0) fail_system("tcsetattr");
    }
    // Taken after configure_terminal has been applied, so a later comparison shows what the
    // program changed and not what the test set up.
    termios_at_start_ = master_termios();

    int events[2];
    if (pipe2(events, O_CLOEXEC) < 0) fail_system("pipe2");
    const LaunchPlan plan(options);
    started_at_ = Clock::now();
    leader_pid_ = fork();
    if (leader_pid_ < 0) fail_system("fork");
    if (leader_pid_ == 0) {
        close(events[0]);
        run_session_leader(plan, slave, events[1]);
    }
    // The test's copies of the slave and of the pipe's writing end must go, or neither the
    // terminal nor the event pipe would ever report its end.
    close(slave);
    close(events[1]);
    events_fd_ = events[0];
    set_flags(master_fd_, O_NONBLOCK);
    set_flags(events_fd_, O_NONBLOCK);

    const auto deadline = Clock::now() + default_deadline;
    // Also stops when the event pipe closes without a start record, as when the leader could not
    // fork and left with 125, so that failure does not use up the whole deadline.
    while (program_pid_ <= 0 && events_fd_ >= 0 && Clock::now() < deadline) {
        pump_once(deadline - Clock::now());
    }
    if (program_pid_ <= 0) throw std::runtime_error("the program did not start");
}

void PtyProcess::pump_once(Clock::duration timeout) {
    pollfd fds[2];
    nfds_t count = 0;
    // A master at its end would make poll return at once every time, so it is no longer watched,
    // though it stays open for termios queries.
    const bool watch_master = master_fd_ >= 0 && !master_at_end_;
    if (watch_master) fds[count++] = {master_fd_, POLLIN, 0};
    if (events_fd_ >= 0) fds[count++] = {events_fd_, POLLIN, 0};
    if (count == 0) return;
    const int ready = poll(fds, count, static_cast<int>(poll_timeout(timeout).count()));
    if (ready < 0) {
        if (errno == EINTR) return;
        fail_system("poll");
    }
    if (ready == 0) return;
    // Output first: it was sent before the end that an event may report.
    if (watch_master && fds[0].revents != 0) read_master();
    // The event pipe is always the last entry filled: index 1 beside the master, index 0 alone.
    // When it is closed the last entry is the master's, hence the test of events_fd_ first.
    if (events_fd_ >= 0 && fds[count - 1].revents != 0) read_events();
}

// Hands over at most one chunk per call, so that wait_for can check its predicate between chunks.
// EAGAIN means nothing to read for now; other failures and a zero read mark the end.
void PtyProcess::read_master() {
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(master_fd_, buffer, sizeof buffer);
        if (n > 0) {
            on_output_(std::string_view(buffer, static_cast<std::size_t>(n)));
            return;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        // EIO: no process holds the terminal open any more.
        master_at_end_ = true;
        return;
    }
}

void PtyProcess::read_events() {
    char buffer[sizeof(SessionEvent) * 8];
    const ssize_t n = read(events_fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // Zero means that the leader has exited and closed the only writing end.
    if (n <= 0) {
        close(events_fd_);
        events_fd_ = -1;
        return;
    }
    // A read need not end on a record boundary. After two and a half records, two are handled
    // below and the half waits in event_bytes_ for the next read.
    event_bytes_.append(buffer, static_cast<std::size_t>(n));
    while (event_bytes_.size() >= sizeof(SessionEvent)) {
        SessionEvent event;
        std::memcpy(&event, event_bytes_.data(), sizeof event);
        event_bytes_.erase(0, sizeof event);
        switch (event.kind) {
            case EventKind::started:
                program_pid_ = event.pid;
                break;
            case EventKind::stopped:
                stopped_ = true;
                break;
            case EventKind::continued:
                stopped_ = false;
                ++continued_count_;
                break;
            case EventKind::ended:
                // A continue that the end overtook is never reported on its own.
                stopped_ = false;
                exit_ = ExitInfo{event.wait_status, event.usage};
                break;
        }
    }
}

// The master is non-blocking, so a write may take only part of the bytes; the rest is retried
// after a wait of up to 10 ms for room. No output is read meanwhile, so the output handler does
// not run during a send.
void PtyProcess::send(std::string_view bytes) {
    if (master_fd_ < 0) return;
    while (!bytes.empty()) {
        const ssize_t n = write(master_fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            pollfd fd{master_fd_, POLLOUT, 0};
            poll(&fd, 1, 10);
        } else if (n < 0 && errno != EINTR) {
            return;  // the terminal has gone: what is typed now reaches nobody
        }
    }
}

bool PtyProcess::wait_for(const std::function<bool()>& predicate, Clock::duration deadline) {
    const auto end = Clock::now() + deadline;
    for (;;) {
        // Tested before the clock, so a condition that already holds succeeds even with a zero
        // deadline, and one met by the last pump still counts.
        if (predicate()) return true;
        const auto now = Clock::now();
        if (now >= end) return false;
        // With the master closed by the test, waiting goes on while the event pipe is open,
        // because the program's end can still be reported there.
        if ((master_fd_ < 0 || master_at_end_) && events_fd_ < 0) return false;
        if (master_at_end_ && exit_) return false;  // nothing more can arrive
        pump_once(end - now);
    }
}

void PtyProcess::pump_for(Clock::duration duration) {
    const auto end = Clock::now() + duration;
    for (auto now = Clock::now(); now < end; now = Clock::now())
        pump_once(end - now);
}

// Both phases share one deadline. If the program ends after 2 s of 10 but a child of it keeps the
// terminal open, the second loop reads until the 10 s are over and the exit is still returned.
std::optional<ExitInfo> PtyProcess::wait_exit(Clock::duration deadline) {
    const auto end = Clock::now() + deadline;
    wait_for([&] { return exit_.has_value(); }, deadline);
    if (!exit_) return std::nullopt;
    // Every byte sent before the end is still to be read from the master.
    while (master_fd_ >= 0 && !master_at_end_ && Clock::now() < end)
        pump_once(end - Clock::now());
    reap_session_leader();
    return exit_;
}

void PtyProcess::reap_session_leader() {
    if (leader_pid_ <= 0) return;
    while (waitpid(leader_pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    // Marks the leader as reaped, so that neither a second wait_exit nor the destructor waits for
    // that pid again.
    leader_pid_ = -1;
}

bool PtyProcess::wait_stopped(Clock::duration deadline) {
    return wait_for([&] { return stopped_; }, deadline);
}

bool PtyProcess::wait_continued(Clock::duration deadline) {
    // The count catches a continuation followed by another stop within one read, when stopped_ is
    // true again by the time it is checked. A program that is not stopped at the call gives true
    // at once.
    const int before = continued_count_;
    return wait_for([&] { return continued_count_ > before || !stopped_; }, deadline);
}

Clock::duration PtyProcess::send_parts(const std::vector<std::string>& parts, Clock::duration gap) {
    Clock::duration longest{};
    Clock::time_point last_write;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Pumps instead of sleeping, so output is read between the parts. With a gap of 20 ms and
        // a late wake-up the result may be 27 ms; fewer than two parts give zero.
        if (i > 0) pump_for(gap);
        const auto now = Clock::now();
        if (i > 0) longest = std::max(longest, now - last_write);
        send(parts[i]);
        last_write = Clock::now();
    }
    return longest;
}

void PtyProcess::send_signal(int signal) {
    if (program_pid_ > 0 && !exit_) kill(program_pid_, signal);
}

void PtyProcess::set_window_size(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    if (ioctl(master_fd_, TIOCSWINSZ, &size) < 0) fail_system("TIOCSWINSZ");
}

void PtyProcess::close_master() {
    if (master_fd_ >= 0) close(master_fd_);
    // From here on send does nothing and pumping watches only the event pipe, so the program's end
    // can still be waited for.
    master_fd_ = -1;
}

pid_t PtyProcess::foreground_group() const {
    return tcgetpgrp(master_fd_);
}

std::size_t PtyProcess::unread_output() const {
    int count = 0;
    if (ioctl(master_fd_, FIONREAD, &count) < 0) fail_system("FIONREAD on the master");
    return static_cast<std::size_t>(count);
}

termios PtyProcess::master_termios() const {
    termios settings{};
    if (tcgetattr(master_fd_, &settings) < 0) fail_system("tcgetattr on the master");
    return settings;
}

std::string termios_differences(const termios& before, const termios& after) {
    std::string out;
    // Flags are printed in octal behind a fixed 0: c_lflag going from 8 to 0 gives "c_lflag 010 ->
    // 00; ".
    const auto flag = [&](const char* name, tcflag_t a, tcflag_t b) {
        if (a == b) return;
        char text[96];
        std::snprintf(text, sizeof text, "%s 0%o -> 0%o; ", name, static_cast<unsigned>(a),
                      static_cast<unsigned>(b));
        out += text;
    };
    flag("c_iflag", before.c_iflag, after.c_iflag);
    flag("c_oflag", before.c_oflag, after.c_oflag);
    flag("c_cflag", before.c_cflag, after.c_cflag);
    flag("c_lflag", before.c_lflag, after.c_lflag);
    for (std::size_t i = 0; i < NCCS; ++i) {
        if (before.c_cc[i] == after.c_cc[i]) continue;
        char text[64];
        std::snprintf(text, sizeof text, "c_cc[%zu] %u -> %u; ", i, before.c_cc[i], after.c_cc[i]);
        out += text;
    }
    return out;
}

namespace {

// Fills the pipe to the last byte it takes, and leaves its writing end blocking again.
void fill_pipe(int write_end) {
    // Non-blocking for the filling only, so that a full pipe ends the loop with an error and does
    // not hang the test.
    set_flags(write_end, O_NONBLOCK);
    const std::string block(4096, 'x');
    // A pipe write of up to 4096 bytes goes in whole or not at all, so a refused block may still
    // leave room for a smaller one. Halving from 4096 to 1 tries 13 sizes and closes the last gap.
    for (std::size_t size = block.size(); size > 0; size /= 2) {
        while (write(write_end, block.data(), size) > 0) {
        }
    }
    // The flag belongs to the open file description that the child will share. Left set, the
    // program's write would fail with EAGAIN and never sleep.
    if (fcntl(write_end, F_SETFL, fcntl(write_end, F_GETFL) & ~O_NONBLOCK) < 0)
        fail_system("fcntl F_SETFL");
}

// The process sleeps in the kernel, in a pipe's write where the kernel names the place.
bool waits_to_write(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/wchan", static_cast<int>(pid));
    char place[64] = {};
    if (FILE* file = std::fopen(path, "r")) {
        std::fgets(place, sizeof place, file);
        std::fclose(file);
    }
    if (std::strstr(place, "pipe") != nullptr) return true;
    // Another name means that it sleeps elsewhere. An empty answer or "0" names no place, so the
    // process state decides below, which tells only that it sleeps, not where.
    if (std::strcmp(place, "0") != 0 && place[0] != '\0') return false;
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    char stat[256] = {};
    if (FILE* file = std::fopen(path, "r")) {
        std::fgets(stat, sizeof stat, file);
        std::fclose(file);
    }
    // The program's name stands in parentheses and may hold one itself: in "42 (a) b) S 1" only
    // the last one precedes the state.
    const char* state = std::strrchr(stat, ')');
    return state != nullptr && std::strncmp(state, ") S", 3) == 0;
}

// The reader of a full pipe leaves once the writer waits on it, or at the deadline.
void leave_when_waited_on(pid_t writer, int read_end, Clock::time_point deadline) {
    const auto ended = [writer] {
        siginfo_t info{};
        // WNOWAIT leaves the status for the later wait4 to collect. With WNOHANG the call also
        // returns 0 when nothing has ended, and then si_pid keeps its zero.
        return waitid(P_PID, static_cast<id_t>(writer), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == writer;
    };
    while (Clock::now() < deadline && !waits_to_write(writer) && !ended())
        poll(nullptr, 0, 2);
    // Closing the last reading end wakes the blocked writer with SIGPIPE or EPIPE. The child's own
    // copy is already gone, closed on exec.
    close(read_end);
}

}  // namespace

DetachedRun run_without_terminal(const std::vector<std::string>& argv,
                                 const std::vector<std::string>& environment,
                                 Clock::duration deadline, DetachedOutput output) {
    LaunchOptions options;
    options.argv = argv;
    options.environment = environment;
    const LaunchPlan plan(options);
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) < 0 || pipe2(err, O_CLOEXEC) < 0) fail_system("pipe2");
    if (output == DetachedOutput::full_pipe_reader_leaves) fill_pipe(out[1]);
    const int full_device =
        output == DetachedOutput::full_device ? open("/dev/full", O_WRONLY | O_CLOEXEC) : -1;
    if (output == DetachedOutput::full_device && full_device < 0) fail_system("open /dev/full");
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child < 0) fail_system("fork");
    if (child == 0) {
        // Leaves the test's controlling terminal behind, so the program cannot reach it through
        // /dev/tty.
        setsid();
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        if (output == DetachedOutput::closed) {
            close(1);
        } else {
            // The copies made by dup2 lack close-on-exec and survive the exec, while the pipe
            // descriptors they came from close.
            dup2(full_device >= 0 ? full_device : out[1], 1);
        }
        dup2(err[1], 2);
        execve(plan.argv[0], plan.argv.data(), plan.envp.data());
        _exit(127);
    }
    // With a writing end still open here, the reads below would never see the end of the output.
    close(out[1]);
    close(err[1]);
    if (full_device >= 0) close(full_device);
    DetachedRun run;
    if (output == DetachedOutput::full_pipe_reader_leaves) {
        leave_when_waited_on(child, out[0], start + deadline);
        out[0] = -1;
    } else if (output != DetachedOutput::pipe) {
        close(out[0]);
        out[0] = -1;
    }
    // A stream that is not read is -1, which poll skips, so the loop then runs for standard error
    // alone.
    int fds[2] = {out[0], err[0]};
    std::string* texts[2] = {&run.standard_output, &run.standard_error};
    const auto end = start + deadline;
    while ((fds[0] >= 0 || fds[1] >= 0) && Clock::now() < end) {
        pollfd polls[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
        if (poll(polls, 2, static_cast<int>(poll_timeout(end - Clock::now()).count())) <= 0) {
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i] < 0 || polls[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i], buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i]);
                fds[i] = -1;
            }
        }
    }
    int status = 0;
    rusage usage{};
    pid_t reaped = 0;
    // The program may close its output and run on, so the wait is bounded as well: it checks every
    // 5 ms until the same deadline. If the reading used up all the time, the loop does not run and
    // the program is killed.
    while (Clock::now() < end && (reaped = wait4(child, &status, WNOHANG, &usage)) == 0) {
        poll(nullptr, 0, 5);
    }
    if (reaped == child) {
        run.exit = ExitInfo{status, usage};
    } else {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    run.elapsed = Clock::now() - start;
    // Descriptors are still open here only when the deadline cut the reading short.
    for (int fd : fds) {
        if (fd >= 0) close(fd);
    }
    return run;
}

}  // namespace harness
