/*
 * Builds a table of 256 UTF-8 strings once through iconv, so that translating program output is a
 * lookup per byte.
 */
#include "support/screen_charset.h"

#include <iconv.h>

#include <stdexcept>

namespace harness {
namespace {

std::string byte_as_utf8(iconv_t converter, unsigned byte) {
    char in_byte = static_cast<char>(byte);
    char out_bytes[8];
    char* in = &in_byte;
    char* out = out_bytes;
    std::size_t in_left = 1;
    std::size_t out_left = sizeof out_bytes;
    // Resets the converter, so no state left by an earlier byte affects this one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1))
        return "\xEF\xBF\xBD";  // U+FFFD
    return std::string(out_bytes, out);
}

}  // namespace

TerminalCharset::TerminalCharset(const std::string& charset) {
    if (charset.empty()) return;
    const iconv_t converter = iconv_open("UTF-8", charset.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv does not know " + charset);
    // A filled table is also what tells to_utf8 that bytes need translating.
    byte_texts_.reserve(256);
    for (unsigned byte = 0; byte < 256; ++byte)
        byte_texts_.push_back(byte_as_utf8(converter, byte));
    iconv_close(converter);
}

std::string TerminalCharset::to_utf8(std::string_view bytes) const {
    if (byte_texts_.empty()) return std::string(bytes);
    std::string text;
    // Without the cast, a byte such as 0xE9 could be negative as a char and index outside the
    // table.
    for (const char byte : bytes)
        text += byte_texts_[static_cast<unsigned char>(byte)];
    return text;
}

}  // namespace harness
