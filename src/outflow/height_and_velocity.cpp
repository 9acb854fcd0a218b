/*
 * Turns an entered height into an outflow velocity, the square root of 19.62 times the height, and
 * shows it above a row of dashes. The steps pass their values through the shared height and
 * velocity, so the read must be closed and checked before the product is formed.
 */
#include "console/console.h"
#include "outflow/colours.h"
#include "outflow/demonstration.h"
#include "outflow/error_sites.h"
#include "outflow/program_variables.h"
#include "outflow/statements.h"
#include "outflow/texts.h"
#include "runtime/real6/real6.h"
#include "runtime/text_statements.h"

namespace {

// 2·g = 19.62 m/s², the Real6 nearest to it: 19.619999999995343...
constexpr Real6 twice_gravity{{0x85, 0x5C, 0x8F, 0xC2, 0xF5, 0x1C}};

void enter_height() {
    set_foreground(colours::yellow);
    move_to(texts::height_prompt_place);
    show_text(texts::height_prompt);
    height = read_real(standard_input);
    close_read_statement(error_sites::height_read_check);
}

void show_velocity() {
    pause_ms(800);
    set_foreground(colours::green);
    move_to(texts::velocity_label_place);
    show_text(texts::velocity_label);
    set_foreground(colours::red);
    move_to(texts::velocity_place);
    write_real(standard_output, velocity, texts::velocity_width, texts::velocity_decimals);
    close_output_statement();
    set_foreground(colours::green);
    // No move comes first, so the unit starts where V ended: 14.01 takes five columns and pushes
    // it one further right than 9.90 does.
    show_text(texts::unit);
}

void draw_dash_line() {
    move_to(texts::dash_line_place);
    for (dash_counter = 0; dash_counter < texts::dash_count; ++dash_counter)
        show_text(texts::dash);
}

}  // namespace

void enter_height_and_show_velocity() {
    enter_height();
    // The product is rounded to a Real6 before its root is taken.
    Real6 product = real_multiply(twice_gravity, height, error_sites::height_multiply);
    // A height of 5 gives a product of about 98.1 and a velocity of about 9.90.
    velocity = real_sqrt(product, error_sites::height_square_root);
    show_velocity();
    draw_dash_line();
}
