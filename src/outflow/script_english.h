#pragma once

#include "outflow/script.h"

// Plain ASCII, which code page 852 holds as it is.
inline constexpr Script english_script{
    .title = "                     Using Bernoulli's equation:",
    .title_underline = "                     ---------------------------",
    // The height typed from column 20.
    .height_prompt = "Enter the height H=",
    // V from column 47, the dash line to column 56.
    .velocity_label = "                     Velocity of the liquid V=",
    // The answer from column 22.
    .repeat_prompt = "Again ? (1-yes/2-no)",
    .closing_line = "Press any key to close this window.",
};
