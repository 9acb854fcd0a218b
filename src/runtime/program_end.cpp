#include "runtime/program_end.h"

#include "platform/platform.h"
#include "runtime/runtime_state.h"
#include "runtime/text_stream.h"

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

std::uint8_t* put_hex_word(std::uint8_t* out, std::uint16_t word) {
    for (int shift = 12; shift >= 0; shift -= 4)
        *out++ = hex_digits[(word >> shift) & 0xF];
    return out;
}

std::uint8_t* put_text(std::uint8_t* out, const char* text) {
    while (*text != '\0')
        *out++ = static_cast<std::uint8_t>(*text++);
    return out;
}

// "Runtime error 106 at 0000:00C3." and the line end, written past the console, straight
// to the process's standard output.
void write_error_report() {
    std::uint8_t report[40];
    std::uint8_t* out = put_text(report, "Runtime error ");
    unsigned status = exit_code & 0xFF;
    *out++ = static_cast<std::uint8_t>('0' + status / 100);
    *out++ = static_cast<std::uint8_t>('0' + status / 10 % 10);
    *out++ = static_cast<std::uint8_t>('0' + status % 10);
    out = put_text(out, " at ");
    out = put_hex_word(out, error_location.segment);
    *out++ = ':';
    out = put_hex_word(out, error_location.offset);
    out = put_text(out, ".\r\n");
    platform::write_standard_output(report, static_cast<std::size_t>(out - report));
}

bool error_location_set() {
    return error_location.segment != 0 || error_location.offset != 0;
}

// The one end sequence of every way out.
[[noreturn]] void end_program(std::uint16_t code, CodeLocation location) {
    exit_code = code;
    error_location = location;
    close_stream(standard_input);
    close_stream(standard_output);
    // The report follows the last screen while the terminal's settings are still the
    // program's, so that no key typed meanwhile (Ctrl-S, a quit or suspend key) can hold it
    // or change how the program ends; only then are the settings and the handling put back.
    platform::finish_screen();
    if (error_location_set()) write_error_report();
    platform::leave_terminal();
    platform::put_back_signal_handling();
    platform::end_process(static_cast<std::uint8_t>(exit_code & 0xFF));
}

}  // namespace

void io_check(CodeLocation location) {
    if (io_result == 0) return;
    run_error(io_result, location);
}

void run_error(std::uint16_t code, CodeLocation location) {
    end_program(code, location);
}

void program_end(std::uint16_t code) {
    end_program(code, CodeLocation{0, 0});
}
