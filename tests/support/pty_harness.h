#pragma once

// Runs a program in a pseudo-terminal and reads its screen back through libvterm.
//
// The program runs as a shell would run it: a small session leader (standing in for the
// shell) owns the pseudo-terminal as its controlling terminal and starts the program as the
// foreground job in a process group of its own, so that job control (Ctrl-Z, SIGTSTP,
// SIGCONT) behaves as it does for a user. The session leader reports the program's stops,
// continuations and end, with its resource usage, back to the test.

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/output_hygiene.h"
#include "support/screen_fixture.h"

namespace harness {

using Clock = std::chrono::steady_clock;

// Generous: a deadline is only ever reached when something is wrong.
inline constexpr Clock::duration default_deadline = std::chrono::seconds(10);

// PC text palette colour number from a terminal colour index 0-15: the two orders differ in
// bits 0 and 2 (terminal 1 is red, PC 1 is blue), and bit 3 (bright) is the same.
int pc_colour_from_terminal_index(int index);

struct CellInfo {
    char32_t ch = U' ';       // a never-written or erased cell reads as a blank
    int fg = default_colour;  // PC colour, default_colour or foreign_colour
    int bg = default_colour;
    bool blink = false;
    bool fg_default = true;
    bool bg_default = true;
};

struct OutputChunk {
    Clock::time_point when;
    std::size_t offset;  // into raw_output()
    std::size_t size;
};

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
    // Applied to the terminal's settings before the program starts (as `stty` would).
    std::function<void(termios&)> configure_terminal;
    std::vector<std::string> environment{"TERM=xterm-256color", "LANG=C.UTF-8",
                                         "PATH=/usr/local/bin:/usr/bin:/bin"};
};

class PtySession {
  public:
    explicit PtySession(LaunchOptions options = {});
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // ---- The screen, as libvterm has it --------------------------------------------------
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // UTF-8 text of a whole row (1-based), blanks included.
    std::string row_text(int row) const;
    // UTF-8 text of `length` cells from (column,row).
    std::string text_at(int column, int row, int length) const;
    CellInfo cell(int column, int row) const;
    ScreenPosition cursor() const;
    bool cursor_visible() const { return cursor_visible_; }
    int beeps() const { return beeps_; }
    ScreenImage snapshot() const;
    // The whole screen as readable text, for failure messages.
    std::string screen_dump() const;

    // ---- Waiting ------------------------------------------------------------------------
    // Reads what the program sends until the predicate holds (checked after every chunk) or
    // the deadline passes; false on the deadline or when the output ended without it.
    bool wait_for(const std::function<bool()>& predicate,
                  Clock::duration deadline = default_deadline);
    // Reads for the given time whatever comes. Only for spacing the parts of one input.
    void pump_for(Clock::duration duration);
    // The program's end: its wait status and resource usage, after every byte it sent has
    // been read. No value on the deadline.
    std::optional<ExitInfo> wait_exit(Clock::duration deadline = default_deadline);
    // Job control as the session leader sees it. Continued: running again, or ended.
    bool wait_stopped(Clock::duration deadline = default_deadline);
    bool wait_continued(Clock::duration deadline = default_deadline);
    bool has_exited() const { return exit_.has_value(); }
    bool is_stopped() const { return stopped_; }

    // ---- Input and the terminal ----------------------------------------------------------
    void send(std::string_view bytes);
    // Each part a write of its own, `gap` apart, as keys typed one after the other. Returns
    // the longest time that actually passed between two writes, which on a loaded machine
    // can be much longer than the gap.
    Clock::duration send_parts(const std::vector<std::string>& parts, Clock::duration gap);
    void send_signal(int signal);
    // The terminal changes its size: the screen model and then the kernel's window size,
    // which sends SIGWINCH to the foreground job.
    void resize(int columns, int rows);
    // The terminal goes away.
    void close_master();
    // Bytes another program (a shell, say) writes to the same terminal: they change the
    // screen but are not the program's output.
    void emulate_foreign_output(std::string_view bytes);

    // tcgetattr on the master side gives the settings of the terminal, also after the
    // program has ended.
    termios master_termios() const;
    // The terminal's foreground process group, seen from the master side: with a shell as
    // the program, the job that it runs in the foreground.
    pid_t foreground_group() const;
    const termios& termios_at_start() const { return termios_at_start_; }

    // ---- The record of what the program sent ----------------------------------------------
    pid_t pid() const { return program_pid_; }
    Clock::time_point started_at() const { return started_at_; }
    const std::string& raw_output() const { return raw_output_; }
    const std::vector<OutputChunk>& chunks() const { return chunks_; }
    // The time the last chunk arrived, i.e. when the screen last changed.
    Clock::time_point last_output_time() const;
    // The terminal's size along the output, for the hygiene check.
    const std::vector<SizeChange>& size_history() const { return size_history_; }
    std::vector<std::string> hygiene_violations() const;

  private:
    struct Terminal;  // the libvterm side

    void launch(const LaunchOptions& options);
    void pump_once(Clock::duration timeout);
    void read_master();
    void read_events();
    void feed(std::string_view bytes);
    void write_master(std::string_view bytes);
    void reap_session_leader();

    int master_fd_ = -1;
    int events_fd_ = -1;
    bool master_at_end_ = false;
    pid_t leader_pid_ = -1;
    pid_t program_pid_ = -1;
    bool stopped_ = false;
    int continued_count_ = 0;
    std::optional<ExitInfo> exit_;
    std::string event_bytes_;

    int columns_ = 80;
    int rows_ = 25;
    std::unique_ptr<Terminal> terminal_;
    bool cursor_visible_ = true;
    int beeps_ = 0;
    std::string replies_;

    termios termios_at_start_{};
    Clock::time_point started_at_;
    std::string raw_output_;
    std::vector<OutputChunk> chunks_;
    std::vector<SizeChange> size_history_;

    friend struct TerminalCallbacks;
};

// The terminal settings that a program must put back: input, output, control and local
// modes and the control characters. Empty when equal, else the differing fields.
std::string termios_differences(const termios& before, const termios& after);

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
                                 Clock::duration deadline = default_deadline);

}  // namespace harness
