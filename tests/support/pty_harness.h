#pragma once

// Runs a program in a pseudo-terminal and reads its screen back through libvterm: the
// process side (support/pty_process.h) and the screen side (support/pty_screen.h) joined,
// with the record of every byte the program sent and when.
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
#include "support/pty_process.h"
#include "support/pty_screen.h"
#include "support/screen_charset.h"
#include "support/screen_fixture.h"

namespace harness {

// Where the project's own locales for the end-to-end tests are (for LOCPATH): sk_SK.CP1250
// and ru_RU.KOI8-R, built by scripts/make-test-locales.sh.
inline constexpr const char* test_locales = OUTFLOW_TEST_LOCALES;

struct OutputChunk {
    Clock::time_point when;
    std::size_t offset;  // into raw_output()
    std::size_t size;
};

class PtySession {
  public:
    explicit PtySession(LaunchOptions options = {});
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // ---- The screen, as libvterm has it --------------------------------------------------
    int columns() const { return screen_.columns(); }
    int rows() const { return screen_.rows(); }
    // UTF-8 text of a whole row (1-based), blanks included.
    std::string row_text(int row) const { return screen_.row_text(row); }
    // UTF-8 text of `length` cells from (column,row).
    std::string text_at(int column, int row, int length) const {
        return screen_.text_at(column, row, length);
    }
    CellInfo cell(int column, int row) const { return screen_.cell(column, row); }
    ScreenPosition cursor() const { return screen_.cursor(); }
    bool cursor_visible() const { return screen_.cursor_visible(); }
    int beeps() const { return screen_.beeps(); }
    ScreenImage snapshot() const { return screen_.snapshot(); }
    // The whole screen as readable text, for failure messages.
    std::string screen_dump() const { return screen_.screen_dump(); }

    // ---- Waiting ------------------------------------------------------------------------
    // Reads what the program sends until the predicate holds (checked after every chunk) or
    // the deadline passes; false on the deadline or when the output ended without it.
    bool wait_for(const std::function<bool()>& predicate,
                  Clock::duration deadline = default_deadline) {
        return process_.wait_for(predicate, deadline);
    }
    // Reads for the given time whatever comes. Only for spacing the parts of one input.
    void pump_for(Clock::duration duration) { process_.pump_for(duration); }
    // The program's end: its wait status and resource usage, after every byte it sent has
    // been read. No value on the deadline.
    std::optional<ExitInfo> wait_exit(Clock::duration deadline = default_deadline) {
        return process_.wait_exit(deadline);
    }
    // Job control as the session leader sees it. Continued: running again, or ended.
    bool wait_stopped(Clock::duration deadline = default_deadline) {
        return process_.wait_stopped(deadline);
    }
    bool wait_continued(Clock::duration deadline = default_deadline) {
        return process_.wait_continued(deadline);
    }
    bool has_exited() const { return process_.has_exited(); }
    bool is_stopped() const { return process_.is_stopped(); }

    // ---- Input and the terminal ----------------------------------------------------------
    void send(std::string_view bytes) { process_.send(bytes); }
    // Each part a write of its own, `gap` apart, as keys typed one after the other. Returns
    // the longest time that actually passed between two writes, which on a loaded machine
    // can be much longer than the gap.
    Clock::duration send_parts(const std::vector<std::string>& parts, Clock::duration gap) {
        return process_.send_parts(parts, gap);
    }
    void send_signal(int signal) { process_.send_signal(signal); }
    // The terminal changes its size: the screen model and then the kernel's window size,
    // which sends SIGWINCH to the foreground job.
    void resize(int columns, int rows);
    // The kernel's window size alone, while the terminal reads nothing: what the program
    // sends stays unread, and the screen model keeps its size.
    void resize_unread(int columns, int rows) { process_.set_window_size(columns, rows); }
    // The terminal goes away.
    void close_master() { process_.close_master(); }
    // Bytes another program (a shell, say) writes to the same terminal: they change the
    // screen but are not the program's output.
    void emulate_foreign_output(std::string_view bytes) { screen_.feed(bytes); }

    // tcgetattr on the master side gives the settings of the terminal, also after the
    // program has ended.
    termios master_termios() const { return process_.master_termios(); }
    const termios& termios_at_start() const { return process_.termios_at_start(); }
    pid_t foreground_group() const { return process_.foreground_group(); }
    std::size_t unread_output() const { return process_.unread_output(); }

    // ---- The record of what the program sent ----------------------------------------------
    pid_t pid() const { return process_.pid(); }
    Clock::time_point started_at() const { return process_.started_at(); }
    // As UTF-8: on a terminal in another set, every byte as that set reads it.
    const std::string& raw_output() const { return raw_output_; }
    const std::vector<OutputChunk>& chunks() const { return chunks_; }
    // The time the last chunk arrived, i.e. when the screen last changed.
    Clock::time_point last_output_time() const;
    // The terminal's size along the output, for the hygiene check.
    const std::vector<SizeChange>& size_history() const { return size_history_; }
    std::vector<std::string> hygiene_violations() const;

  private:
    void record_output(std::string_view bytes);

    // The screen and the record come first: the program's output reaches them already while
    // the process is being launched.
    TerminalCharset charset_;
    PtyScreen screen_;
    std::string raw_output_;
    std::vector<OutputChunk> chunks_;
    std::vector<SizeChange> size_history_;
    PtyProcess process_;
};

}  // namespace harness
