// `make bench`: the Real6 benchmarks side by side with MPFR and double, then the whole program
// in pseudo-terminals, and one table of every figure against its target. A missed target is
// reported, not an error: the exit status is non-zero only when the harness itself fails.
//
// Options of its own: --runs=N (timed runs of the whole program, 5), --raw (also print Google
// Benchmark's own lines), --markdown (the table as the README's performance section has it),
// --only=real6 or --only=program. Anything else goes to Google Benchmark
// (--benchmark_filter=..., --benchmark_repetitions=..., ...).

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "binary_figures.h"
#include "figure_table.h"
#include "program_figures.h"
#include "program_runs.h"
#include "real6_figures.h"

namespace {

struct Options {
    int runs = 5;
    bool raw = false;
    bool markdown = false;
    bool real6 = true;
    bool program = true;
    std::vector<std::string> benchmark_arguments;
};

Options parse_options(int argc, char** argv) {
    Options options;
    // Repetitions give the spread; interleaving them puts each Real6 figure and its peers in
    // the same spells of a noisy machine. Nine of them, as the ratios are medians: on the
    // shared machines a median of five moved by a tenth and more from run to run of one tree.
    options.benchmark_arguments = {argv[0], "--benchmark_repetitions=9", "--benchmark_min_time=0.1",
                                   "--benchmark_enable_random_interleaving=true"};
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--runs=", 0) == 0) {
            options.runs = std::max(1, std::atoi(argument.c_str() + 7));
        } else if (argument == "--raw") {
            options.raw = true;
        } else if (argument == "--markdown") {
            options.markdown = true;
        } else if (argument == "--only=real6") {
            options.program = false;
        } else if (argument == "--only=program") {
            options.real6 = false;
        } else {
            options.benchmark_arguments.push_back(argument);
        }
    }
    return options;
}

bench::MicroResults run_real6_benchmarks(const Options& options) {
    std::vector<char*> arguments;
    std::vector<std::string> storage = options.benchmark_arguments;
    for (std::string& argument : storage)
        arguments.push_back(argument.data());
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) std::exit(2);
    std::unique_ptr<benchmark::BenchmarkReporter> display;
    if (options.raw) display.reset(benchmark::CreateDefaultDisplayReporter());
    bench::CollectingReporter reporter(display.get());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.results();
}

template <typename Result>
void start_each(std::vector<Result>& results, std::vector<std::thread>& threads,
                const std::function<Result()>& body) {
    for (Result& result : results)
        threads.emplace_back([&result, body] { result = body(); });
}

void join_all(std::vector<std::thread>& threads) {
    for (std::thread& thread : threads)
        thread.join();
    threads.clear();
}

// The hundred-pass runs, and as many of the floor program and of fresh runs beside them. They
// sleep nearly all the time, so more of them cost the bench no time, and their figures are
// medians of every compared pass of every run.
constexpr std::size_t long_runs = 24;

// A start-up takes a few milliseconds, so there are more of them than of the other runs.
constexpr int start_ups_per_run = 4;

// The start-ups one after another, the program's and its anchors' in turn, so that each has
// the others beside it in the same spell of the machine and none is slowed by another.
void time_start_ups(bench::ProgramRuns& runs) {
    for (std::size_t i = 0; i < runs.program_starts.size(); ++i) {
        runs.program_starts[i] = bench::program_start_up();
        runs.tty_byte_starts[i] = bench::tty_byte_start_up();
        runs.echo_starts[i] = bench::echo_start_up();
    }
}

// Set once by whichever run gets there first, and waited for by others.
class Milestone {
  public:
    void reach() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            reached_ = true;
        }
        changed_.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return reached_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false;
};

// A pass spends 4.4 s in the program's pauses.
constexpr auto pass_length = std::chrono::milliseconds(4400);

// The long runs start spread over the length of a pass, so that no two of them wake at the
// same moment: what a wake-up is charged depends on how long the processor it lands on has
// been idle, and runs in step were charged by their place in the crowd. Started together, the
// fresh runs, whose wake-ups fell some tens of milliseconds after those of the hundred-pass
// runs, were charged 2-13% more per pass than they at the same age and time.
std::chrono::milliseconds spread_start(std::size_t index, std::size_t count, double shift) {
    const double slot = (static_cast<double>(index) + shift) / static_cast<double>(count);
    return std::chrono::milliseconds(static_cast<long>(slot * pass_length.count()));
}

// The hundred-pass runs, the floor program's beside them, and the fresh runs that start when
// the first hundred-pass run has answered its 89th pass: the fresh runs' passes 2-11 and the
// hundred-pass runs' passes 91-100 then go on side by side, in the same spells of the machine,
// so that their processor times differ only by the passes that went before. A milestone never
// reached (a run that failed early) is reached when the run ends, and the fresh runs still run.
void start_long_runs(bench::ProgramRuns& runs, Milestone& last_passes,
                     std::vector<std::thread>& threads) {
    constexpr int start_fresh_after = bench::hundred_passes - bench::compared_passes - 1;
    const std::size_t count = runs.hundred.size();
    for (std::size_t i = 0; i < count; ++i) {
        threads.emplace_back([&runs, &last_passes, i, count] {
            std::this_thread::sleep_for(spread_start(i, count, 0));
            bench::RunPlan plan{.passes = bench::hundred_passes};
            plan.after_pass = [&last_passes](int pass) {
                if (pass == start_fresh_after) last_passes.reach();
            };
            runs.hundred[i] = bench::run_program(plan);
            last_passes.reach();
        });
        threads.emplace_back([&runs, i, count] {
            std::this_thread::sleep_for(spread_start(i, count, 0.5));
            runs.floor_hundred[i] =
                bench::run_program({.passes = bench::hundred_passes, .binary = OUTFLOW_FLOOR_PASS});
        });
        threads.emplace_back([&runs, &last_passes, i, count] {
            last_passes.wait();
            std::this_thread::sleep_for(spread_start(i, count, 0.25));
            runs.fresh[i] = bench::run_program({.passes = bench::compared_passes + 1});
        });
    }
}

// Every run in a thread of its own, but the start-ups, which take turns in one: the program
// spends a pass asleep, so the runs overlap. The runs whose processor times are compared
// (80x25, 256x256, ten passes, typed keys, and the floor program's one and ten passes) run
// side by side, in the same spells of a loaded machine. The timed keys and start-ups wait
// until the pauses have been timed, so that neither measures the other; they overlap only
// the five-pass runs, whose times are not used. The hundred-pass runs and their anchors go on
// through all of it and some six minutes after.
bench::ProgramRuns run_whole_program(const Options& options) {
    const auto runs_of = [&](int count) { return static_cast<std::size_t>(count); };
    bench::ProgramRuns runs;
    runs.plain.resize(runs_of(options.runs));
    runs.probed_one.resize(runs_of(options.runs));
    runs.probed_five.resize(3);
    runs.largest.resize(runs_of(options.runs));
    runs.ten.resize(runs_of(options.runs));
    runs.keyed.resize(runs_of(options.runs));
    runs.echoes.resize(3);
    runs.hundred.resize(long_runs);
    runs.fresh.resize(long_runs);
    runs.program_starts.resize(runs_of(options.runs * start_ups_per_run));
    runs.echo_starts.resize(runs_of(options.runs * start_ups_per_run));
    runs.floor_plain.resize(runs_of(options.runs));
    runs.floor_probed.resize(3);
    runs.floor_probed_five.resize(1);
    runs.floor_ten.resize(runs_of(options.runs));
    runs.floor_hundred.resize(long_runs);
    runs.tty_byte_starts.resize(runs_of(options.runs * start_ups_per_run));

    Milestone last_passes;
    std::vector<std::thread> timed;
    std::vector<std::thread> rest;
    start_long_runs(runs, last_passes, rest);
    start_each<bench::ProgramRun>(runs.plain, timed, [] {
        return bench::run_program({1, false, 0});
    });
    start_each<bench::ProgramRun>(runs.probed_one, timed, [] {
        return bench::run_program({1, true, 0});
    });
    start_each<bench::ProgramRun>(runs.largest, timed, [] {
        return bench::run_program({1, false, 0, 256, 256});
    });
    start_each<bench::ProgramRun>(runs.ten, timed, [] {
        return bench::run_program({bench::ten_passes, false, 0});
    });
    start_each<bench::ProgramRun>(runs.keyed, timed, [] {
        return bench::run_program({1, false, bench::typed_keys});
    });
    start_each<bench::ProgramRun>(runs.floor_plain, timed, [] {
        return bench::run_program({.passes = 1, .binary = OUTFLOW_FLOOR_PASS});
    });
    start_each<bench::ProgramRun>(runs.floor_probed, timed, [] {
        return bench::run_program({.passes = 1, .probe = true, .binary = OUTFLOW_FLOOR_PASS});
    });
    start_each<bench::ProgramRun>(runs.floor_ten, timed, [] {
        return bench::run_program({.passes = bench::ten_passes, .binary = OUTFLOW_FLOOR_PASS});
    });
    start_each<bench::ProgramRun>(runs.floor_probed_five, rest, [] {
        return bench::run_program(
            {.passes = bench::five_passes, .probe = true, .binary = OUTFLOW_FLOOR_PASS});
    });
    start_each<bench::ProgramRun>(runs.probed_five, rest, [] {
        return bench::run_program({bench::five_passes, true, 0});
    });
    join_all(timed);
    start_each<bench::ProgramRun>(runs.echoes, timed, [] {
        return bench::run_program({1, false, 1000, 80, 25, true});
    });
    timed.emplace_back([&runs] { time_start_ups(runs); });
    join_all(timed);
    join_all(rest);
    return runs;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    std::vector<bench::FigureRow> rows;
    std::vector<std::string> notes;
    bool broken = false;
    if (options.real6) {
        std::fprintf(stderr, "outflow_bench: Real6 against MPFR and double...\n");
        const bench::MicroResults results = run_real6_benchmarks(options);
        rows = bench::real6_rows(results);
        for (const std::string& error : results.errors)
            notes.push_back("  " + error);
    }
    if (options.program) {
        std::fprintf(stderr, "outflow_bench: the whole program in pseudo-terminals...\n");
        const bench::ProgramRuns runs = run_whole_program(options);
        for (bench::FigureRow& row : bench::program_rows(runs))
            rows.push_back(row);
        for (std::string& line : bench::program_details(runs))
            notes.push_back(line);
        broken = bench::harness_broken(runs);
        for (bench::FigureRow& row : bench::binary_rows())
            rows.push_back(row);
    }
    std::printf("\n");
    bench::print_table(rows, options.markdown);
    if (!notes.empty()) {
        std::printf("\nDetails:\n");
        for (const std::string& line : notes)
            std::printf("%s\n", line.c_str());
    }
    std::fflush(stdout);
    return broken ? 1 : 0;
}
