#pragma once

#include "outflow/script.h"

inline constexpr Script czech_script{
    // "                     Použití Bernoulliho rovnice:"
    .title = "                     Pou\xA7it\xA1 Bernoulliho rovnice:",
    .title_underline = "                     ----------------------------",
    // "Zadejte výšku H="
    .height_prompt = "Zadejte v\xEC\xE7ku H=",
    // "                     Rychlost kapaliny V=": V one column left of the Slovak one.
    .velocity_label = "                     Rychlost kapaliny V=",
    // "Opakovat ? (1-ano/2-ne)": the answer from column 25.
    .repeat_prompt = "Opakovat ? (1-ano/2-ne)",
    // "Okno se zavře po stisknutí libovolné klávesy."
    .closing_line =
        "Okno se zav\xFD"
        "e po stisknut\xA1 libovoln\x82 kl\xA0vesy.",
};
