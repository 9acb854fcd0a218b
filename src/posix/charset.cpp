// The terminal's character set, from the locale: UTF-8 unless the locale names another.

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "posix/state.h"
#include "terminal/charset.h"

namespace posix {
namespace {

// No locale at all ("C" or "POSIX", or one that is not installed) says nothing about the
// terminal, and terminals today speak UTF-8.
bool locale_names_a_charset(const char* locale) {
    return locale != nullptr && std::strcmp(locale, "C") != 0 && std::strcmp(locale, "POSIX") != 0;
}

bool choose_for_charset(const char* charset, terminal::GlyphTable& glyphs,
                        terminal::TypedTable& typed) {
    const bool single_byte = MB_CUR_MAX == 1;
    terminal::fill_charset_glyphs(charset, single_byte, glyphs);
    return single_byte && terminal::fill_typed_table(charset, typed);
}

}  // namespace

// The locale is looked at only here: the rest of the program keeps running in the one it
// started in, so nothing else changes behaviour with the user's settings.
bool choose_charset(terminal::GlyphTable& glyphs, terminal::TypedTable& typed) {
    char previous[128] = "C";
    if (const char* current = std::setlocale(LC_CTYPE, nullptr);
        current != nullptr && std::strlen(current) < sizeof previous)
        std::strcpy(previous, current);
    const char* locale = std::setlocale(LC_CTYPE, "");
    const char* charset = locale_names_a_charset(locale) ? nl_langinfo(CODESET) : "UTF-8";
    bool translating = false;
    if (terminal::is_utf8_name(charset)) {
        terminal::fill_utf8_glyphs(glyphs);
    } else {
        translating = choose_for_charset(charset, glyphs, typed);
    }
    std::setlocale(LC_CTYPE, previous);
    return translating;
}

}  // namespace posix
