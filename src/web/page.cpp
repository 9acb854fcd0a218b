// The only place that calls into the page's script. The page hands the program one object,
// Module.page, with the widget, the typed bytes and the break key; each function here is one
// call on it, so the rest of the platform reads like the POSIX one.

#include <emscripten.h>

#include <cstdlib>

#include "web/state.h"

// The bytes are copied out of the program's memory: the buffer is used again at once.
EM_JS(void, outflow_write_terminal, (const std::uint8_t* bytes, std::size_t count),
      { Module.page.writeTerminal(HEAPU8.slice(bytes, bytes + count)); });

EM_JS(void, outflow_write_standard_output, (const std::uint8_t* bytes, std::size_t count),
      { Module.page.writeStandardOutput(HEAPU8.slice(bytes, bytes + count)); });

EM_JS(void, outflow_write_standard_error, (const std::uint8_t* bytes, std::size_t count),
      { Module.page.writeStandardError(HEAPU8.slice(bytes, bytes + count)); });

EM_ASYNC_JS(std::size_t, outflow_wait_typed,
            (std::uint8_t * out, std::size_t capacity, int timeout_ms), {
                const typed = await Module.page.takeTyped(capacity, timeout_ms);
                HEAPU8.set(typed, out);
                return typed.length;
            });

EM_JS(void, outflow_discard_typed, (), { Module.page.discardTyped(); });

EM_JS(void, outflow_watch_break_key,
      (volatile std::sig_atomic_t * console_flag, volatile std::sig_atomic_t* key_flag), {
          Module.page.watchBreakKey(function() {
              if (console_flag) HEAP32[console_flag >> 2] = 1;
              HEAP32[key_flag >> 2] = 1;
          });
      });

namespace web::page {

void write_terminal(const std::uint8_t* bytes, std::size_t count) {
    if (count > 0) outflow_write_terminal(bytes, count);
}

void write_standard_output(const std::uint8_t* bytes, std::size_t count) {
    if (count > 0) outflow_write_standard_output(bytes, count);
}

void write_standard_error(const std::uint8_t* bytes, std::size_t count) {
    if (count > 0) outflow_write_standard_error(bytes, count);
}

std::size_t wait_typed(std::uint8_t* out, std::size_t capacity, int timeout_ms) {
    return outflow_wait_typed(out, capacity, timeout_ms);
}

void discard_typed() {
    outflow_discard_typed();
}

void watch_break_key(volatile std::sig_atomic_t* console_flag,
                     volatile std::sig_atomic_t* key_flag) {
    outflow_watch_break_key(console_flag, key_flag);
}

void sleep(std::uint16_t milliseconds) {
    emscripten_sleep(milliseconds);
}

std::int64_t nanoseconds_now() {
    return static_cast<std::int64_t>(emscripten_get_now() * 1e6);
}

// The end goes through one more turn of the page's event loop: an exit from inside a key
// wait would surface on the page as an unhandled rejection, while from a timer's callback
// the run-time takes it for the normal end it is and reports the status to Module.onExit.
void exit(std::uint8_t status) {
    emscripten_sleep(0);
    std::exit(status);
}

}  // namespace web::page
