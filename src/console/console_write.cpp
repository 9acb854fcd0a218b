#include "console/console.h"

// Everything is drawn into the grid first and the terminal is brought up to date once, so
// one flush reaches the terminal in runs of cells with the cursor placed once.
std::uint16_t console_write(text_stream& stream) {
    const std::uint16_t count = stream.position;
    stream.position = 0;
    for (std::uint16_t index = 0; index < count; ++index)
        draw_char(stream.buffer[index]);
    platform::present(console_screen);
    check_break();
    return 0;
}
