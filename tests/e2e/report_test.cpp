// The run-time error report on a standard output that cannot take it: the report is given
// up, and the process still ends with the error's own status, never by the signal that the
// failed write raises (SIGPIPE for a pipe with no reader, SIGXFSZ for a file at its limit).

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "e2e/e2e_steps.h"
#include "support/file_content.h"

namespace e2e {
namespace {

enum class Output {
    // A pipe that the test reads: the report arrives whole.
    read_pipe,
    // A pipe whose reader has gone before the report: EPIPE and SIGPIPE.
    closed_pipe,
    // A pipe filled to the brim that nobody reads, its write end not blocking: EAGAIN.
    full_pipe,
    // A device that is always full: ENOSPC.
    dev_full,
    // A file at the process's size limit: EFBIG and SIGXFSZ.
    file_at_size_limit,
};

struct ReportCase {
    const char* name;
    Output output;
};

// The test's two ends of a pipe, closed once the test is done with them.
struct Pipe {
    int read_end = -1;
    int write_end = -1;

    explicit Pipe(int flags) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC | flags) == 0) {
            read_end = ends[0];
            write_end = ends[1];
        }
    }
    ~Pipe() {
        close_read_end();
        if (write_end >= 0) close(write_end);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    void close_read_end() {
        if (read_end >= 0) close(read_end);
        read_end = -1;
    }
    // Writes until the pipe takes no more; the count written.
    std::size_t fill() {
        const std::string block(4096, 'f');
        std::size_t filled = 0;
        for (;;) {
            const ssize_t n = write(write_end, block.data(), block.size());
            if (n > 0) {
                filled += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            return filled;
        }
    }
    // Everything the pipe holds; the read end must not block.
    std::string drain() const {
        std::string held;
        char buffer[4096];
        ssize_t n;
        while ((n = read(read_end, buffer, sizeof buffer)) > 0)
            held.append(buffer, static_cast<std::size_t>(n));
        return held;
    }
};

TEST(Report, OnAnOutputThatTakesNothingIsGivenUpAndTheStatusStaysTheErrorsCode) {
    const std::vector<ReportCase> cases = {
        {"a pipe that is read", Output::read_pipe},
        {"a closed pipe", Output::closed_pipe},
        {"a full pipe", Output::full_pipe},
        {"/dev/full", Output::dev_full},
        {"a file at the size limit", Output::file_at_size_limit},
    };
    const std::string report = report_line(106, error_sites::height_read_check) + "\r\n";
    run_concurrently(cases, [&](const ReportCase& c) {
        SCOPED_TRACE(c.name);
        const bool through_pipe = c.output == Output::read_pipe ||
                                  c.output == Output::closed_pipe || c.output == Output::full_pipe;
        Pipe pipe(c.output == Output::full_pipe || c.output == Output::read_pipe ? O_NONBLOCK : 0);
        ASSERT_GE(pipe.write_end, 0) << "pipe2: " << std::strerror(errno);
        const std::size_t filled = c.output == Output::full_pipe ? pipe.fill() : 0;
        const std::string file_path = "/tmp/outflow_e2e_report_" + std::to_string(getpid()) + "_" +
                                      std::to_string(static_cast<int>(c.output));
        LaunchOptions options;
        if (through_pipe) options.stdout_descriptor = pipe.write_end;
        if (c.output == Output::dev_full) options.stdout_path = "/dev/full";
        if (c.output == Output::file_at_size_limit) options.stdout_path = file_path;
        PtySession session(options);
        if (c.output == Output::closed_pipe) pipe.close_read_end();
        if (c.output == Output::file_at_size_limit) {
            const rlimit nothing_more{0, RLIM_INFINITY};
            ASSERT_EQ(prlimit(session.pid(), RLIMIT_FSIZE, &nothing_more, nullptr), 0);
        }
        ASSERT_TRUE(wait_for_height_prompt(session));
        session.send("x\r");
        expect_end(session, 106);
        // The report goes to standard output only, never to the terminal.
        EXPECT_EQ(harness::visible_text(session.raw_output()).find("Runtime"), std::string::npos);
        switch (c.output) {
            case Output::read_pipe:
                EXPECT_EQ(pipe.drain(), report);
                break;
            case Output::full_pipe:
                EXPECT_EQ(pipe.drain(), std::string(filled, 'f'));
                break;
            case Output::file_at_size_limit:
                EXPECT_EQ(file_content(file_path), "");
                std::remove(file_path.c_str());
                break;
            case Output::closed_pipe:
            case Output::dev_full:
                break;
        }
    });
}

// A report to the terminal itself goes out while the settings are still the program's, so
// that no key typed meanwhile can hold it: it reaches the terminal as written, where the
// user's settings (ONLCR) would have sent its line feed as CR LF.
TEST(Report, OnTheTerminalGoesOutUnderTheProgramsOwnSettings) {
    PtySession session;
    ASSERT_TRUE(wait_for_height_prompt(session));
    session.send("x\r");
    expect_end(session, 106);
    const std::string report = report_line(106, error_sites::height_read_check);
    const std::string& output = session.raw_output();
    const std::size_t at = output.find(report);
    ASSERT_NE(at, std::string::npos) << "no report on the terminal";
    EXPECT_EQ(output.substr(at + report.size(), 2), "\r\n")
        << "the report went out under the user's settings";
}

// A report to a pipe whose reader reads nothing waits in its write. The keys typed meanwhile
// cannot disturb a report that does not go to the terminal, so the terminal's own settings
// are back before it, and the break key ends the wait as it ends the program anywhere else:
// status 255, the terminal as it was. (A report to the terminal itself goes out while the
// settings are still the program's: see the keys typed during the end in signals_test.)
TEST(Report, WaitingOnAPipeNobodyReadsTheTerminalIsBackAndTheBreakKeyEndsIt) {
    Pipe pipe(O_NONBLOCK);
    ASSERT_GE(pipe.write_end, 0) << "pipe2: " << std::strerror(errno);
    const std::size_t filled = pipe.fill();
    ASSERT_EQ(fcntl(pipe.write_end, F_SETFL, 0), 0);
    LaunchOptions options;
    options.stdout_descriptor = pipe.write_end;
    PtySession session(options);
    ASSERT_TRUE(wait_for_height_prompt(session));
    session.send("x\r");
    ASSERT_TRUE(wait_until(
        session,
        [&] {
            return harness::termios_differences(session.termios_at_start(),
                                                session.master_termios())
                .empty();
        },
        "the terminal's own settings while the report waits"));
    EXPECT_FALSE(session.has_exited());
    session.send(ctrl_c);
    expect_end(session, 255);
    EXPECT_EQ(pipe.drain(), std::string(filled, 'f'));
}

struct ErrorLineCase {
    const char* name;
    std::string terminal_name;
    int columns;
    int rows;
    // How the run ends once the program has the terminal: 0 the break key, otherwise this
    // signal. Unused for a run refused before it starts.
    int signal;
    int exit_status;
};

// The lines on standard error (a refusal, the note of a window smaller than the picture) are
// given up the same way where standard error is a pipe with no reader left.
TEST(Report, LinesOnAClosedStandardErrorAreGivenUpAndTheStatusStays) {
    const std::vector<ErrorLineCase> cases = {
        {"a dumb terminal refused", "dumb", 80, 25, 0, 1},
        {"a small window, ended by the break key", "xterm-256color", 60, 20, 0, 255},
        {"a small window, ended by SIGTERM", "xterm-256color", 60, 20, SIGTERM, 255},
    };
    run_concurrently(cases, [](const ErrorLineCase& c) {
        SCOPED_TRACE(c.name);
        Pipe pipe(0);
        ASSERT_GE(pipe.write_end, 0) << "pipe2: " << std::strerror(errno);
        LaunchOptions options;
        options.columns = c.columns;
        options.rows = c.rows;
        options.environment = {"TERM=" + c.terminal_name, "LANG=C.UTF-8",
                               "PATH=/usr/local/bin:/usr/bin:/bin"};
        options.stderr_descriptor = pipe.write_end;
        pipe.close_read_end();
        PtySession session(options);
        if (c.exit_status != 1) {
            ASSERT_TRUE(interrupt_after_first_drawing(session, c.signal));
        }
        expect_end(session, c.exit_status);
        EXPECT_EQ(session.raw_output().find("outflow:"), std::string::npos)
            << "a line meant for standard error reached the terminal";
    });
}

}  // namespace
}  // namespace e2e
