#include "outflow/statements.h"

#include "runtime/program_end.h"
#include "runtime/text_statements.h"

void show_text(std::string_view text) {
    write_text(standard_output, text, 0);
    end_statement(standard_output);
    io_check(ErrorSite::output_check);
}

void show_char(std::uint8_t byte) {
    write_char(standard_output, byte, 0);
    end_statement(standard_output);
    io_check(ErrorSite::output_check);
}

void show_line_end() {
    write_line_end(standard_output);
    io_check(ErrorSite::output_check);
}

void show_line(std::string_view text) {
    write_text(standard_output, text, 0);
    write_line_end(standard_output);
    io_check(ErrorSite::output_check);
}
