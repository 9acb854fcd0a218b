/*
 * Reads H, computes V = sqrt(19.62 * H) in Real6 arithmetic and shows it with a dash line beneath.
 * The steps pass their values through the globals height and velocity, so the reading must come
 * first and the display after the root.
 */
#include "console/console.h"
#include "outflow/demonstration.h"
#include "outflow/error_sites.h"
#include "outflow/languages.h"
#include "outflow/program_variables.h"
#include "outflow/statements.h"
#include "runtime/real6/real6.h"
#include "runtime/text_statements.h"

namespace {

// 2·g = 19.62 m/s², the Real6 nearest to it: 19.619999999995343...
constexpr Real6 twice_gravity{{0x85, 0x5C, 0x8F, 0xC2, 0xF5, 0x1C}};

void enter_height() {
    const Script& s = script();
    set_foreground(s.colours.prompts);
    move_to(s.height_prompt_place);
    show_text(s.height_prompt);
    height = read_real(standard_input);
    // A failed read ends the program here, before the multiplication can use the height.
    close_read_statement(error_sites::height_read_check);
}

void show_velocity() {
    const Script& s = script();
    pause_ms(s.pauses.before_velocity);
    set_foreground(s.colours.result);
    move_to(s.velocity_label_place);
    show_text(s.velocity_label);
    set_foreground(s.colours.velocity);
    move_to(s.velocity_place());
    // The width is a minimum: H = 10 gives 14.01, five characters in a width of 4.
    write_real(standard_output, velocity, s.velocity_width, s.velocity_decimals);
    close_output_statement();
    set_foreground(s.colours.result);
    show_text(s.unit);
}

void draw_dash_line() {
    const Script& s = script();
    move_to(s.dash_line_place());
    // With the Slovak label this is 21 + 5 + 4 + 1 = 31 dashes, columns 22 to 52.
    const std::uint8_t dashes = s.dash_count();
    for (dash_counter = 0; dash_counter < dashes; ++dash_counter)
        show_text(s.dash);
}

}  // namespace

void enter_height_and_show_velocity() {
    enter_height();
    // The product is rounded to a Real6 before its root is taken.
    Real6 product = real_multiply(twice_gravity, height, error_sites::height_multiply);
    velocity = real_sqrt(product, error_sites::height_square_root);
    show_velocity();
    draw_dash_line();
}
