#include "terminal/charset.h"

#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "terminal/code_page.h"

namespace terminal {
namespace {

constexpr char32_t box_drawing_first = 0x2500;
constexpr char32_t box_drawing_last = 0x257F;
constexpr char32_t blocks_first = 0x2580;
constexpr char32_t blocks_last = 0x25A1;

// The straight lines of the box-drawing block: light, heavy, dashed and double.
constexpr char32_t horizontal_lines[] = {0x2500, 0x2501, 0x2504, 0x2505, 0x2508,
                                         0x2509, 0x254C, 0x254D, 0x2550};
constexpr char32_t vertical_lines[] = {0x2502, 0x2503, 0x2506, 0x2507, 0x250A,
                                       0x250B, 0x254E, 0x254F, 0x2551};

template <std::size_t count>
bool listed(const char32_t (&list)[count], char32_t glyph) {
    return std::find(list, list + count, glyph) != list + count;
}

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
    TypedTable typed{};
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
    const std::size_t length = encode_utf8(glyph, utf8);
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
    std::uint8_t byte = ascii_shape(glyph);
    if (glyph >= 0x20 && glyph < 0x7F) return byte;
    if (convert_glyph(exact.handle, glyph, printable, byte)) return byte;
    const std::uint8_t shape = ascii_shape(glyph);
    if (shape != '?') return shape;
    if (convert_glyph(approximate.handle, glyph, printable, byte)) return byte;
    return shape;
}

}  // namespace

bool is_utf8_name(const char* charset) {
    return strcasecmp(charset, "UTF-8") == 0 || strcasecmp(charset, "UTF8") == 0;
}

std::uint8_t ascii_shape(char32_t glyph) {
    if (glyph >= 0x20 && glyph < 0x7F) return static_cast<std::uint8_t>(glyph);
    if (listed(horizontal_lines, glyph)) return '-';
    if (listed(vertical_lines, glyph)) return '|';
    if (glyph >= box_drawing_first && glyph <= box_drawing_last) return '+';
    if (glyph >= blocks_first && glyph <= blocks_last) return '#';
    return '?';
}

void fill_charset_glyphs(const char* charset, bool single_byte, GlyphTable& glyphs) {
    const char* target = single_byte ? charset : "ASCII";
    char transliterating[64];
    std::snprintf(transliterating, sizeof transliterating, "%s//TRANSLIT", target);
    const Converter exact(target, "UTF-8");
    const Converter approximate(transliterating, "UTF-8");
    const PrintableBytes printable = printable_bytes(target);
    for (unsigned index = 0; index < 256; ++index) {
        const char32_t glyph = code_page_852_glyph(static_cast<std::uint8_t>(index));
        glyphs.bytes[index][0] = glyph_byte(glyph, exact, approximate, printable);
        glyphs.lengths[index] = 1;
    }
}

bool fill_typed_table(const char* charset, TypedTable& table) {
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
        const bool fits = length <= longest_typed_utf8;
        // U+0080-U+009F, the C1 controls, are two bytes starting 0xC2 0x80-0x9F.
        const bool control =
            length == 2 && table.bytes[index][0] == 0xC2 && table.bytes[index][1] < 0xA0;
        table.lengths[index] =
            converted && fits && !control ? static_cast<std::uint8_t>(length) : 0;
    }
    return true;
}

}  // namespace terminal
