#pragma once

// The process side of the harness: a program launched in a pseudo-terminal as a shell would
// launch it, and the record of its job's state.
//
// A small session leader (standing in for the shell) owns the pseudo-terminal as its
// controlling terminal and starts the program as the foreground job in a process group of
// its own, so that job control (Ctrl-Z, SIGTSTP, SIGCONT) behaves as it does for a user. The
// session leader reports the program's stops, continuations and end, with its resource
// usage, back to the test. What the program sends is handed, chunk by chunk as read, to
// whoever launched it; this side knows nothing of what the bytes mean.

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

using Clock = std::chrono::steady_clock;

// Generous: a deadline is only ever reached when something is wrong.
inline constexpr Clock::duration default_deadline = std::chrono::seconds(10);

struct ExitInfo {
    int wait_status = 0;
    rusage usage{};

    bool exited_normally() const;
    int exit_status() const;  // -1 unless it exited normally
    int signal() const;       // 0 unless a signal ended it
    double cpu_seconds() const;
};

struct LaunchOptions {
    std::vector<std::string> argv{OUTFLOW_BINARY};
    int columns = 80;
    int rows = 25;
    // Empty: the terminal. Otherwise the program's standard input is opened from, or its
    // standard output created as, this file.
    std::string stdin_path;
    std::string stdout_path;
    // A descriptor of the test's own (a pipe, say), handed to the program as its standard
    // output in place of stdout_path: the program shares its open file description, flags
    // included. -1: none.
    int stdout_descriptor = -1;
    // The same for standard error, which is otherwise the terminal.
    int stderr_descriptor = -1;
    // Applied to the terminal's settings before the program starts (as `stty` would).
    std::function<void(termios&)> configure_terminal;
    std::vector<std::string> environment{"TERM=xterm-256color", "LANG=C.UTF-8",
                                         "PATH=/usr/local/bin:/usr/bin:/bin"};
    // The program stays in the session leader's process group instead of a job's own, as the
    // command of a session of its own does (setsid, a terminal window's or a multiplexer
    // pane's command): a group that no shell controls, orphaned, to which the kernel never
    // delivers a stop by SIGTSTP, SIGTTIN or SIGTTOU.
    bool in_leaders_group = false;
    // The terminal's character set (an iconv name of a single-byte set); empty for UTF-8.
    // Only the screen side reads it: what the program sends is read in it, as a terminal set
    // to it would read it, and the test sends bytes of it.
    std::string terminal_charset;
};

class PtyProcess {
  public:
    using OutputHandler = std::function<void(std::string_view bytes)>;

    // Starts the program and returns once the session leader has reported it running. Each
    // chunk read from the master side goes to on_output, already during the start.
    PtyProcess(const LaunchOptions& options, OutputHandler on_output);
    ~PtyProcess();
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    // ---- Waiting ------------------------------------------------------------------------
    // Reads what the program sends until the predicate holds (checked after every chunk) or
    // the deadline passes; false on the deadline or when nothing more can arrive.
    bool wait_for(const std::function<bool()>& predicate, Clock::duration deadline);
    // Reads for the given time whatever comes.
    void pump_for(Clock::duration duration);
    // One wait for output or an event of the job, at most `timeout` long.
    void pump_once(Clock::duration timeout);
    // The program's end, after every byte it sent has been read. No value on the deadline.
    std::optional<ExitInfo> wait_exit(Clock::duration deadline);
    bool wait_stopped(Clock::duration deadline);
    bool wait_continued(Clock::duration deadline);
    bool has_exited() const { return exit_.has_value(); }
    bool is_stopped() const { return stopped_; }
    // Nothing more will be read from the master side: every process has closed the terminal,
    // or the test has closed the master.
    bool output_ended() const { return master_fd_ < 0 || master_at_end_; }

    // ---- Input and the terminal ----------------------------------------------------------
    // Every byte, unless the terminal has gone.
    void send(std::string_view bytes);
    // Each part a write of its own, `gap` apart, as keys typed one after the other. Returns
    // the longest time that actually passed between two writes.
    Clock::duration send_parts(const std::vector<std::string>& parts, Clock::duration gap);
    void send_signal(int signal);
    // The kernel's window size, which sends SIGWINCH to the foreground job.
    void set_window_size(int columns, int rows);
    void close_master();
    // tcgetattr on the master side gives the settings of the terminal, also after the
    // program has ended.
    termios master_termios() const;
    const termios& termios_at_start() const { return termios_at_start_; }
    // The terminal's foreground process group, seen from the master side: with a shell as
    // the program, the job that it runs in the foreground.
    pid_t foreground_group() const;
    // What the program sent that has reached the terminal's side and is not read yet. The
    // terminal's side holds a few kilobytes; past them the bytes wait in the kernel's queue
    // between the two sides, where the tty's own flushes reach them.
    std::size_t unread_output() const;

    pid_t pid() const { return program_pid_; }
    Clock::time_point started_at() const { return started_at_; }

  private:
    void launch(const LaunchOptions& options);
    void read_master();
    void read_events();
    void reap_session_leader();

    OutputHandler on_output_;
    int master_fd_ = -1;
    int events_fd_ = -1;
    bool master_at_end_ = false;
    pid_t leader_pid_ = -1;
    pid_t program_pid_ = -1;
    bool stopped_ = false;
    int continued_count_ = 0;
    std::optional<ExitInfo> exit_;
    std::string event_bytes_;
    termios termios_at_start_{};
    Clock::time_point started_at_;
};

// The terminal settings that a program must put back: input, output, control and local
// modes and the control characters. Empty when equal, else the differing fields.
std::string termios_differences(const termios& before, const termios& after);

// Where a run without a terminal writes its standard output: a pipe the test reads, or one
// that takes nothing: closed, the full device (/dev/full), or a pipe that is full already and
// whose reader leaves once the program waits to write to it.
enum class DetachedOutput { pipe, closed, full_device, full_pipe_reader_leaves };

// A run without any terminal: a new session with no controlling terminal, standard input
// from /dev/null and standard output and error into pipes.
struct DetachedRun {
    std::optional<ExitInfo> exit;  // no value when the deadline passed (the run was killed)
    std::string standard_output;
    std::string standard_error;
    Clock::duration elapsed{};
};
DetachedRun run_without_terminal(const std::vector<std::string>& argv,
                                 const std::vector<std::string>& environment,
                                 Clock::duration deadline = default_deadline,
                                 DetachedOutput output = DetachedOutput::pipe);

}  // namespace harness
