#include "support/pty_harness.h"

namespace harness {

PtySession::PtySession(LaunchOptions options)
    : screen_(options.columns, options.rows),
      size_history_{{0, {options.columns, options.rows}}},
      process_(options, [this](std::string_view bytes) { record_output(bytes); }) {}

// The terminal's answers to the program's queries go back as a terminal would send them.
void PtySession::record_output(std::string_view bytes) {
    chunks_.push_back({Clock::now(), raw_output_.size(), bytes.size()});
    raw_output_.append(bytes);
    const std::string replies = screen_.feed(bytes);
    if (!replies.empty()) process_.send(replies);
}

void PtySession::resize(int columns, int rows) {
    // What was sent for the old size is shown at the old size.
    if (!process_.output_ended()) process_.pump_once(Clock::duration::zero());
    screen_.resize(columns, rows);
    size_history_.push_back({raw_output_.size(), {columns, rows}});
    process_.set_window_size(columns, rows);
}

Clock::time_point PtySession::last_output_time() const {
    return chunks_.empty() ? process_.started_at() : chunks_.back().when;
}

std::vector<std::string> PtySession::hygiene_violations() const {
    return check_output_hygiene(raw_output_, size_history_);
}

}  // namespace harness
