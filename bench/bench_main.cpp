// `make bench`: the Real6 benchmarks side by side with MPFR and double, then the whole program
// in pseudo-terminals, and one table of every figure against its target. A missed target is
// reported, not an error: the exit status is non-zero only when the harness itself fails.
//
// Options of its own: --runs=N (timed runs of the whole program, 5), --raw (also print Google
// Benchmark's own lines), --markdown (the table as the README's performance section has it),
// --only=real6 or --only=program. Anything else goes to Google Benchmark
// (--benchmark_filter=..., --benchmark_repetitions=..., ...).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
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

// Every run in a thread of its own, but the start-ups, which take turns in one: the program
// spends a pass asleep, so the runs overlap. The runs whose processor times are compared
// (80x25, 256x256, ten passes, typed keys, and the floor program's one and ten passes) run
// side by side, in the same spells of a loaded machine. The timed keys and start-ups wait
// until the pauses have been timed, so that neither measures the other; they overlap only
// the five-pass runs, whose times are not used. The hundred-pass runs, which compare only
// their own passes, go on through all of it and some six minutes after: a pass spends 4.4 s
// in the program's own pauses.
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
    runs.hundred.resize(3);
    runs.program_starts.resize(runs_of(options.runs * start_ups_per_run));
    runs.echo_starts.resize(runs_of(options.runs * start_ups_per_run));
    runs.floor_plain.resize(runs_of(options.runs));
    runs.floor_probed.resize(3);
    runs.floor_probed_five.resize(1);
    runs.floor_ten.resize(runs_of(options.runs));
    runs.tty_byte_starts.resize(runs_of(options.runs * start_ups_per_run));

    std::vector<std::thread> timed;
    std::vector<std::thread> rest;
    start_each<bench::ProgramRun>(runs.hundred, rest, [] {
        return bench::run_program({bench::hundred_passes, false, 0});
    });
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
