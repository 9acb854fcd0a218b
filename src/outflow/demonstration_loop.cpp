/*
 * Repeats the screen script: each pass ends by storing the typed answer in repeat_choice, which
 * the endless loop tests before starting another.
 */
#include "console/console.h"
#include "outflow/colours.h"
#include "outflow/demonstration.h"
#include "outflow/error_sites.h"
#include "outflow/program_variables.h"
#include "outflow/statements.h"
#include "outflow/texts.h"
#include "runtime/program_end.h"
#include "runtime/text_statements.h"

namespace {

void show_title() {
    // Blanked cells take the current background, so black is set before clearing; the clear also
    // homes the cursor, where the title then starts.
    set_background(colours::black);
    clear_window();
    pause_ms(500);
    set_foreground(colours::green);
    show_text(texts::title);
    show_line_end();
    show_text(texts::title_underline);
}

void ask_whether_to_repeat() {
    pause_ms(600);
    set_foreground(colours::yellow);
    move_to(texts::repeat_prompt_place);
    show_text(texts::repeat_prompt);
    move_to(texts::answer_place);
    // Only the low 16 bits are kept: "65538" is 2.
    repeat_choice = static_cast<Integer16>(read_integer(standard_input));
    close_read_statement(error_sites::answer_read_check);
}

}  // namespace

void run_pass() {
    show_title();
    draw_tank_figure();
    enter_height_and_show_velocity();
    ask_whether_to_repeat();
}

void run_demonstration() {
    for (;;) {
        run_pass();
        // Any number other than 2, such as 0 or 7, starts another pass.
        if (repeat_choice == 2) program_end(0);
    }
}
