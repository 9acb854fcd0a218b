/*
 * Draws the tank row by row from the figure's origin, then adds the two labels in their own
 * colour, with a pause before each.
 */
#include "console/console.h"
#include "outflow/demonstration.h"
#include "outflow/languages.h"
#include "outflow/statements.h"
#include "outflow/texts.h"

void draw_tank_figure() {
    const Script& s = script();
    pause_ms(s.pauses.before_figure);
    set_foreground(s.colours.figure);
    std::uint8_t row = texts::figure_origin.row;
    for (std::string_view text : texts::tank_rows) {
        // The line end in show_line takes the cursor off the figure's column, so each row is
        // placed anew.
        move_cursor(texts::figure_origin.column, row++);
        show_line(text);
    }
    pause_ms(s.pauses.before_h_label);
    set_foreground(s.colours.labels);
    move_to(texts::h_label_place);
    show_char(texts::h_label);
    pause_ms(s.pauses.before_v_label);
    move_to(texts::v_label_place);
    show_char(texts::v_label);
    pause_ms(s.pauses.after_labels);
}
