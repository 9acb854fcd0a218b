#pragma once

#include <array>
#include <string_view>

// Every text the demonstration shows, byte for byte in code page 852, with its leading
// blanks. Each comment shows the text as it looks on the screen.
namespace texts {

// "                     Použitie Bernoulliho rovnice:"
inline constexpr std::string_view title = "                     Pou\xA7itie Bernoulliho rovnice:";
inline constexpr std::string_view title_underline =
    "                     -----------------------------";
// "Opakovať ? (1-áno/2-nie)"
inline constexpr std::string_view repeat_prompt = "Opakova\x9C ? (1-\xA0no/2-nie)";
// "Zadajte výšku H="
inline constexpr std::string_view height_prompt = "Zadajte v\xEC\xE7ku H=";
// "                     Rýchlosť kvapaliny V="
inline constexpr std::string_view velocity_label =
    "                     R\xEC"
    "chlos\x9C kvapaliny V=";
inline constexpr std::string_view unit = " m/s";
inline constexpr std::string_view dash = "-";

// The tank seen from the side, one text for each screen row from 5 to 14, each drawn from
// column 52: lid, walls and bottom, the liquid, the dimension line of H with its label box,
// and the outlet pipe bending down.
inline constexpr std::array<std::string_view, 10> tank_rows = {
    // Row 5: " ┌──────────┬────┐   "
    " \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xBF   ",
    // Row 6: " |          |    |   "
    " |          |    |   ",
    // Row 7: " |▒▒▒▒▒▒▒▒▒▒|▒▒▒▒|    "
    " |\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1|\xB1\xB1\xB1\xB1|    ",
    // Row 8: " |▒▒▒▒▒▒▒▒▒┌┴┐▒▒▒|    "
    " |\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xDA\xC1\xBF\xB1\xB1\xB1|    ",
    // Row 9: " |▒▒▒▒▒▒▒▒▒   ▒▒▒|    "
    " |\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1   \xB1\xB1\xB1|    ",
    // Row 10: " |▒▒▒▒▒▒▒▒▒└┬┘▒▒▒|    "
    " |\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xC0\xC2\xD9\xB1\xB1\xB1|    ",
    // Row 11: " |▒▒▒▒▒▒▒▒▒▒|▒▒▒▒|    ", the same as row 7
    " |\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1|\xB1\xB1\xB1\xB1|    ",
    // Row 12: " |▒▒▒▒▒▒▒▒▒▒└────|════╗"
    " |\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xC0\xC4\xC4\xC4\xC4|\xCD\xCD\xCD\xCD\xBB",
    // Row 13: " |▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒|    ║"
    " |\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1|    \xBA",
    // Row 14: " └───────────────┘    ║"
    " \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9    \xBA",
};

}  // namespace texts
