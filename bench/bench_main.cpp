// `make bench`: the Real6 benchmarks side by side with double and the 40-bit software floats,
// then the whole program in pseudo-terminals, one run of each, and one table of every figure
// against its target. A missed target is reported, not an error: the exit status is non-zero
// only when the harness itself fails.
//
// Options of its own: --long (make bench-long: more repetitions, and the hundred-pass runs),
// --update=FILE (also write the table there, as docs/performance.md has it), --raw (also
// print Google Benchmark's own lines), --only=real6 or --only=program. Anything else goes to
// Google Benchmark (--benchmark_filter=..., ...).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <fstream>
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
    bool long_runs = false;
    std::string update;
    bool raw = false;
    bool real6 = true;
    bool program = true;
    std::vector<std::string> benchmark_arguments;
};

Options parse_options(int argc, char** argv) {
    Options options;
    std::vector<std::string> passed;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--long") {
            options.long_runs = true;
        } else if (argument.rfind("--update=", 0) == 0) {
            options.update = argument.substr(9);
        } else if (argument == "--raw") {
            options.raw = true;
        } else if (argument == "--only=real6") {
            options.program = false;
        } else if (argument == "--only=program") {
            options.real6 = false;
        } else {
            passed.push_back(argument);
        }
    }
    // Repetitions give the spread; interleaving them puts each Real6 figure and its peers in
    // the same spells of a noisy machine, and the ratios are their medians.
    options.benchmark_arguments = {
        argv[0], options.long_runs ? "--benchmark_repetitions=15" : "--benchmark_repetitions=5",
        "--benchmark_min_time=0.1", "--benchmark_enable_random_interleaving=true"};
    options.benchmark_arguments.insert(options.benchmark_arguments.end(), passed.begin(),
                                       passed.end());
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

// Each start-up takes a few milliseconds; the program's and its anchors' take turns, so that
// each has the others beside it in the same spell of the machine and none slows another.
constexpr int start_ups = 15;

void time_start_ups(bench::ProgramRuns& runs) {
    for (int i = 0; i < start_ups; ++i) {
        runs.program_starts.push_back(bench::program_start_up());
        runs.tty_byte_starts.push_back(bench::tty_byte_start_up());
        runs.echo_starts.push_back(bench::echo_start_up());
    }
}

// Every run in a thread of its own, as the program spends a pass asleep, so that the runs
// overlap: the runs whose processor times are compared go on side by side, in the same
// spells of a loaded machine. The timed keys and start-ups wait until they are done, so that
// neither measures the other. The hundred-pass runs go on through all of it and some six
// minutes after.
bench::ProgramRuns run_whole_program(const Options& options) {
    using bench::RunPlan;
    bench::ProgramRuns runs;
    const std::vector<std::pair<bench::ProgramRun*, RunPlan>> timed = {
        {&runs.plain, {}},
        {&runs.probed_one, {.probe = true}},
        {&runs.probed_five, {.passes = bench::five_passes, .probe = true}},
        {&runs.largest, {.columns = 256, .rows = 256}},
        {&runs.ten, {.passes = bench::ten_passes}},
        {&runs.keyed, {.echo_keys = bench::typed_keys}},
        {&runs.counted_one, {.callgrind = true}},
        {&runs.counted_three, {.passes = bench::three_passes, .callgrind = true}},
        {&runs.counted_largest, {.columns = 256, .rows = 256, .callgrind = true}},
        {&runs.counted_keyed, {.echo_keys = bench::typed_keys, .callgrind = true}},
        {&runs.floor_probed_one, {.probe = true, .binary = OUTFLOW_FLOOR_PASS}},
        {&runs.floor_ten, {.passes = bench::ten_passes, .binary = OUTFLOW_FLOOR_PASS}},
        {&runs.floor_counted_one, {.binary = OUTFLOW_FLOOR_PASS, .callgrind = true}},
        {&runs.floor_counted_three,
         {.passes = bench::three_passes, .binary = OUTFLOW_FLOOR_PASS, .callgrind = true}},
    };
    std::vector<std::thread> threads;
    std::vector<std::thread> long_threads;
    if (options.long_runs) {
        runs.hundred.emplace();
        runs.counted_hundred.emplace();
        long_threads.emplace_back(
            [&runs] { *runs.hundred = bench::run_program({.passes = bench::hundred_passes}); });
        long_threads.emplace_back([&runs] {
            *runs.counted_hundred =
                bench::run_program({.passes = bench::hundred_passes, .callgrind = true});
        });
    }
    for (const auto& [run, plan] : timed)
        threads.emplace_back([run, plan] { *run = bench::run_program(plan); });
    for (std::thread& thread : threads)
        thread.join();
    runs.echoes = bench::run_program({.echo_keys = bench::echoed_keys, .paired_round_trips = true});
    time_start_ups(runs);
    for (std::thread& thread : long_threads)
        thread.join();
    return runs;
}

// The processor's name, for the note of the table written to a file.
std::string processor_name() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    }
    return "an unknown processor";
}

bool write_update(const std::string& path, const std::vector<bench::FigureRow>& rows,
                  const std::vector<std::string>& notes, bool long_runs) {
    std::ofstream out(path);
    char date[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
    out << "# Performance\n\n"
        << "Written by `make " << (long_runs ? "bench-long" : "bench") << " UPDATE=1` on " << date
        << ", " << processor_name() << ", " << std::thread::hardware_concurrency()
        << " processors. Each ratio is measured against its anchor in the same run: double, "
           "MPFR and the other software floats for Real6, the floor program "
           "(bench/anchors/floor_pass.c) and a program that writes one byte to its terminal "
           "(bench/anchors/tty_byte.c) for the whole program. User instructions are counted "
           "by callgrind and are the same in every run; processor times move with the "
           "machine.\n\n"
        << bench::markdown_table(rows);
    if (!notes.empty()) {
        out << "\nDetails:\n\n```\n";
        for (const std::string& line : notes)
            out << line << "\n";
        out << "```\n";
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    std::vector<bench::FigureRow> rows;
    std::vector<std::string> notes;
    bool broken = false;
    if (options.real6) {
        std::fprintf(stderr, "outflow_bench: Real6 against double and MPFR...\n");
        const bench::MicroResults results = run_real6_benchmarks(options);
        rows = bench::real6_rows(results);
        for (const std::string& error : results.errors)
            notes.push_back("  " + error);
    }
    if (options.program) {
        std::fprintf(stderr, "outflow_bench: the whole program in pseudo-terminals%s...\n",
                     options.long_runs ? ", a hundred passes among them" : "");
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
    bench::print_table(rows);
    if (!notes.empty()) {
        std::printf("\nDetails:\n");
        for (const std::string& line : notes)
            std::printf("%s\n", line.c_str());
    }
    if (!options.update.empty()) {
        if (!write_update(options.update, rows, notes, options.long_runs)) {
            std::fprintf(stderr, "outflow_bench: could not write %s\n", options.update.c_str());
            return 1;
        }
        std::printf("\nWritten to %s\n", options.update.c_str());
    }
    std::fflush(stdout);
    return broken ? 1 : 0;
}
