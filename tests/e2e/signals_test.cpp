// The terminal's life cycle from outside: ending signals, the terminal going away, suspend
// and resume, and the tty's own quit and suspend keys typed.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <mutex>

#include "e2e/e2e_steps.h"
#include "support/output_hygiene.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

enum class Phase { reading, pausing };

struct EndingSignalCase {
    int signal;
    const char* name;
    Phase phase;
};

// Brings the program to the phase: reading the height with "12" typed, or pausing before the
// figure.
testing::AssertionResult reach(PtySession& session, Phase phase) {
    if (phase == Phase::pausing) return wait_for_title(session);
    if (auto waited = wait_for_height_prompt(session); !waited) return waited;
    session.send("12");
    return wait_for_text(session, height_entry_column, 5, "12");
}

TEST(Signals, TermHupAndQuitEndAtOnceWith255AndDrawNothingMore) {
    const std::vector<EndingSignalCase> cases = {
        {SIGTERM, "SIGTERM", Phase::reading}, {SIGTERM, "SIGTERM", Phase::pausing},
        {SIGHUP, "SIGHUP", Phase::reading},   {SIGHUP, "SIGHUP", Phase::pausing},
        {SIGQUIT, "SIGQUIT", Phase::reading}, {SIGQUIT, "SIGQUIT", Phase::pausing},
    };
    run_concurrently(cases, [](const EndingSignalCase& c) {
        SCOPED_TRACE(std::string(c.name) +
                     (c.phase == Phase::reading ? " while reading" : " while pausing"));
        PtySession session;
        ASSERT_TRUE(reach(session, c.phase));
        harness::ScreenImage before = session.snapshot();
        const std::size_t sent_before = session.raw_output().size();
        const auto signalled = Clock::now();
        session.send_signal(c.signal);
        expect_end(session, 255);
        // At once: well before the second's pause would have ended.
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - signalled).count(), 0.5);
        harness::ScreenImage after = session.snapshot();
        after.cursor = before.cursor;  // the cursor may be placed by the restore
        const std::vector<std::string> differences = harness::compare_screens(before, after);
        EXPECT_TRUE(differences.empty())
            << "the screen changed after the signal, first: " << differences.front();
        EXPECT_EQ(harness::visible_text(session.raw_output().substr(sent_before)), "");
    });
}

TEST(Signals, TerminalGoingAwayMidLineEndsTheProgramWithoutSpinning) {
    PtySession session;
    ASSERT_TRUE(reach(session, Phase::reading));
    session.close_master();
    const auto end = session.wait_exit(5s);
    ASSERT_TRUE(end.has_value()) << "the program is still running after its terminal went away";
    EXPECT_TRUE(end->exited_normally()) << "ended by signal " << end->signal();
    EXPECT_EQ(end->exit_status(), 255);
    EXPECT_LT(end->cpu_seconds(), 0.5) << "processor time of the whole run";
    expect_clean_output(session);
}

struct StopCase {
    int signal;
    const char* name;
    // SIGTSTP can be caught, so the program gives the terminal back before it stops;
    // SIGSTOP cannot.
    bool terminal_given_back_while_stopped;
};

TEST(Signals, SuspendedAndContinuedTheScreenComesBackAndTypingGoesOn) {
    const std::vector<StopCase> cases = {{SIGTSTP, "SIGTSTP", true}, {SIGSTOP, "SIGSTOP", false}};
    run_concurrently(cases, [](const StopCase& c) {
        SCOPED_TRACE(c.name);
        PtySession session;
        ASSERT_TRUE(reach(session, Phase::reading));
        const termios raw_mode = session.master_termios();
        const harness::ScreenImage before = session.snapshot();
        session.send_signal(c.signal);
        ASSERT_TRUE(session.wait_stopped()) << "the program did not stop";
        if (c.terminal_given_back_while_stopped) {
            EXPECT_EQ(
                harness::termios_differences(session.termios_at_start(), session.master_termios()),
                "")
                << "while stopped the terminal is not in the user's mode";
        }
        // The shell writes on the screen while the program is stopped.
        session.emulate_foreign_output("\x1b[0m\x1b[2J\x1b[H[1]+  Stopped    outflow\r\n$ fg\r\n");
        session.send_signal(SIGCONT);
        ASSERT_TRUE(session.wait_continued());
        const bool back = session.wait_for([&] {
            return harness::compare_screens(before, session.snapshot(), harness::CellMatch::as_seen)
                       .empty() &&
                   harness::termios_differences(raw_mode, session.master_termios()).empty();
        });
        if (!back) {
            const auto differences =
                harness::compare_screens(before, session.snapshot(), harness::CellMatch::as_seen);
            ADD_FAILURE() << "after continuing, the screen (" << differences.size()
                          << " differences, first: "
                          << (differences.empty() ? "none" : differences.front())
                          << ") or the terminal's mode ("
                          << harness::termios_differences(raw_mode, session.master_termios())
                          << ") did not come back";
        }
        session.send("3");
        ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, "123"));
        EXPECT_EQ(session.text_at(height_entry_column, 5, 5), "123  ");
        EXPECT_EQ(session.cursor(), (ScreenPosition{20, 5}));
        session.send(ctrl_c);
        expect_end(session, 255);
    });
}

// A program that leads a session of its own (setsid, a terminal window's or a multiplexer
// pane's command) is in a group that no shell controls, and the kernel discards the stop a
// suspend asks for: no stop came, so the terminal stays the program's, raw, and every key
// typed afterwards is the program's key. The resize that follows the suspend shows, by its
// repaint, that the suspend has been acted on.
TEST(Signals, ASuspendThatCannotStopKeepsTheTerminalRawAndItsKeys) {
    LaunchOptions options;
    options.in_leaders_group = true;
    PtySession session(options);
    ASSERT_TRUE(reach(session, Phase::reading));
    const termios raw_mode = session.master_termios();
    session.send_signal(SIGTSTP);
    session.emulate_foreign_output("\x1b[0m\x1b[2J\x1b[H");
    session.resize(90, 30);
    ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, "12"));
    EXPECT_FALSE(session.is_stopped());
    EXPECT_EQ(harness::termios_differences(raw_mode, session.master_termios()), "")
        << "the terminal was given back for a stop that never came";
    session.send("3");
    ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, "123"));
    session.send(std::string(enter));
    ASSERT_TRUE(wait_for_repeat_prompt(session));
    session.send("2\r");
    expect_end(session, 0);
}

// The program in a group whose parent, which made the group and gave it the terminal, has
// gone: a group that no shell controls, as after the shell that started a job has died,
// although the program does not lead its session. Made here without the harness, whose
// session leader must stay the program's parent.
class OrphanedGroup {
  public:
    OrphanedGroup() {
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 25;
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return;
        leader_ = fork();
        if (leader_ == 0) lead(ends[1]);
        close(ends[1]);
        if (read(ends[0], &program_, sizeof program_) != sizeof program_) program_ = -1;
        close(ends[0]);
        fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~OrphanedGroup() {
        if (program_ > 0) kill(program_, SIGKILL);
        if (leader_ > 0) {
            kill(leader_, SIGKILL);
            waitpid(leader_, nullptr, 0);
        }
        close(master_);
        close(slave_);
    }
    OrphanedGroup(const OrphanedGroup&) = delete;
    OrphanedGroup& operator=(const OrphanedGroup&) = delete;

    pid_t program() const { return program_; }
    const std::string& output() const { return output_; }
    termios settings() const {
        termios now{};
        tcgetattr(master_, &now);
        return now;
    }
    void send(std::string_view bytes) const {
        [[maybe_unused]] const ssize_t sent = write(master_, bytes.data(), bytes.size());
    }
    void resize(int columns) const {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = 25;
        ioctl(master_, TIOCSWINSZ, &size);
    }
    // Reads until `text` has come after `from` in the output, or the deadline.
    bool wait_for(std::string_view text, std::size_t from = 0) {
        const auto deadline = Clock::now() + harness::default_deadline;
        while (output_.find(text, from) == std::string::npos && Clock::now() < deadline) {
            pollfd ready{master_, POLLIN, 0};
            if (poll(&ready, 1, 50) <= 0) continue;
            char buffer[4096];
            const ssize_t count = read(master_, buffer, sizeof buffer);
            if (count > 0) output_.append(buffer, static_cast<std::size_t>(count));
        }
        return output_.find(text, from) != std::string::npos;
    }

  private:
    // The session's leader makes the program's group, gives it the terminal, and lets the
    // group's only other member, the program's parent, end at once.
    [[noreturn]] void lead(int report) {
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        const pid_t parent = fork();
        if (parent == 0) {
            setpgid(0, 0);
            signal(SIGTTOU, SIG_IGN);
            tcsetpgrp(slave_, getpid());
            signal(SIGTTOU, SIG_DFL);
            const pid_t program = fork();
            if (program == 0) {
                for (int descriptor = 0; descriptor < 3; ++descriptor)
                    dup2(slave_, descriptor);
                char* const argv[] = {const_cast<char*>(OUTFLOW_BINARY), nullptr};
                char* const environment[] = {const_cast<char*>("TERM=xterm-256color"),
                                             const_cast<char*>("LANG=C.UTF-8"), nullptr};
                execve(OUTFLOW_BINARY, argv, environment);
                _exit(127);
            }
            [[maybe_unused]] const ssize_t sent = write(report, &program, sizeof program);
            _exit(0);
        }
        waitpid(parent, nullptr, 0);
        for (;;)
            pause();
    }

    int master_ = -1;
    int slave_ = -1;
    pid_t leader_ = -1;
    pid_t program_ = -1;
    std::string output_;
};

// There the stop is discarded too, and the program finds that it did not stop: it takes the
// terminal again at once, repainted, and the keys typed afterwards are its keys.
TEST(Signals, ASuspendInAGroupWhoseParentHasGoneTakesTheTerminalBackAtOnce) {
    OrphanedGroup group;
    ASSERT_GT(group.program(), 0);
    ASSERT_TRUE(group.wait_for(pass_script::height_prompt));
    const termios raw_mode = group.settings();
    kill(group.program(), SIGTSTP);
    // The resize after the suspend repaints only a terminal the program holds.
    const std::size_t before = group.output().size();
    group.resize(90);
    ASSERT_TRUE(group.wait_for(pass_script::height_prompt, before))
        << "no repaint: the program has not taken the terminal back";
    EXPECT_EQ(harness::termios_differences(raw_mode, group.settings()), "");
    group.send("10\r");
    EXPECT_TRUE(group.wait_for("14.01"));
}

TEST(Signals, CtrlZAndCtrlBackslashTypedAreIgnoredKeys) {
    PtySession session;
    ASSERT_TRUE(wait_for_height_prompt(session));
    session.send("1");
    ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, "1"));
    session.send("\x1a");
    session.send("\x1c");
    session.send("2");
    ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, "12"));
    EXPECT_FALSE(session.is_stopped());
    EXPECT_EQ(session.text_at(height_entry_column, 5, 3), "12 ");
    EXPECT_EQ(session.cursor(), (ScreenPosition{19, 5}));
    session.send(ctrl_c);
    expect_end(session, 255);
    EXPECT_TRUE(shows(session, height_entry_column, 5, "12^C"));
}

// ---- Every signal whose default action ends the process -------------------------------

#if defined(__SANITIZE_ADDRESS__)
#define OUTFLOW_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OUTFLOW_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef OUTFLOW_UNDER_ADDRESS_SANITIZER
// The program is built with the same flags as the tests.
constexpr bool under_address_sanitizer = true;
#else
constexpr bool under_address_sanitizer = false;
#endif

enum class End {
    // Exit status 255 with nothing more drawn: the end at once of TERM, HUP and QUIT.
    at_once,
    // Ended by the signal itself, as its default action says.
    by_the_signal,
    // AddressSanitizer's own handler of SEGV, BUS and FPE, put back and reached: its report,
    // then exit status 1.
    by_the_sanitizer,
};

struct TerminatingSignal {
    int signal;
    std::string name;
    End end;
};

// What a crash signal ends in: the sanitizer, where it has a handler of its own for it.
End crash_end(int signal) {
    const bool sanitizer_handles = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE;
    return under_address_sanitizer && sanitizer_handles ? End::by_the_sanitizer
                                                        : End::by_the_signal;
}

// The C library's name for a signal, "RTMIN+n" for a real-time one.
std::string signal_name(int signal) {
    if (signal >= SIGRTMIN && signal <= SIGRTMAX)
        return "RTMIN+" + std::to_string(signal - SIGRTMIN);
    const char* name = sigabbrev_np(signal);
    return name != nullptr ? name : std::to_string(signal);
}

std::vector<TerminatingSignal> standard_terminating_signals() {
    std::vector<TerminatingSignal> signals = {
        {SIGTERM, "TERM", End::at_once},           {SIGHUP, "HUP", End::at_once},
        {SIGQUIT, "QUIT", End::at_once},           {SIGUSR1, "USR1", End::by_the_signal},
        {SIGUSR2, "USR2", End::by_the_signal},     {SIGALRM, "ALRM", End::by_the_signal},
        {SIGVTALRM, "VTALRM", End::by_the_signal}, {SIGPROF, "PROF", End::by_the_signal},
        {SIGXCPU, "XCPU", End::by_the_signal},     {SIGXFSZ, "XFSZ", End::by_the_signal},
        {SIGPWR, "PWR", End::by_the_signal},       {SIGSTKFLT, "STKFLT", End::by_the_signal},
        {SIGPIPE, "PIPE", End::by_the_signal},     {SIGSYS, "SYS", End::by_the_signal},
        {SIGIO, "IO", End::by_the_signal},         {SIGTRAP, "TRAP", End::by_the_signal},
    };
    for (const auto& [signal, name] : std::vector<std::pair<int, std::string>>{{SIGSEGV, "SEGV"},
                                                                               {SIGBUS, "BUS"},
                                                                               {SIGFPE, "FPE"},
                                                                               {SIGILL, "ILL"},
                                                                               {SIGABRT, "ABRT"}})
        signals.push_back({signal, name, crash_end(signal)});
    return signals;
}

std::vector<TerminatingSignal> real_time_signals() {
    std::vector<TerminatingSignal> signals;
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        signals.push_back({signal, signal_name(signal), End::by_the_signal});
    return signals;
}

// A crash the test provokes leaves no core file behind.
void forbid_core_dump(pid_t pid) {
    const rlimit none{0, 0};
    prlimit(pid, RLIMIT_CORE, &none, nullptr);
}

// Text that another program writes next shows in the terminal's default colours: the pen
// was given back.
bool pen_given_back(PtySession& session) {
    const ScreenPosition at = session.cursor();
    session.emulate_foreign_output("X");
    const CellInfo cell = session.cell(at.column, at.row);
    return cell.ch == U'X' && cell.fg_default && cell.bg_default;
}

std::string end_seen(const harness::ExitInfo& end) {
    if (end.exited_normally()) return "exit status " + std::to_string(end.exit_status());
    return "ended by signal " + std::to_string(end.signal()) + " (" + signal_name(end.signal()) +
           ")";
}

// The row of the table of what each signal did, as the test saw it.
std::string table_row(const harness::ExitInfo& end, bool settings_restored, bool sanitizer_report) {
    return end_seen(end) + (sanitizer_report ? ", with AddressSanitizer's report" : "") +
           "; settings restored: " + (settings_restored ? "yes" : "no");
}

void expect_end_of(const TerminatingSignal& c, const harness::ExitInfo& end,
                   const std::string& output_after) {
    const bool sanitizer_report = output_after.find("AddressSanitizer") != std::string::npos;
    switch (c.end) {
        case End::at_once:
            EXPECT_EQ(end_seen(end), "exit status 255");
            EXPECT_EQ(harness::visible_text(output_after), "") << "drawn after the signal";
            break;
        case End::by_the_signal:
            EXPECT_EQ(end_seen(end), end_seen(harness::ExitInfo{c.signal, {}}));
            EXPECT_FALSE(sanitizer_report);
            break;
        case End::by_the_sanitizer:
            EXPECT_EQ(end_seen(end), "exit status 1");
            EXPECT_TRUE(sanitizer_report) << "the sanitizer's handler did not report the signal";
            break;
    }
}

void check_terminating_signals(const std::vector<TerminatingSignal>& cases) {
    std::mutex table_lock;
    std::vector<std::pair<int, std::string>> table;
    run_concurrently(cases, [&](const TerminatingSignal& c) {
        SCOPED_TRACE("SIG" + c.name);
        PtySession session;
        ASSERT_TRUE(reach(session, Phase::reading));
        forbid_core_dump(session.pid());
        const std::size_t sent_before = session.raw_output().size();
        session.send_signal(c.signal);
        const std::optional<harness::ExitInfo> end = session.wait_exit();
        ASSERT_TRUE(end.has_value()) << "still running after the signal; the screen:\n"
                                     << session.screen_dump();
        const std::string output_after = session.raw_output().substr(sent_before);
        expect_end_of(c, *end, output_after);
        const std::string differences =
            harness::termios_differences(session.termios_at_start(), session.master_termios());
        EXPECT_EQ(differences, "") << "the terminal's settings are not given back";
        EXPECT_TRUE(session.cursor_visible()) << "the cursor is left hidden";
        EXPECT_TRUE(pen_given_back(session)) << "the pen is left in the program's colours";
        const std::lock_guard<std::mutex> hold(table_lock);
        table.emplace_back(c.signal,
                           table_row(*end, differences.empty(),
                                     output_after.find("AddressSanitizer") != std::string::npos));
    });
    std::sort(table.begin(), table.end());
    for (const auto& [signal, row] : table)
        testing::Test::RecordProperty("SIG" + signal_name(signal), row);
}

TEST(Signals, EveryStandardTerminatingSignalGivesTheTerminalBackAndEndsAsItSays) {
    check_terminating_signals(standard_terminating_signals());
}

TEST(Signals, EveryRealTimeSignalGivesTheTerminalBackAndEndsTheProcessByItself) {
    check_terminating_signals(real_time_signals());
}

// As nohup or a shell's background job without job control leaves them: the program goes
// on as if nothing had been sent.
TEST(Signals, SignalsIgnoredAtStartStayIgnored) {
    const std::vector<TerminatingSignal> cases = {
        {SIGHUP, "HUP", End::at_once},           {SIGTERM, "TERM", End::at_once},
        {SIGUSR1, "USR1", End::by_the_signal},   {SIGPIPE, "PIPE", End::by_the_signal},
        {SIGRTMIN, "RTMIN", End::by_the_signal},
    };
    run_concurrently(cases, [](const TerminatingSignal& c) {
        SCOPED_TRACE("SIG" + c.name + " ignored at start");
        LaunchOptions options;
        options.argv = {"/bin/sh", "-c", "trap '' " + std::to_string(c.signal) + "; exec \"$0\"",
                        OUTFLOW_BINARY};
        PtySession session(options);
        ASSERT_TRUE(reach(session, Phase::reading));
        session.send_signal(c.signal);
        session.send("3");
        ASSERT_TRUE(wait_for_text(session, height_entry_column, 5, "123"));
        session.send(ctrl_c);
        expect_end(session, 255);
    });
}

// The process sleeps in the kernel inside a write: the terminal takes no more of what it
// sends.
bool blocked_in_write(pid_t pid) {
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    call >> number;
    return number == SYS_write;
}

// A terminal that stops reading while the program repaints (a window scrolled back, a
// terminal on a slow line): every resize repaints the whole window, until a repaint's write
// waits for room that never comes. An ending signal then finds the write blocked; the
// settings come back at once, and the leave sequence still reaches the terminal, after the
// part of the repaint that was already on its way. Whether a leave sequence written into the
// full queue is lost depends on how the kernel happens to have parcelled the queue, so each
// signal is tried three times.
TEST(Signals, AnEndingSignalDuringABlockedRepaintStillResetsTheTerminal) {
    const EndingSignalCase signals[] = {
        {SIGTERM, "SIGTERM", Phase::reading},
        {SIGHUP, "SIGHUP", Phase::reading},
        {SIGQUIT, "SIGQUIT", Phase::reading},
    };
    std::vector<EndingSignalCase> cases;
    for (const EndingSignalCase& c : signals)
        cases.insert(cases.end(), 3, c);
    run_concurrently(cases, [](const EndingSignalCase& c) {
        SCOPED_TRACE(c.name);
        LaunchOptions options;
        options.columns = 256;
        options.rows = 256;
        PtySession session(options);
        ASSERT_TRUE(reach(session, c.phase));
        const auto deadline = Clock::now() + harness::default_deadline;
        for (int size = 0; !blocked_in_write(session.pid()) && Clock::now() < deadline; ++size) {
            session.resize_unread(255 + size % 2, 256);
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_TRUE(blocked_in_write(session.pid())) << "the repaints never filled the terminal";
        session.send_signal(c.signal);
        expect_end(session, 255);
        const std::string_view leave = "\x1b[m\x1b[?25h";
        const std::string& output = session.raw_output();
        EXPECT_TRUE(output.size() >= leave.size() &&
                    output.compare(output.size() - leave.size(), leave.size(), leave) == 0)
            << "the output does not end with the leave sequence";
        EXPECT_TRUE(pen_given_back(session)) << "the pen is left in the program's colours";
    });
}

// ---- Keys typed while the program ends --------------------------------------------------

struct KeyDuringTheEnd {
    const char* name;
    std::string_view key;
    // Whether the report must stand on the screen afterwards. A quit or suspend key, with the
    // terminal's own settings back, throws away the output not yet shown, as those settings
    // ask (no NOFLSH), and the report with it if it came late enough.
    bool report_kept;
};

// A paste still arriving while the program ends with its report: once the terminal's own
// settings are back, its signal keys and flow control work again, and none of them may
// change how the program ends or hold the report. Each key is sent again and again from
// the Enter that ends the program until it has ended, on several programs at once. (Ctrl-C
// is the break key until then, and would end the program before the report.)
TEST(Signals, KeysTypedDuringTheEndNeitherChangeItNorHoldTheReport) {
    const KeyDuringTheEnd keys[] = {
        {"Ctrl-\\ (quit)", "\x1c", false},
        {"Ctrl-Z (suspend)", "\x1a", false},
        {"Ctrl-S (stop the output)", "\x13", true},
    };
    constexpr int runs_per_key = 6;
    std::vector<KeyDuringTheEnd> cases;
    for (const KeyDuringTheEnd& key : keys)
        cases.insert(cases.end(), runs_per_key, key);
    run_concurrently(cases, [](const KeyDuringTheEnd& c) {
        SCOPED_TRACE(c.name);
        PtySession session;
        ASSERT_TRUE(wait_for_height_prompt(session));
        session.send(std::string("abc") + std::string(enter));
        // As fast as a paste comes: the end, from the Enter on, takes about a millisecond.
        const auto deadline = Clock::now() + 3s;
        while (!session.has_exited() && !session.is_stopped() && Clock::now() < deadline) {
            for (int typed = 0; typed < 50; ++typed) {
                session.send(c.key);
                std::this_thread::sleep_for(20us);
            }
            session.pump_for(1us);
        }
        const std::optional<harness::ExitInfo> end = session.wait_exit(3s);
        ASSERT_TRUE(end.has_value())
            << c.name << ": " << (session.is_stopped() ? "stopped" : "still running")
            << " after the end began; the screen:\n"
            << session.screen_dump();
        EXPECT_EQ(end_seen(*end), "exit status 106") << c.name;
        if (c.report_kept) {
            EXPECT_TRUE(shows(session, 1, 6, report_line(106, error_sites::height_read_check)))
                << session.screen_dump();
        }
        expect_settings_restored(session);
    });
}

// A pipe that is full and whose writing end blocks: a write to it waits until the test
// reads. Both ends are closed with the test.
struct FullPipe {
    int read_end = -1;
    int write_end = -1;
    FullPipe() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
        read_end = ends[0];
        write_end = ends[1];
        const std::string block(4096, 'f');
        for (std::size_t size = block.size(); size > 0; size /= 2) {
            while (write(write_end, block.data(), size) > 0) {
            }
        }
        fcntl(write_end, F_SETFL, 0);
    }
    ~FullPipe() {
        close(read_end);
        close(write_end);
    }
    FullPipe(const FullPipe&) = delete;
    FullPipe& operator=(const FullPipe&) = delete;
    void drain() const {
        char buffer[4096];
        while (read(read_end, buffer, sizeof buffer) > 0) {
        }
    }
};

// Once the user's settings are back, a key that signals throws away what the terminal has not
// read yet (those settings have no NOFLSH), the leave sequence with it. Here the terminal
// reads nothing from before the end until the program has gone, its own side full of
// repaints, so that the end's bytes wait in the kernel's queue, which the key empties; and
// the program is still there after its settings went back, its end note (a window smaller
// than the picture) waiting on a full standard error. It sends the leave sequence again.
struct SignallingKey {
    const char* name;
    std::string_view key;
    int signal;
};

// The process-wide pending signals, as /proc shows them.
bool signal_waiting(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("ShdPnd:", 0) != 0) continue;
        const unsigned long long pending = std::stoull(line.substr(7), nullptr, 16);
        return (pending >> (signal - 1) & 1) != 0;
    }
    return false;
}

TEST(Signals, AKeyThatThrowsTheEndsOutputAwayStillLeavesThePenReset) {
    const std::vector<SignallingKey> keys = {
        {"Ctrl-C (interrupt)", "\x03", SIGINT},
        {"Ctrl-\\ (quit)", "\x1c", SIGQUIT},
        {"Ctrl-Z (suspend)", "\x1a", SIGTSTP},
    };
    run_concurrently(keys, [](const SignallingKey& c) {
        SCOPED_TRACE(c.name);
        const FullPipe error;
        ASSERT_GE(error.write_end, 0);
        LaunchOptions options;
        options.columns = 70;
        options.rows = 20;
        options.stderr_descriptor = error.write_end;
        PtySession session(options);
        ASSERT_TRUE(wait_for_height_prompt(session));
        const auto deadline = Clock::now() + harness::default_deadline;
        // Repaints until one more leaves the terminal's side as full as it was.
        std::size_t unread = 0;
        for (int size = 0; Clock::now() < deadline; ++size) {
            session.resize_unread(70 + size % 2, 20);
            std::this_thread::sleep_for(20ms);
            const std::size_t now = session.unread_output();
            if (now == unread && now > 0) break;
            unread = now;
        }
        session.send(std::string("abc") + std::string(enter));
        while (!harness::termios_differences(session.termios_at_start(), session.master_termios())
                    .empty() &&
               Clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        session.send(c.key);
        // The terminal hands a key to the program's side on its own time: the end note is let
        // through only once the key's signal waits, held, for the program.
        while (!signal_waiting(session.pid(), c.signal) && Clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        // Ended and reaped by the session leader, its output still unread.
        while (kill(session.pid(), 0) == 0 && Clock::now() < deadline) {
            error.drain();
            std::this_thread::sleep_for(1ms);
        }
        const std::optional<harness::ExitInfo> end = session.wait_exit();
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end_seen(*end), "exit status 106");
        expect_settings_restored(session);
        EXPECT_TRUE(session.cursor_visible()) << "the cursor is left hidden";
        EXPECT_TRUE(pen_given_back(session)) << "the pen is left in the program's colours";
    });
}

}  // namespace
}  // namespace e2e
