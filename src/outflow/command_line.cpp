#include "outflow/command_line.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/platform.h"

namespace {

constexpr std::uint8_t success_status = 0;
constexpr std::uint8_t write_error_status = 1;
constexpr std::uint8_t usage_mistake_status = 2;

// Plain ASCII, since standard output may be a file or a terminal of any character set.
constexpr std::string_view usage =
    "Usage: outflow [--help | --version]\n"
    "\n"
    "A teaching program for a colour text terminal: Bernoulli's equation for a\n"
    "tank that drains through an outlet near its bottom. Type the height H of the\n"
    "liquid in metres; it shows the outflow velocity V = sqrt(19.62 * H) in m/s\n"
    "beside a drawing of the tank, then asks whether to go again (1 yes, 2 no).\n"
    "Its texts are Slovak. The picture needs a terminal of 80x25. Type a decimal\n"
    "point, not a comma.\n"
    "\n"
    "Options:\n"
    "  -h, --help      show this help and exit\n"
    "  -V, --version   show the version and exit\n"
    "\n"
    "Keys while typing a line:\n"
    "  Backspace, Ctrl-S   erase the last character\n"
    "  Esc, Ctrl-A         erase the whole line\n"
    "  Ctrl-D              recall one character of the previous line\n"
    "  Ctrl-F              recall the rest of the previous line\n"
    "  Enter               end the line\n"
    "  Ctrl-C              end the program\n"
    "\n"
    "Exit status:\n"
    "  0    the answer 2, or --help or --version\n"
    "  1    no terminal, or one that cannot place the cursor (TERM=dumb), or\n"
    "       help or version text that could not be written\n"
    "  2    an unknown option\n"
    "  106  an entry that is not a number of the expected kind\n"
    "  205  a height beyond the number range\n"
    "  207  a negative height\n"
    "  255  Ctrl-C, SIGTERM, SIGHUP or SIGQUIT, or the terminal hanging up\n"
    "\n"
    "Environment:\n"
    "  LC_ALL, LC_CTYPE, LANG  the terminal's character set: UTF-8 shows every\n"
    "                          glyph, another set its own Slovak letters and\n"
    "                          ASCII shapes for the rest\n"
    "  NO_COLOR                set and not empty: the terminal's own colours\n"
    "  TERM                    dumb: refuse to start\n"
    "\n"
    "See outflow(1) for more.\n";

constexpr std::string_view version = "outflow " OUTFLOW_VERSION "\n";

void write_error(std::string_view text) {
    platform::write_standard_error(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// An answer that did not reach standard output (closed, a full disk, a pipe whose reader has
// left) is no success: the reason on standard error, and a status that says so.
void write_output(std::string_view text) {
    const int error = platform::write_standard_output(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (error == 0) return;
    write_error("outflow: write error: ");
    write_error(std::strerror(error));
    write_error("\n");
    platform::end_process(write_error_status);
}

// Printable ASCII but the backslash and the quote, which stand for themselves in the quoting.
bool shown_as_it_is(char byte) {
    return byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '\'';
}

// The backslash and the quote escaped, the usual controls by their C names, every other byte
// in octal.
void write_escaped(std::uint8_t byte) {
    constexpr std::string_view controls = "\a\b\t\n\v\f\r";
    constexpr std::string_view names = "abtnvfr";
    const std::size_t control = controls.find(static_cast<char>(byte));
    if (byte == '\\' || byte == '\'' || control != std::string_view::npos) {
        const char escape[2] = {
            '\\', control != std::string_view::npos ? names[control] : static_cast<char>(byte)};
        write_error(std::string_view(escape, sizeof escape));
        return;
    }
    const char octal[4] = {'\\', static_cast<char>('0' + (byte >> 6)),
                           static_cast<char>('0' + ((byte >> 3) & 7)),
                           static_cast<char>('0' + (byte & 7))};
    write_error(std::string_view(octal, sizeof octal));
}

// As the usual tools quote an argument in a message: a mistyped option is the user's own
// text, but one with terminal controls in it must not work on the terminal, nor a byte of
// another character set be taken for one.
void write_quoted(std::string_view argument) {
    while (!argument.empty()) {
        std::size_t plain = 0;
        while (plain < argument.size() && shown_as_it_is(argument[plain]))
            ++plain;
        write_error(argument.substr(0, plain));
        if (plain == argument.size()) return;
        write_escaped(static_cast<std::uint8_t>(argument[plain]));
        argument.remove_prefix(plain + 1);
    }
}

bool is_one_of(std::string_view argument, std::string_view short_form, std::string_view long_form) {
    return argument == short_form || argument == long_form;
}

// In pieces, so that an argument of any length is named whole without a buffer for it.
[[noreturn]] void refuse(std::string_view argument) {
    write_error("outflow: unknown option '");
    write_quoted(argument);
    write_error("'\nTry 'outflow --help'.\n");
    platform::end_process(usage_mistake_status);
}

}  // namespace

// The first argument decides, as with the usual option parsers that act on each option as
// they meet it: "-h --bogus" shows the help, "--bogus -h" names the mistake.
void end_if_given_arguments(int argument_count, const char* const* arguments) {
    if (argument_count < 2) return;
    const std::string_view first = arguments[1];
    if (is_one_of(first, "-h", "--help")) {
        write_output(usage);
        platform::end_process(success_status);
    }
    if (is_one_of(first, "-V", "--version")) {
        write_output(version);
        platform::end_process(success_status);
    }
    refuse(first);
}
