#pragma once

#include <string_view>

#include "outflow/script.h"
#include "outflow/script_czech.h"
#include "outflow/script_english.h"
#include "outflow/script_slovak.h"

// The languages the demonstration speaks, by the code that chooses one on the command line
// or in OUTFLOW_LANGUAGE; the first is the default.
struct Language {
    std::string_view code;
    std::string_view name;  // in English, for --help
    const Script& script;
};

inline constexpr Language languages[] = {
    {"sk", "Slovak", slovak_script},
    {"cs", "Czech", czech_script},
    {"en", "English", english_script},
};
inline constexpr const Language& default_language = languages[0];

// Every language's screen is held to the screen's rules here, so that a script that does not
// fit does not compile.
consteval bool every_script_fits() {
    for (const Language& language : languages)
        fits_the_screen(language.script);
    return true;
}
static_assert(every_script_fits());

// The language of this code, or none.
const Language* language_named(std::string_view code);

// The steps of a pass read their texts, places, pauses and colours from the chosen script;
// the default's until another is chosen.
void choose_language(const Language& language);
extern const Script* chosen_script;
inline const Script& script() {
    return *chosen_script;
}
