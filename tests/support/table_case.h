#pragma once

// Prints a case of a table of parameterised tests field by field. Without a printer of its
// own GoogleTest shows a case as its raw bytes, pointers included, so that test names and
// failure messages change with every build. Beside each case struct, where ADL finds it:
//
//   void PrintTo(const MoveCase& c, std::ostream* out) { table_case::print(out, c.x, c.y); }

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

namespace table_case {

// A field shown exactly as this text, without the quotes a string would get.
struct Shown {
    std::string text;
};

inline std::ostream& operator<<(std::ostream& out, const Shown& shown) {
    return out << shown.text;
}

inline Shown shown(std::string text) {
    return {std::move(text)};
}

// Bit patterns (significands, words) read best in hex.
inline Shown hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%" PRIX64, value);
    return {text};
}

// Bytes as numbers, not as characters; everything else as GoogleTest prints it (strings
// quoted and escaped, so a CR or an ESC in a case never breaks a test's name).
template <typename Field>
std::string field_text(const Field& field) {
    if constexpr (std::is_same_v<Field, std::uint8_t> || std::is_same_v<Field, std::int8_t>) {
        return std::to_string(static_cast<int>(field));
    } else {
        return ::testing::PrintToString(field);
    }
}

// "{field, field, ...}"
template <typename... Fields>
void print(std::ostream* out, const Fields&... fields) {
    const char* separator = "";
    *out << '{';
    ((*out << separator << field_text(fields), separator = ", "), ...);
    *out << '}';
}

}  // namespace table_case
