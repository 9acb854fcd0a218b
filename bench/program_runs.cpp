#include "program_runs.h"

#include <time.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include "support/pty_utf8.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

using pass_script::PassScreen;
using pass_script::shows;

// Forks from several threads at once are safe, but one launch at a time keeps each child from
// holding another session's descriptors while it starts.
std::mutex launch_mutex;
// Timed typing, one key at a time and in turn: the latencies are not to measure each other,
// and the program's echoes and the bare round trips they are compared with take turns key by
// key, so that both see the same spells of a loaded machine.
class Turns {
  public:
    void take() {
        std::unique_lock<std::mutex> lock(mutex_);
        const unsigned long ticket = next_ticket_++;
        turn_changed_.wait(lock, [&] { return serving_ == ticket; });
    }
    void give() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++serving_;
        }
        turn_changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable turn_changed_;
    unsigned long next_ticket_ = 0;
    unsigned long serving_ = 0;
};

Turns typing_turns;

// One timed key, while no other session types.
class TypingTurn {
  public:
    TypingTurn() { typing_turns.take(); }
    ~TypingTurn() { typing_turns.give(); }
    TypingTurn(const TypingTurn&) = delete;
    TypingTurn& operator=(const TypingTurn&) = delete;
};

// The program did not do what the script waits for: a finding, not a fault of the bench.
struct ScriptFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::size_t wait_event(harness::PtySession& session, const std::function<bool()>& seen,
                       const std::string& what) {
    if (!session.wait_for(seen)) {
        throw ScriptFailure("gave up waiting for " + what +
                            (session.has_exited() ? " (the program had ended)" : ""));
    }
    if (session.chunks().empty()) throw ScriptFailure(what + " before any output");
    return session.chunks().size() - 1;
}

// A mark that only the program's clearing of the screen removes: written into the model of
// the terminal alone, before the program has sent anything, with the cursor put back.
bool mark_corner(harness::PtySession& session) {
    if (!session.raw_output().empty()) return false;
    session.emulate_foreign_output("\0337\033[25;80H#\0338");  // save, mark, restore
    return true;
}

std::unique_ptr<harness::PtySession> launch(const harness::LaunchOptions& options);

// `cat` in raw mode, which sends every key straight back: the floor of an echo.
std::unique_ptr<harness::PtySession> launch_bare_echo() {
    harness::LaunchOptions options;
    options.argv = {"/bin/cat"};
    options.configure_terminal = [](termios& settings) { cfmakeraw(&settings); };
    return launch(options);
}

double microseconds_since(const harness::PtySession& session, Clock::time_point sent) {
    return std::chrono::duration<double, std::micro>(session.chunks().back().when - sent).count();
}

// One key written to the bare echo until it comes back; false when it does not.
bool time_round_trip(harness::PtySession& bare, std::vector<double>& microseconds) {
    const std::size_t before = bare.raw_output().size();
    const auto sent = Clock::now();
    bare.send("x");
    if (!bare.wait_for([&] { return bare.raw_output().size() > before; }, 2s)) return false;
    microseconds.push_back(microseconds_since(bare, sent));
    return true;
}

// Typed and erased in turn at the height prompt, each key timed until its echo shows; with
// round_trips, each followed by a key through a bare echo, so that the two are compared key
// by key in the same spells of the machine.
void time_echoes(harness::PtySession& session, int keys, std::vector<double>& microseconds,
                 std::vector<double>* round_trips) {
    const auto bare = round_trips != nullptr ? launch_bare_echo() : nullptr;
    for (int i = 0; i < keys; ++i) {
        const TypingTurn turn;
        const bool typing = i % 2 == 0;
        const std::string expected = typing ? "5" : " ";
        const auto sent = Clock::now();
        session.send(typing ? "5" : "\x7f");
        const bool shown = session.wait_for(
            [&] {
                return shows(session, pass_script::height_entry_column, pass_script::height_row,
                             expected);
            },
            2s);
        if (!shown) throw ScriptFailure("no echo of key " + std::to_string(i + 1));
        microseconds.push_back(microseconds_since(session, sent));
        if (bare && !time_round_trip(*bare, *round_trips))
            throw std::runtime_error("cat sent nothing back");
    }
}

// A figure in KiB from the kernel's status of the process: "VmHWM:", the high-water mark of
// the resident set, or "VmRSS:", the resident set now.
std::optional<double> status_kib(pid_t pid, std::string_view field) {
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    std::FILE* status = std::fopen(path.c_str(), "r");
    if (status == nullptr) return std::nullopt;
    std::optional<double> kib;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::string_view(line).starts_with(field))
            kib = std::strtod(line + field.size(), nullptr);
    }
    std::fclose(status);
    return kib;
}

// The processor time of the process so far, to the nanosecond: /proc/<pid>/stat counts in
// clock ticks of 10 ms, longer than a whole pass takes.
std::optional<double> cpu_ms(pid_t pid) {
    clockid_t clock = 0;
    timespec used{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0)
        return std::nullopt;
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

void record_usage(pid_t pid, ProgramRun& run) {
    const auto resident = status_kib(pid, "VmRSS:");
    const auto cpu = cpu_ms(pid);
    if (resident && cpu) run.usage.push_back({*resident, *cpu});
}

PassTimeline run_pass(harness::PtySession& session, bool first, bool marked,
                      std::string_view answer, int echo_keys, ProgramRun& run,
                      bool paired_round_trips) {
    PassTimeline at{};
    const auto event = [&](PassEvent e, const std::function<bool()>& seen) {
        at[static_cast<std::size_t>(e)] = wait_event(session, seen, pass_script::describe(e));
    };
    const auto screen = [&](PassEvent e) {
        event(e, [&] { return pass_script::seen(session, e); });
    };
    // The first pass clears a screen that the bench marked; later ones the last pass's.
    event(PassEvent::cleared, [&] {
        if (!first) return pass_script::seen(session, PassEvent::cleared);
        return marked ? !shows(session, 80, 25, "#") : !session.raw_output().empty();
    });
    for (PassEvent e : {PassEvent::title, PassEvent::figure, PassEvent::label_h, PassEvent::label_v,
                        PassEvent::height_prompt})
        screen(e);
    if (echo_keys > 0) {
        time_echoes(session, echo_keys, run.echo_microseconds,
                    paired_round_trips ? &run.round_trip_microseconds : nullptr);
    }
    const std::string height(pass_script::scripted_height);
    session.send_parts({height.substr(0, 1), height.substr(1), "\r"}, 20ms);
    for (PassEvent e : {PassEvent::height_entered, PassEvent::velocity, PassEvent::dash_line,
                        PassEvent::repeat_prompt})
        screen(e);
    record_usage(session.pid(), run);
    if (answer == pass_script::last_pass) run.peak_kib = status_kib(session.pid(), "VmHWM:");
    session.send_parts({std::string(answer), "\r"}, 20ms);
    return at;
}

// A file of its own for each run, for what the probe, the exec stamp or callgrind write.
class TempFile {
  public:
    explicit TempFile(std::size_t size = 0) {
        char name[] = "/tmp/outflow-bench-XXXXXX";
        fd_ = mkstemp(name);
        if (fd_ < 0) throw std::runtime_error("mkstemp: " + std::string(std::strerror(errno)));
        path_ = name;
        if (ftruncate(fd_, static_cast<off_t>(size)) < 0) {
            throw std::runtime_error("ftruncate: " + std::string(std::strerror(errno)));
        }
    }
    ~TempFile() {
        close(fd_);
        unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }
    // The first bytes of the file as written, by whichever process wrote it.
    template <typename Value>
    std::optional<Value> read() const {
        Value value{};
        if (pread(fd_, &value, sizeof value, 0) != static_cast<ssize_t>(sizeof value))
            return std::nullopt;
        return value;
    }
    std::string text() const {
        std::string all;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t got = pread(fd_, buffer, sizeof buffer, at);
            if (got <= 0) return all;
            all.append(buffer, static_cast<std::size_t>(got));
            at += got;
        }
    }

  private:
    int fd_ = -1;
    std::string path_;
};

// The instructions callgrind counted, from its "totals:" line.
std::optional<double> callgrind_total(const TempFile& output) {
    const std::string text = output.text();
    const std::size_t at = text.find("\ntotals: ");
    if (at == std::string::npos) return std::nullopt;
    return std::strtod(text.c_str() + at + 9, nullptr);
}

std::unique_ptr<harness::PtySession> launch(const harness::LaunchOptions& options) {
    const std::lock_guard<std::mutex> lock(launch_mutex);
    return std::make_unique<harness::PtySession>(options);
}

void record_session(const harness::PtySession& session, ProgramRun& run) {
    run.output = session.raw_output();
    run.chunks = session.chunks();
    run.started = session.started_at();
}

}  // namespace

ProgramRun run_program(const RunPlan& plan) {
    ProgramRun run;
    try {
        std::optional<TempFile> probe_file;
        std::optional<TempFile> callgrind_file;
        harness::LaunchOptions options;
        options.argv = {plan.binary};
        options.columns = plan.columns;
        options.rows = plan.rows;
        if (plan.probe) {
            probe_file.emplace(probe::counters_file_size);
            options.environment.push_back(std::string("LD_PRELOAD=") + OUTFLOW_BENCH_PROBE);
            options.environment.push_back(std::string(probe::counters_variable) + "=" +
                                          probe_file->path());
        }
        if (plan.callgrind) {
            callgrind_file.emplace();
            options.argv = {OUTFLOW_VALGRIND, "--tool=callgrind", "-q",
                            "--callgrind-out-file=" + callgrind_file->path(), plan.binary};
        }
        auto session = launch(options);
        const bool marked = mark_corner(*session);
        try {
            for (int pass = 1; pass <= plan.passes; ++pass) {
                const bool last = pass == plan.passes;
                const std::string_view answer =
                    last ? pass_script::last_pass : pass_script::another_pass;
                run.passes.push_back(run_pass(*session, pass == 1, marked, answer,
                                              pass == 1 ? plan.echo_keys : 0, run,
                                              plan.paired_round_trips));
            }
            run.exit = session->wait_exit();
            if (!run.exit) throw ScriptFailure("the program did not end after the answer 2");
        } catch (const ScriptFailure& failure) {
            run.failure = failure.what();
        }
        record_session(*session, run);
        if (probe_file && run.exit) {
            run.counters = probe_file->read<probe::Counters>();
            if (!run.counters) throw std::runtime_error("reading the probe's counters");
        }
        if (callgrind_file && run.exit) {
            run.instructions = callgrind_total(*callgrind_file);
            if (!run.instructions) throw std::runtime_error("no totals from callgrind");
        }
    } catch (const std::exception& error) {
        run.failure = std::string("harness: ") + error.what();
        run.harness_broken = true;
    }
    return run;
}

namespace {

// From the exec to the chunk after which `arrived` holds; the session ends with the run.
ReferenceRun time_start_up(std::vector<std::string> argv, bool mark,
                           const std::function<bool(const harness::PtySession&)>& arrived) {
    ReferenceRun run;
    try {
        const TempFile stamp;
        harness::LaunchOptions options;
        options.argv = {OUTFLOW_EXEC_STAMP, stamp.path()};
        options.argv.insert(options.argv.end(), argv.begin(), argv.end());
        auto session = launch(options);
        const bool marked = mark && mark_corner(*session);
        if (mark && !marked) {
            run.failure = "output before the screen could be marked";
            return run;
        }
        if (!session->wait_for([&] { return arrived(*session); })) {
            run.failure = "gave up waiting for the first output";
            return run;
        }
        const auto nanoseconds = stamp.read<std::int64_t>();
        if (!nanoseconds) {
            run.failure = "harness: no exec time stamp";
            run.harness_broken = true;
            return run;
        }
        const Clock::time_point exec{std::chrono::nanoseconds(*nanoseconds)};
        const auto elapsed = session->chunks().back().when - exec;
        run.values.push_back(std::chrono::duration<double, std::milli>(elapsed).count());
    } catch (const std::exception& error) {
        run.failure = std::string("harness: ") + error.what();
        run.harness_broken = true;
    }
    return run;
}

}  // namespace

ReferenceRun program_start_up() {
    return time_start_up({OUTFLOW_BINARY}, true, [](const harness::PtySession& session) {
        return !shows(session, 80, 25, "#");
    });
}

namespace {

bool any_output(const harness::PtySession& session) {
    return !session.raw_output().empty();
}

}  // namespace

ReferenceRun echo_start_up() {
    return time_start_up({"/bin/echo", "x"}, false, any_output);
}

ReferenceRun tty_byte_start_up() {
    return time_start_up({OUTFLOW_TTY_BYTE}, false, any_output);
}

}  // namespace bench
