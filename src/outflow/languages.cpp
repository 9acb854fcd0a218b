#include "outflow/languages.h"

#include "outflow/platform_texts.h"
#include "platform/platform.h"

const Script* chosen_script = &default_language.script;

namespace {

// The lines the platform writes on its own, its closing line in the chosen language; kept
// here, since the platform keeps only a reference.
platform::Texts chosen_platform_texts = platform_texts;

}  // namespace

const Language* language_named(std::string_view code) {
    for (const Language& language : languages)
        if (language.code == code) return &language;
    return nullptr;
}

void choose_language(const Language& language) {
    chosen_script = &language.script;
    chosen_platform_texts.closing_line = language.script.closing_line;
    platform::set_texts(chosen_platform_texts);
}
