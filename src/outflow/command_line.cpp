#include "outflow/command_line.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "outflow/languages.h"
#include "platform/platform.h"

namespace {

constexpr std::uint8_t success_status = 0;
constexpr std::uint8_t write_error_status = 1;
constexpr std::uint8_t usage_mistake_status = 2;

// Plain ASCII, since standard output may be a file or a terminal of any character set; at
// most 24 lines, so that all of it and the shell's prompt after it fit the 80x25 screen.
constexpr std::string_view usage =
    "Usage: outflow [--language=LANGUAGE] [--help | --version]\n"
    "Bernoulli's equation for a tank that drains through an outlet near its bottom,\n"
    "on a colour text terminal of 80x25: type the height H of the liquid in metres,\n"
    "with a decimal point, not a comma; it shows the outflow velocity\n"
    "V = sqrt(19.62 * H) in m/s, then asks whether to go again (1 yes, 2 no).\n"
    "\n"
    "  -l, --language=LANGUAGE  sk Slovak (the default), cs Czech or en English\n"
    "  -h, --help               show this help and exit\n"
    "  -V, --version            show the version and exit\n"
    "\n"
    "Keys: Backspace or Ctrl-S erases a character, Esc or Ctrl-A the whole line;\n"
    "Ctrl-D recalls a character of the previous line, Ctrl-F the rest of it; Enter\n"
    "ends the line, Ctrl-C the program.\n"
    "\n"
    "Exit status: 0 the answer 2, or --help or --version; 1 no terminal, one that\n"
    "cannot place the cursor (TERM=dumb), or help or version not written; 2 a wrong\n"
    "option or language; 106 an entry that is not a number of the expected kind;\n"
    "205 a height beyond the number range; 207 a negative height; 255 Ctrl-C,\n"
    "SIGTERM, SIGHUP or SIGQUIT, or the terminal hanging up.\n"
    "\n"
    "Environment: OUTFLOW_LANGUAGE the language when no option gives one; LC_ALL,\n"
    "LC_CTYPE, LANG the terminal's character set (UTF-8 shows every glyph, another\n"
    "its own letters and ASCII shapes for the rest); NO_COLOR not empty: the\n"
    "terminal's own colours. See outflow(1) for more.\n";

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

// "outflow: <what> '<argument>'<after>", the known languages where `naming_languages`, and
// the hint. In pieces, so that an argument of any length is named whole without a buffer.
[[noreturn]] void refuse(std::string_view what, std::string_view argument,
                         std::string_view after = {}, bool naming_languages = false) {
    write_error("outflow: ");
    write_error(what);
    write_error(" '");
    write_quoted(argument);
    write_error("'");
    write_error(after);
    if (naming_languages) {
        write_error("; known: ");
        for (const Language& language : languages) {
            if (&language != &languages[0]) write_error(", ");
            write_error(language.code);
        }
    }
    write_error("\nTry 'outflow --help'.\n");
    platform::end_process(usage_mistake_status);
}

// OUTFLOW_LANGUAGE's code; empty when it is unset or empty, as if it were not there.
std::string_view environment_code() {
    const char* value = platform::environment_variable("OUTFLOW_LANGUAGE");
    return value == nullptr ? std::string_view{} : std::string_view{value};
}

// The language the environment names, the default where it names none; never the locale,
// which says how the terminal encodes text and not which language its user reads.
const Language& environment_language() {
    const std::string_view code = environment_code();
    if (code.empty()) return default_language;
    const Language* language = language_named(code);
    if (language == nullptr) refuse("unknown language", code, " in OUTFLOW_LANGUAGE", true);
    return *language;
}

// As the usual option parsers take an option's value: "--language=cs", "--language cs",
// "-l cs", "-lcs". Returns false for an argument that is no language option.
bool take_language_value(const char* const* arguments, int argument_count, int& index,
                         std::string_view& value) {
    const std::string_view argument = arguments[index];
    constexpr std::string_view long_form = "--language";
    if (is_one_of(argument, "-l", long_form)) {
        if (index + 1 >= argument_count) refuse("option", argument, " needs a language", true);
        value = arguments[++index];
        return true;
    }
    if (argument.starts_with(long_form) && argument.substr(long_form.size()).starts_with('=')) {
        value = argument.substr(long_form.size() + 1);
        return true;
    }
    if (argument.starts_with("-l")) {
        value = argument.substr(2);
        return true;
    }
    return false;
}

// Help and the version speak English, but on a console window of its own the line that
// closes it is in the language chosen so far; a mistaken OUTFLOW_LANGUAGE does not hold up
// the help.
[[noreturn]] void answer(std::string_view text, const Language* given) {
    const Language* from_environment = language_named(environment_code());
    choose_language(given != nullptr              ? *given
                    : from_environment != nullptr ? *from_environment
                                                  : default_language);
    write_output(text);
    platform::end_process(success_status);
}

}  // namespace

// Each option is acted on as it is met, as with the usual option parsers: "-h --bogus" shows
// the help, "--bogus -h" names the mistake, and of two languages the later one counts.
void read_command_line(int argument_count, const char* const* arguments) {
    const Language* given = nullptr;
    for (int index = 1; index < argument_count; ++index) {
        const std::string_view argument = arguments[index];
        if (is_one_of(argument, "-h", "--help")) answer(usage, given);
        if (is_one_of(argument, "-V", "--version")) answer(version, given);
        std::string_view code;
        if (!take_language_value(arguments, argument_count, index, code))
            refuse("unknown option", argument);
        given = language_named(code);
        if (given == nullptr) {
            refuse("unknown language", code,
                   argument.starts_with("--") ? " for '--language'" : " for '-l'", true);
        }
    }
    choose_language(given != nullptr ? *given : environment_language());
}
