// A script that breaks one rule of the screen, chosen by BROKEN_RULE, must not compile, and
// the compiler's message must name the rule; with BROKEN_RULE 0 it keeps every rule and
// compiles. Each case changes one thing of the Slovak script.

#include "outflow/script_slovak.h"

constexpr Script changed() {
    Script script = slovak_script;
    switch (BROKEN_RULE) {
        case 1:  // 80 columns
            script.title = script.title_underline =
                "                     -----------------------------------------------------------";
            break;
        case 2:
            script.title_underline = "                     ----------------------------";
            break;
        case 3:
            script.height_prompt = "Enter the height of the liquid above the outlet, H=";
            break;
        case 4:
            script.velocity_label_place = {1, 14};
            break;
        case 5:  // the value from column 73
            script.velocity_label =
                "                     --------------------------------------------------V=";
            break;
        case 6:  // V fits, its dash line ends in column 81
            script.velocity_label =
                "                     ------------------------------------------------V=";
            break;
        case 7:
            script.repeat_prompt_place = {1, 18};
            break;
        case 8:  // the answer in column 80
            script.repeat_prompt =
                "------------------------------------------------------------------------------";
            break;
        case 9:
            script.repeat_prompt_place = {1, 25};
            break;
        case 10:
            script.closing_line = "";
            break;
    }
    return script;
}

static_assert(fits_the_screen(changed()));
