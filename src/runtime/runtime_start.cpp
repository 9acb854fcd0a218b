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
    platform::take_over_interrupts(error_code::ended_at_once);
    open_stream(standard_input, StreamMode::input, process_read, device_does_nothing,
                device_does_nothing);
    open_stream(standard_output, StreamMode::output, process_write, process_write,
                device_does_nothing);
}
