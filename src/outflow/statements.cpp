/*
 * Follows each runtime write or read with an io_check, so a failure is reported at that statement;
 * output shares one error location, while a read's caller passes its own.
 */
#include "outflow/statements.h"

#include "console/console.h"
#include "outflow/error_sites.h"
#include "runtime/program_end.h"
#include "runtime/text_statements.h"

void close_output_statement() {
    end_statement(standard_output);
    io_check(error_sites::output_check);
}

void close_read_statement(CodeLocation location) {
    end_statement(standard_input);
    io_check(location);
}

void show_text(std::string_view text) {
    write_text(standard_output, text, 0);
    close_output_statement();
}

void show_char(std::uint8_t byte) {
    write_char(standard_output, byte, 0);
    close_output_statement();
}

// A line end closes its statement itself.
void show_line_end() {
    write_line_end(standard_output);
    io_check(error_sites::output_check);
}

// Text and line end form one statement, so the single check in show_line_end covers both.
void show_line(std::string_view text) {
    write_text(standard_output, text, 0);
    show_line_end();
}

void move_to(texts::Place place) {
    move_cursor(place.column, place.row);
}
