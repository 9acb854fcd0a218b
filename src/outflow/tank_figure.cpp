/*
 * Draws the tank from top to bottom, then sets H and V into its blank cells, pausing between
 * steps.
 */
#include "console/console.h"
#include "outflow/colours.h"
#include "outflow/demonstration.h"
#include "outflow/statements.h"
#include "outflow/texts.h"

void draw_tank_figure() {
    pause_ms(1000);
    set_foreground(colours::light_blue);
    std::uint8_t row = texts::figure_origin.row;
    for (std::string_view text : texts::tank_rows) {
        // Each row is placed anew, since the line end before it moved the cursor off the figure's
        // column.
        move_cursor(texts::figure_origin.column, row++);
        show_line(text);
    }
    pause_ms(500);
    set_foreground(colours::green);
    move_to(texts::h_label_place);
    show_char(texts::h_label);
    pause_ms(500);
    move_to(texts::v_label_place);
    show_char(texts::v_label);
    pause_ms(500);
}
