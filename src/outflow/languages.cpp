#include "outflow/languages.h"

#include <cstdint>

#include "platform/platform.h"

const Script* chosen_script = &default_language.script;

const Language* language_named(std::string_view code) {
    for (const Language& language : languages)
        if (language.code == code) return &language;
    return nullptr;
}

void choose_language(const Language& language) {
    chosen_script = &language.script;
    const std::string_view line = language.script.closing_line;
    platform::set_closing_line(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
}
