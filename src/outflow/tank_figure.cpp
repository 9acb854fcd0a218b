#include "console/console.h"
#include "outflow/colours.h"
#include "outflow/demonstration.h"
#include "outflow/statements.h"
#include "outflow/texts.h"

namespace {

constexpr std::uint8_t figure_column = 52;
constexpr std::uint8_t figure_top_row = 5;

}  // namespace

void draw_tank_figure() {
    pause_ms(1000);
    set_foreground(colours::light_blue);
    std::uint8_t row = figure_top_row;
    for (std::string_view text : texts::tank_rows) {
        move_cursor(figure_column, row++);
        show_line(text);
    }
    pause_ms(500);
    set_foreground(colours::green);
    move_cursor(64, 9);
    show_char('H');
    pause_ms(500);
    move_cursor(73, 11);
    show_char('V');
    pause_ms(500);
}
