/*
 * Resets the run-time state and then opens the two standard streams, which ties them to their
 * device operations.
 */
#include "runtime/runtime_start.h"

#include "platform/platform.h"
#include "runtime/error_codes.h"
#include "runtime/process_streams.h"
#include "runtime/runtime_state.h"

void runtime_start() {
    // The program's own variables live in static storage, which starts at zero.
    io_result = 0;
    exit_code = 0;
    error_location = CodeLocation{0, 0};
    platform::take_over_ending_signals(error_code::ended_at_once);
    open_stream(standard_input, StreamMode::input, read_process_input, device_does_nothing,
                device_does_nothing);
    // Transfer and flush are the same operation, so ending a statement writes the way a full
    // buffer does.
    open_stream(standard_output, StreamMode::output, write_process_output, write_process_output,
                device_does_nothing);
}
