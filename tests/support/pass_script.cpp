/*
 * Tells from the present contents of a terminal session which step of a scripted pass has been
 * reached, and names each step for failure messages. Most steps are recognised by a known text at
 * a fixed position, compared through shows; the cleared screen and the entered height need checks
 * of their own.
 */
#include "support/pass_script.h"

#include "support/pty_utf8.h"

namespace pass_script {

// Counts decoded characters rather than bytes: a box-drawing character takes three bytes in UTF-8
// but one cell.
int cell_count(std::string_view utf8) {
    return static_cast<int>(harness::from_utf8(utf8).size());
}

bool shows(const PtySession& session, int column, int row, std::string_view text) {
    // Reads just as many cells as the text takes, so whatever follows it on the row does not
    // matter.
    return session.text_at(column, row, cell_count(text)) == text;
}

bool seen(const PtySession& session, PassScreen screen, int row) {
    switch (screen) {
        case PassScreen::cleared:
            // Nothing but blanks on the row. This looks at the fixed prompt_row and not at the
            // `row` argument.
            return session.row_text(prompt_row).find_first_not_of(' ') == std::string::npos;
        case PassScreen::title:
            return shows(session, 1, 1, title) && shows(session, 1, 2, underline);
        case PassScreen::figure:
            return shows(session, 52, height_row, tank_top);
        case PassScreen::label_h:
            return shows(session, 64, 9, "H");
        case PassScreen::label_v:
            return shows(session, 73, 11, "V");
        case PassScreen::height_prompt:
            return shows(session, 1, height_row, height_prompt);
        case PassScreen::height_entered:
            // The echoed digits alone would also be there before Enter; the cursor on row 6 shows
            // that Enter was taken.
            return shows(session, height_entry_column, height_row, scripted_height) &&
                   session.cursor().row == height_row + 1;
        case PassScreen::velocity:
            return shows(session, 1, velocity_row, velocity_label);
        case PassScreen::dash_line:
            return shows(session, 1, velocity_row + 1, dash_line);
        case PassScreen::repeat_prompt:
            return shows(session, 1, row, repeat_prompt);
    }
    // Reached only by a value outside the enumeration, as every enumerator returns above.
    return false;
}

const char* describe(PassScreen screen) {
    switch (screen) {
        case PassScreen::cleared:
            return "the screen cleared by a new pass";
        case PassScreen::title:
            return "the title and its underline";
        case PassScreen::figure:
            return "the tank figure";
        case PassScreen::label_h:
            return "the label H";
        case PassScreen::label_v:
            return "the label V";
        case PassScreen::height_prompt:
            return "the height prompt";
        case PassScreen::height_entered:
            return "the echo of the height and Enter";
        case PassScreen::velocity:
            return "the velocity label";
        case PassScreen::dash_line:
            return "the dash line";
        case PassScreen::repeat_prompt:
            return "the repeat prompt";
    }
    return "an unknown screen";
}

}  // namespace pass_script
