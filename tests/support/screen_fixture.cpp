/*
 * Reads screen images from fixture files, writes them back in the same format and lists the
 * differences between two images. Loading goes line by line through a FixtureReader, which skips
 * comments and counts lines, so that a failure anywhere in the parse can name its place. The
 * sections have a fixed order: size, cursor, text, foreground, background. Comparison checks the
 * sizes first, because the cell loops use the expected image's dimensions to index both images,
 * and then collects differences as text instead of stopping at the first.
 */
#include "support/screen_fixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/pty_utf8.h"

namespace harness {

// The cells start as blanks in the default colours. The initialisers read the parameters, which
// hide the members of the same name.
ScreenImage::ScreenImage(int columns, int rows)
    : columns(columns), rows(rows), cells(static_cast<std::size_t>(columns * rows)) {}

ScreenCell& ScreenImage::at(int column, int row) {
    // Cells lie row by row: with 80 columns, (3,2) is index 80 + 2 = 82. The bounds check covers
    // the whole vector and not the single row, so callers must keep column within 1 to columns.
    return cells.at(static_cast<std::size_t>((row - 1) * columns + (column - 1)));
}

const ScreenCell& ScreenImage::at(int column, int row) const {
    return cells.at(static_cast<std::size_t>((row - 1) * columns + (column - 1)));
}

namespace {

class FixtureReader {
  public:
    explicit FixtureReader(const std::string& path) : path_(path), in_(path) {
        if (!in_) throw std::runtime_error("cannot open screen fixture " + path);
    }

    // The next line that is not a comment or empty.
    std::string next_line() {
        std::string line;
        while (std::getline(in_, line)) {
            // Skipped lines count too, so the number in an error matches the one an editor shows.
            ++line_number_;
            // Lets files with CRLF line ends load. It comes before the empty test, so a line
            // holding just a CR is skipped as well.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // A screen row is never lost here, even if it is blank or its text starts with '#',
            // because its first character is the bar.
            if (line.empty() || line[0] == '#') continue;
            return line;
        }
        fail("unexpected end of file");
    }

    void expect_keyword(const std::string& keyword) {
        const std::string line = next_line();
        if (line != keyword) fail("expected '" + keyword + "', found '" + line + "'");
    }

    // The row between its two bars, exactly `columns` code points.
    std::u32string next_row(int columns) {
        const std::string line = next_line();
        // The length test keeps a lone "|" from passing as both the opening and the closing bar.
        if (line.size() < 2 || line.front() != '|' || line.back() != '|') {
            fail("a row must stand between two '|'");
        }
        // Strips the outer bars and nothing more, so a '|' within the row is ordinary text. Width
        // is counted after decoding, in code points: "é" takes two bytes but one cell, and an
        // invalid byte counts as one cell holding U+FFFD.
        std::u32string row = from_utf8(std::string_view(line).substr(1, line.size() - 2));
        if (static_cast<int>(row.size()) != columns) {
            fail("row has " + std::to_string(row.size()) + " cells, expected " +
                 std::to_string(columns));
        }
        return row;
    }

    // The noreturn mark lets next_line and colour_from_digit end in a call to fail without
    // returning a value.
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error(path_ + ":" + std::to_string(line_number_) + ": " + what);
    }

  private:
    std::string path_;
    std::ifstream in_;
    int line_number_ = 0;
};

// Accepts both cases of hex digit: 'B' and 'b' give 11. The reader is passed in just so that an
// error can name the current line.
int colour_from_digit(char32_t digit, const FixtureReader& reader) {
    if (digit == U'.') return default_colour;
    if (digit >= U'0' && digit <= U'9') return static_cast<int>(digit - U'0');
    if (digit >= U'A' && digit <= U'F') return static_cast<int>(digit - U'A' + 10);
    if (digit >= U'a' && digit <= U'f') return static_cast<int>(digit - U'a' + 10);
    reader.fail("a colour must be a hex digit or '.'");
}

// A colour outside the palette becomes '?', which colour_from_digit rejects, so a dump containing
// one does not load as a fixture until that mark is replaced.
char colour_digit(int colour) {
    if (colour == default_colour) return '.';
    if (colour >= 0 && colour <= 15) return "0123456789ABCDEF"[colour];
    return '?';
}

std::string describe_colour(int colour) {
    if (colour == default_colour) return "default";
    if (colour == foreign_colour) return "non-palette";
    return std::to_string(colour);
}

std::string describe_char(char32_t ch) {
    std::string out = "'";
    // A zero character is shown as the visible symbol U+2400, while the code printed after it
    // stays U+0000.
    append_utf8(out, ch == 0 ? U'\u2400' : ch);
    // Room for the longest result: four characters of prefix, eight hex digits and the terminating
    // zero make 13.
    char code[16];
    std::snprintf(code, sizeof code, "' U+%04X", static_cast<unsigned>(ch));
    return out + code;
}

std::string describe_cell(const ScreenCell& cell) {
    return describe_char(cell.ch) + " fg " + describe_colour(cell.fg) + " bg " +
           describe_colour(cell.bg);
}

}  // namespace

ScreenImage load_screen_fixture(const std::string& path) {
    FixtureReader reader(path);
    int columns = 0;
    int rows = 0;
    int cursor_column = 0;
    int cursor_row = 0;
    // Both dimensions must be positive before the image is built, since their product becomes the
    // size of its cell vector.
    if (std::sscanf(reader.next_line().c_str(), "size %d %d", &columns, &rows) != 2 ||
        columns <= 0 || rows <= 0) {
        reader.fail("expected 'size <columns> <rows>'");
    }
    if (std::sscanf(reader.next_line().c_str(), "cursor %d %d", &cursor_column, &cursor_row) != 2) {
        reader.fail("expected 'cursor <column> <row>'");
    }
    ScreenImage image(columns, rows);
    image.cursor = {cursor_column, cursor_row};
    reader.expect_keyword("text");
    for (int row = 1; row <= rows; ++row) {
        const std::u32string text = reader.next_row(columns);
        for (int column = 1; column <= columns; ++column) {
            image.at(column, row).ch = text[static_cast<std::size_t>(column - 1)];
        }
    }
    reader.expect_keyword("foreground");
    for (int row = 1; row <= rows; ++row) {
        const std::u32string map = reader.next_row(columns);
        for (int column = 1; column <= columns; ++column) {
            image.at(column, row).fg =
                colour_from_digit(map[static_cast<std::size_t>(column - 1)], reader);
        }
    }
    reader.expect_keyword("background");
    for (int row = 1; row <= rows; ++row) {
        const std::u32string map = reader.next_row(columns);
        for (int column = 1; column <= columns; ++column) {
            image.at(column, row).bg =
                colour_from_digit(map[static_cast<std::size_t>(column - 1)], reader);
        }
    }
    return image;
}

std::string format_screen(const ScreenImage& image) {
    std::ostringstream out;
    out << "size " << image.columns << ' ' << image.rows << '\n';
    out << "cursor " << image.cursor.column << ' ' << image.cursor.row << '\n';
    out << "text\n";
    for (int row = 1; row <= image.rows; ++row) {
        std::string line = "|";
        for (int column = 1; column <= image.columns; ++column) {
            const char32_t ch = image.at(column, row).ch;
            // A zero, such as the right half of a wide character in a PtyScreen snapshot, is
            // written as a blank. Each row thus keeps one code point per column, the count
            // next_row insists on.
            append_utf8(line, ch == 0 ? U' ' : ch);
        }
        out << line << "|\n";
    }
    out << "foreground\n";
    for (int row = 1; row <= image.rows; ++row) {
        out << '|';
        for (int column = 1; column <= image.columns; ++column) {
            out << colour_digit(image.at(column, row).fg);
        }
        out << "|\n";
    }
    out << "background\n";
    for (int row = 1; row <= image.rows; ++row) {
        out << '|';
        for (int column = 1; column <= image.columns; ++column) {
            out << colour_digit(image.at(column, row).bg);
        }
        out << "|\n";
    }
    return out.str();
}

namespace {

// Terminals draw the cursor in the colours of the cell under it, so there a blank's
// foreground is seen too.
bool cells_match(const ScreenCell& want, const ScreenCell& got, CellMatch match,
                 bool under_cursor) {
    // Both cells must be blanks for this shortcut: blanks with foregrounds 7 and 14 on background
    // 1 match, but differ if the backgrounds do or if the cursor stands there.
    if (match == CellMatch::as_seen && !under_cursor && want.ch == U' ' && got.ch == U' ')
        return want.bg == got.bg;
    return want == got;
}

void compare_row(const ScreenImage& expected, const ScreenImage& actual, int row, CellMatch match,
                 std::vector<std::string>& differences) {
    for (int column = 1; column <= expected.columns; ++column) {
        const ScreenCell& want = expected.at(column, row);
        const ScreenCell& got = actual.at(column, row);
        // The expected cursor decides which cell gets the strict comparison; a cursor elsewhere in
        // the actual image is reported by compare_screens on its own.
        const bool under_cursor = expected.cursor == ScreenPosition{column, row};
        if (cells_match(want, got, match, under_cursor)) continue;
        differences.push_back("(" + std::to_string(column) + "," + std::to_string(row) +
                              "): expected " + describe_cell(want) + ", got " + describe_cell(got));
    }
}

bool same_size(const ScreenImage& expected, const ScreenImage& actual,
               std::vector<std::string>& differences) {
    if (expected.columns == actual.columns && expected.rows == actual.rows) return true;
    differences.push_back("size: expected " + std::to_string(expected.columns) + "x" +
                          std::to_string(expected.rows) + ", got " +
                          std::to_string(actual.columns) + "x" + std::to_string(actual.rows));
    return false;
}

}  // namespace

std::vector<std::string> compare_screens(const ScreenImage& expected, const ScreenImage& actual,
                                         CellMatch match) {
    std::vector<std::string> differences;
    // On a size mismatch that single difference is the whole result, as the same position would no
    // longer mean the same cell index in both images.
    if (!same_size(expected, actual, differences)) return differences;
    for (int row = 1; row <= expected.rows; ++row)
        compare_row(expected, actual, row, match, differences);
    if (expected.cursor != actual.cursor) {
        differences.push_back("cursor: expected (" + std::to_string(expected.cursor.column) + "," +
                              std::to_string(expected.cursor.row) + "), got (" +
                              std::to_string(actual.cursor.column) + "," +
                              std::to_string(actual.cursor.row) + ")");
    }
    return differences;
}

std::vector<std::string> compare_rows(const ScreenImage& expected, const ScreenImage& actual,
                                      const std::vector<int>& rows, CellMatch match) {
    std::vector<std::string> differences;
    if (!same_size(expected, actual, differences)) return differences;
    // Rows are compared in the order given, and one listed twice is reported twice. A row outside
    // the image makes at throw std::out_of_range, and an empty list yields no differences once the
    // sizes agree.
    for (int row : rows)
        compare_row(expected, actual, row, match, differences);
    return differences;
}

}  // namespace harness
