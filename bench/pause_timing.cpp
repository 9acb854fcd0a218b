#include "pause_timing.h"

#include <algorithm>
#include <optional>

namespace bench {

namespace {

// Chunks closer than this belong to one burst of output; the shortest pause is 500 ms.
constexpr auto burst_gap = std::chrono::milliseconds(50);

std::size_t chunk_of(const PassTimeline& timeline, PassEvent event) {
    return timeline[static_cast<std::size_t>(event)];
}

// The program's writes around a pause, when the probe recorded them: the last that returned
// before it and the first after it.
struct WritesAround {
    std::optional<Clock::time_point> last_before;
    std::optional<Clock::time_point> first_after;
};

WritesAround writes_around(const ProgramRun& run, Clock::time_point middle) {
    WritesAround around;
    if (!run.counters) return around;
    const probe::Counters& counters = *run.counters;
    for (std::uint32_t i = 0; i < counters.recorded_writes; ++i) {
        const Clock::time_point end{std::chrono::nanoseconds(counters.write_ends[i])};
        if (end <= middle) {
            around.last_before = end;
        } else {
            around.first_after = end;
            break;
        }
    }
    return around;
}

Clock::time_point earlier(Clock::time_point read, const std::optional<Clock::time_point>& write) {
    return write ? std::min(read, *write) : read;
}

}  // namespace

const std::vector<Pause> pass_pauses = {
    {PassEvent::cleared, PassEvent::title, 500, "clear -> title"},
    {PassEvent::title, PassEvent::figure, 1000, "title -> figure"},
    {PassEvent::figure, PassEvent::label_h, 500, "figure -> H"},
    {PassEvent::label_h, PassEvent::label_v, 500, "H -> V"},
    {PassEvent::label_v, PassEvent::height_prompt, 500, "V -> height prompt"},
    {PassEvent::height_entered, PassEvent::velocity, 800, "Enter -> velocity line"},
    {PassEvent::dash_line, PassEvent::repeat_prompt, 600, "last dash -> repeat prompt"},
};

// The burst that shows the later event may have begun a few chunks before it showed: walk
// back to its first chunk, never into the earlier event. Each side of the pause is the moment
// its bytes could first be read: when the harness read them or, if earlier, when the write
// that sent them returned. The harness's reader falls behind a burst of small writes, since
// it feeds every chunk to the terminal model, so a read alone would end the burst late and
// shorten the pause.
std::optional<PauseWindow> pause_window(const ProgramRun& run, const PassTimeline& timeline,
                                        const Pause& pause) {
    const std::size_t before = chunk_of(timeline, pause.before);
    std::size_t start = chunk_of(timeline, pause.after);
    if (start <= before) return std::nullopt;
    while (start - 1 > before && run.chunks[start].when - run.chunks[start - 1].when < burst_gap) {
        --start;
    }
    const auto half_pause = std::chrono::duration<double, std::milli>(pause.nominal_ms / 2);
    const auto middle =
        run.chunks[start].when - std::chrono::duration_cast<Clock::duration>(half_pause);
    const WritesAround writes = writes_around(run, middle);
    return PauseWindow{earlier(run.chunks[start - 1].when, writes.last_before),
                       earlier(run.chunks[start].when, writes.first_after)};
}

double seen_pause_ms(const ProgramRun& run, const PassTimeline& timeline, const Pause& pause) {
    const auto window = pause_window(run, timeline, pause);
    if (!window) return 0;
    return std::chrono::duration<double, std::milli>(window->end - window->start).count();
}

std::optional<int> sleeps_in_pause(const ProgramRun& run, const PassTimeline& timeline,
                                   const Pause& pause) {
    const auto window = pause_window(run, timeline, pause);
    if (!window || !run.counters) return std::nullopt;
    const probe::Counters& counters = *run.counters;
    int sleeps = 0;
    for (std::uint32_t i = 0; i < counters.recorded_waits; ++i) {
        const Clock::time_point start{std::chrono::nanoseconds(counters.wait_starts[i])};
        if (start >= window->start && start < window->end) ++sleeps;
    }
    return sleeps;
}

}  // namespace bench
