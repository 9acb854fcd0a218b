/*
 * Runs passes of the screen script until the answer is 2. Each pass clears the window, draws the
 * figure and asks its questions in a fixed order, then hands its answer to the loop through the
 * global repeat_choice.
 */
#include "console/console.h"
#include "outflow/demonstration.h"
#include "outflow/error_sites.h"
#include "outflow/languages.h"
#include "outflow/program_variables.h"
#include "outflow/statements.h"
#include "runtime/program_end.h"
#include "runtime/text_statements.h"

namespace {

void show_title() {
    const Script& s = script();
    set_background(s.colours.background);
    clear_window();
    pause_ms(s.pauses.before_title);
    set_foreground(s.colours.title);
    show_text(s.title);
    show_line_end();
    show_text(s.title_underline);
}

void ask_whether_to_repeat() {
    const Script& s = script();
    pause_ms(s.pauses.before_repeat_prompt);
    set_foreground(s.colours.prompts);
    move_to(s.repeat_prompt_place);
    show_text(s.repeat_prompt);
    move_to(s.answer_place());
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
        // Only 2 leaves the loop: 1, 0 or 7 all start another pass, while an entry that is no
        // integer has already ended the program inside run_pass.
        if (repeat_choice == 2) program_end(0);
    }
}
