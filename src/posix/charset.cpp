// The terminal's character set, from the locale: UTF-8 unless the locale names another, whose
// glyphs and typed bytes iconv gives.

#include "posix/charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "terminal/code_page.h"

namespace posix {
namespace {

// The bytes a terminal in the set prints: printable ASCII, and from 0x80 on each byte the set
// gives a character that is no control. A byte is a C1 control only where the set maps it to
// U+0080-U+009F, as the ISO sets do with 0x80-0x9F; others (CP1250, KOI8-R) have letters and
// lines there.
struct PrintableBytes {
    bool printable[256];
};

PrintableBytes printable_bytes(const char* charset) {
    PrintableBytes bytes{};
    for (unsigned byte = 0x20; byte < 0x7F; ++byte)
        bytes.printable[byte] = true;
    terminal::TypedTable typed{};
    if (!fill_typed_table(charset, typed)) return bytes;
    for (unsigned index = 0; index < 128; ++index)
        bytes.printable[0x80 + index] = typed.lengths[index] > 0;
    return bytes;
}

// One glyph through iconv; the result counts only as a single printable byte.
bool convert_glyph(iconv_t converter, char32_t glyph, const PrintableBytes& printable,
                   std::uint8_t& byte) {
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    std::uint8_t utf8[4];
    const std::size_t length = terminal::encode_utf8(glyph, utf8);
    char converted[8];
    char* in = reinterpret_cast<char*>(utf8);
    char* out = converted;
    std::size_t in_left = length;
    std::size_t out_left = sizeof converted;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1))
        return false;
    if (out - converted != 1) return false;
    byte = static_cast<std::uint8_t>(converted[0]);
    return printable.printable[byte] && !(byte == '?' && glyph != U'?');
}

struct Converter {
    iconv_t handle;
    explicit Converter(const char* to, const char* from) : handle(iconv_open(to, from)) {}
    ~Converter() {
        if (handle != reinterpret_cast<iconv_t>(-1)) iconv_close(handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
};

// The set's own character first; then a shape for lines and blocks, or iconv's
// transliteration for the rest (a letter without its accent).
std::uint8_t glyph_byte(char32_t glyph, const Converter& exact, const Converter& approximate,
                        const PrintableBytes& printable) {
    std::uint8_t byte = terminal::ascii_shape(glyph);
    if (glyph >= 0x20 && glyph < 0x7F) return byte;
    if (convert_glyph(exact.handle, glyph, printable, byte)) return byte;
    const std::uint8_t shape = terminal::ascii_shape(glyph);
    if (shape != '?') return shape;
    if (convert_glyph(approximate.handle, glyph, printable, byte)) return byte;
    return shape;
}

// No locale at all ("C" or "POSIX", or one that is not installed) says nothing about the
// terminal, and terminals today speak UTF-8.
bool locale_names_a_charset(const char* locale) {
    return locale != nullptr && std::strcmp(locale, "C") != 0 && std::strcmp(locale, "POSIX") != 0;
}

// The locale the environment names for the character type, as setlocale(LC_CTYPE, "") reads
// it: LC_ALL, then LC_CTYPE, then LANG, the first that is set and not empty.
const char* named_ctype_locale() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return nullptr;
}

// A locale whose name gives UTF-8 as its set ("sk_SK.UTF-8", "C.utf8@euro"), or is that set
// alone ("UTF-8", which macOS gives as LC_CTYPE where no language is chosen, and has a locale
// of that name for): installed or not, the set is UTF-8, so the locale need not be looked up,
// which reads several files and takes a tenth of the time from the program's start to its
// first byte.
bool names_utf8(const char* locale) {
    if (locale == nullptr) return false;
    const char* dot = std::strchr(locale, '.');
    const char* named = dot != nullptr ? dot + 1 : locale;
    char charset[16];
    const std::size_t length = std::strcspn(named, "@");
    if (length >= sizeof charset) return false;
    std::memcpy(charset, named, length);
    charset[length] = '\0';
    return terminal::is_utf8_name(charset);
}

bool choose_for_charset(const char* charset, terminal::GlyphTable& glyphs,
                        terminal::TypedTable& typed) {
    const bool single_byte = MB_CUR_MAX == 1;
    fill_charset_glyphs(charset, single_byte, glyphs);
    return single_byte && fill_typed_table(charset, typed);
}

}  // namespace

void fill_charset_glyphs(const char* charset, bool single_byte, terminal::GlyphTable& glyphs) {
    const char* target = single_byte ? charset : "ASCII";
    char transliterating[64];
    std::snprintf(transliterating, sizeof transliterating, "%s//TRANSLIT", target);
    const Converter exact(target, "UTF-8");
    const Converter approximate(transliterating, "UTF-8");
    const PrintableBytes printable = printable_bytes(target);
    for (unsigned index = 0; index < 256; ++index) {
        const char32_t glyph = terminal::code_page_852_glyph(static_cast<std::uint8_t>(index));
        glyphs.bytes[index][0] = glyph_byte(glyph, exact, approximate, printable);
        glyphs.lengths[index] = 1;
    }
}

bool fill_typed_table(const char* charset, terminal::TypedTable& table) {
    const Converter converter("UTF-8", charset);
    if (converter.handle == reinterpret_cast<iconv_t>(-1)) return false;
    for (unsigned index = 0; index < 128; ++index) {
        char byte = static_cast<char>(0x80 + index);
        char* in = &byte;
        char* out = reinterpret_cast<char*>(table.bytes[index]);
        std::size_t in_left = 1;
        std::size_t out_left = sizeof table.bytes[index];
        iconv(converter.handle, nullptr, nullptr, nullptr, nullptr);
        const bool converted =
            iconv(converter.handle, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1);
        const std::size_t length = sizeof table.bytes[index] - out_left;
        const bool fits = length <= terminal::longest_typed_utf8;
        // U+0080-U+009F, the C1 controls, are two bytes starting 0xC2 0x80-0x9F.
        const bool control =
            length == 2 && table.bytes[index][0] == 0xC2 && table.bytes[index][1] < 0xA0;
        table.lengths[index] =
            converted && fits && !control ? static_cast<std::uint8_t>(length) : 0;
    }
    return true;
}

// The locale is looked at only here: the rest of the program keeps running in the one it
// started in, so nothing else changes behaviour with the user's settings.
bool choose_charset(terminal::GlyphTable& glyphs, terminal::TypedTable& typed) {
    if (names_utf8(named_ctype_locale())) {
        terminal::fill_utf8_glyphs(glyphs);
        return false;
    }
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
