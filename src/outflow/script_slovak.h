#pragma once

#include "outflow/script.h"

// The demonstration as it has always been: its first language and the default.
inline constexpr Script slovak_script{
    // "                     Použitie Bernoulliho rovnice:"
    .title = "                     Pou\xA7itie Bernoulliho rovnice:",
    .title_underline = "                     -----------------------------",
    // "Zadajte výšku H="
    .height_prompt = "Zadajte v\xEC\xE7ku H=",
    // "                     Rýchlosť kvapaliny V="
    .velocity_label =
        "                     R\xEC"
        "chlos\x9C kvapaliny V=",
    // "Opakovať ? (1-áno/2-nie)"
    .repeat_prompt = "Opakova\x9C ? (1-\xA0no/2-nie)",
    // "Okno sa zatvorí po stlačení ľubovoľného klávesu."
    .closing_line =
        "Okno sa zatvor\xA1 po stla\x9F"
        "en\xA1 \x96ubovo\x96n\x82ho kl\xA0vesu.",
};
