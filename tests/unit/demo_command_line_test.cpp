// The command line on the in-memory platform: what is written where, how the process ends,
// and that the terminal is never opened. The real binary's exact texts are the end-to-end
// tests' concern.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "outflow/command_line.h"
#include "outflow/languages.h"
#include "support/memory_platform.h"

namespace {

struct Outcome {
    std::optional<int> status;  // no value: it returned, and the demonstration would run
    std::string standard_output;
    std::string standard_error;
    bool terminal_opened;
    const Script* script;  // the one chosen, or the default's where none was
    std::string closing_line;
};

// nullptr: not set. Windows takes an empty value for no variable at all.
void set_language_variable(const char* value) {
#ifdef _WIN32
    _putenv_s("OUTFLOW_LANGUAGE", value == nullptr ? "" : value);
#else
    if (value == nullptr) {
        unsetenv("OUTFLOW_LANGUAGE");
    } else {
        setenv("OUTFLOW_LANGUAGE", value, 1);
    }
#endif
}

// With standard output failing with `output_error` from the start, where it is not 0, and
// OUTFLOW_LANGUAGE as given. The default language and an unset variable are put back after,
// for the tests that follow.
Outcome follow(std::vector<const char*> arguments, int output_error = 0,
               const char* language_variable = nullptr) {
    memory_platform::reset();
    set_language_variable(language_variable);
    if (output_error != 0) memory_platform::fail_standard_output(output_error);
    Outcome outcome;
    try {
        read_command_line(static_cast<int>(arguments.size()), arguments.data());
    } catch (const memory_platform::ProcessEnded& ended) {
        outcome.status = ended.status;
    }
    outcome.standard_output = memory_platform::standard_output();
    outcome.standard_error = memory_platform::standard_error();
    outcome.terminal_opened = memory_platform::record().terminal_open;
    outcome.script = &script();
    outcome.closing_line = memory_platform::closing_line();
    choose_language(default_language);
    set_language_variable(nullptr);
    return outcome;
}

TEST(CommandLine, NoArgumentsLeaveTheRunToTheDemonstration) {
    // A program may be started with no argument at all, not even its name.
    for (const std::vector<const char*>& arguments :
         {std::vector<const char*>{"outflow"}, std::vector<const char*>{}}) {
        const Outcome outcome = follow(arguments);
        EXPECT_FALSE(outcome.status.has_value());
        EXPECT_EQ(outcome.standard_output, "");
        EXPECT_EQ(outcome.standard_error, "");
        EXPECT_EQ(outcome.script, &slovak_script);
    }
}

struct LanguageCase {
    std::vector<const char*> arguments;
    const char* language_variable;  // nullptr: not set
    const Script* script;
};

TEST(CommandLine, ChoosesTheLanguageByOptionThenEnvironment) {
    const LanguageCase cases[] = {
        {{"--language=cs"}, nullptr, &czech_script},
        {{"--language", "en"}, nullptr, &english_script},
        {{"-l", "cs"}, nullptr, &czech_script},
        {{"-len"}, nullptr, &english_script},
        {{"--language=sk"}, nullptr, &slovak_script},
        // Of two, the later counts.
        {{"-l", "cs", "--language=en"}, nullptr, &english_script},
        {{}, "en", &english_script},
        {{}, "cs", &czech_script},
        {{}, "", &slovak_script},
        // The option wins, and then the variable is not even read.
        {{"-l", "sk"}, "en", &slovak_script},
        {{"--language=cs"}, "de", &czech_script},
    };
    for (const LanguageCase& c : cases) {
        std::vector<const char*> arguments = {"outflow"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(testing::PrintToString(arguments) + " OUTFLOW_LANGUAGE=" +
                     (c.language_variable == nullptr ? "(unset)" : c.language_variable));
        const Outcome outcome = follow(arguments, 0, c.language_variable);
        EXPECT_FALSE(outcome.status.has_value()) << outcome.standard_error;
        EXPECT_EQ(outcome.standard_error, "");
        EXPECT_EQ(outcome.script, c.script);
    }
}

// A console window of the program's own closes with a line in the chosen language.
TEST(CommandLine, HandsTheClosingLineOfTheLanguageDown) {
    EXPECT_EQ(follow({"outflow", "-l", "en"}).closing_line, "Press any key to close this window.");
    EXPECT_EQ(follow({"outflow"}, 0, "cs").closing_line,
              "Okno se zav\xFD"
              "e po stisknut\xA1 libovoln\x82 kl\xA0vesy.");
    EXPECT_EQ(follow({"outflow"}).closing_line,
              "Okno sa zatvor\xA1 po stla\x9F"
              "en\xA1 \x96ubovo\x96n\x82ho kl\xA0vesu.");
    // Help and the version close the window too.
    EXPECT_EQ(follow({"outflow", "-l", "en", "--help"}).closing_line,
              "Press any key to close this window.");
}

// "sk, cs, en": every language of the table, in its order.
std::string known_codes() {
    std::string codes;
    for (const Language& language : languages)
        codes += (codes.empty() ? "" : ", ") + std::string(language.code);
    return codes;
}

struct LanguageMistakeCase {
    std::vector<const char*> arguments;
    const char* language_variable;
    std::string standard_error;
};

TEST(CommandLine, AnUnknownLanguageIsAUsageMistakeThatListsTheKnownOnes) {
    const std::string known = "; known: " + known_codes() + "\nTry 'outflow --help'.\n";
    const LanguageMistakeCase cases[] = {
        {{"--language=de"}, nullptr, "outflow: unknown language 'de' for '--language'" + known},
        {{"--language", "de"}, nullptr, "outflow: unknown language 'de' for '--language'" + known},
        {{"-l", "EN"}, nullptr, "outflow: unknown language 'EN' for '-l'" + known},
        {{"-l=cs"}, nullptr, "outflow: unknown language '=cs' for '-l'" + known},
        {{"--language="}, nullptr, "outflow: unknown language '' for '--language'" + known},
        {{"-l"}, nullptr, "outflow: option '-l' needs a language" + known},
        {{"-l", "cs", "--language"},
         nullptr,
         "outflow: option '--language' needs a language" + known},
        // Met before the help, the mistake is what counts.
        {{"--language=de", "--help"},
         nullptr,
         "outflow: unknown language 'de' for '--language'" + known},
        {{}, "de", "outflow: unknown language 'de' in OUTFLOW_LANGUAGE" + known},
        {{}, "\x1b[2J", "outflow: unknown language '\\033[2J' in OUTFLOW_LANGUAGE" + known},
        {{"--language=cs", "--bogus"},
         nullptr,
         "outflow: unknown option '--bogus'\nTry 'outflow --help'.\n"},
        {{"--lang=cs"}, nullptr, "outflow: unknown option '--lang=cs'\nTry 'outflow --help'.\n"},
        {{"--languages=cs"},
         nullptr,
         "outflow: unknown option '--languages=cs'\nTry 'outflow --help'.\n"},
    };
    for (const LanguageMistakeCase& c : cases) {
        std::vector<const char*> arguments = {"outflow"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(testing::PrintToString(arguments));
        const Outcome outcome = follow(arguments, 0, c.language_variable);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.standard_output, "");
        EXPECT_EQ(outcome.standard_error, c.standard_error);
        EXPECT_FALSE(outcome.terminal_opened);
    }
}

// Asking for help needs no language, so a mistaken variable does not stand in its way.
TEST(CommandLine, HelpAndVersionAnswerWhateverTheVariableHolds) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const Outcome outcome = follow({"outflow", option}, 0, "de");
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.standard_error, "");
        EXPECT_FALSE(outcome.standard_output.empty());
    }
}

TEST(CommandLine, EachArgumentEndsTheProcessOnTheRightStream) {
    const Outcome help = follow({"outflow", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.standard_output.starts_with("Usage: outflow ")) << help.standard_output;
    EXPECT_EQ(help.standard_error, "");

    const Outcome version = follow({"outflow", "-V"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.standard_output, "outflow " OUTFLOW_VERSION "\n");
    EXPECT_EQ(version.standard_error, "");

    // Long enough that a fixed buffer for the message would have cut it.
    const std::string long_option = "--" + std::string(300, 'x');
    const Outcome unknown = follow({"outflow", long_option.c_str()});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.standard_output, "");
    EXPECT_EQ(unknown.standard_error,
              "outflow: unknown option '" + long_option + "'\nTry 'outflow --help'.\n");

    for (const Outcome& outcome : {help, version, unknown})
        EXPECT_FALSE(outcome.terminal_opened);
}

// All of the help stays on an 80x25 screen with the shell's prompt under it: at most 24 lines
// of at most 79 columns, so that none wraps.
TEST(CommandLine, TheHelpFitsTheScreenWithThePromptAfterIt) {
    const std::string help = follow({"outflow", "--help"}).standard_output;
    ASSERT_TRUE(help.ends_with("\n"));
    std::size_t lines = 0;
    for (std::size_t start = 0; start < help.size(); ++lines) {
        const std::size_t end = help.find('\n', start);
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
        start = end + 1;
    }
    EXPECT_LE(lines, 24u);
}

TEST(CommandLine, AnAnswerThatCannotBeWrittenEndsWithTheReasonAndStatus1) {
    for (const char* option : {"--help", "-h", "--version", "-V"}) {
        SCOPED_TRACE(option);
        const Outcome outcome = follow({"outflow", option}, ENOSPC);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.standard_output, "");
        EXPECT_EQ(outcome.standard_error,
                  std::string("outflow: write error: ") + std::strerror(ENOSPC) + "\n");
    }
}

TEST(CommandLine, AnUnknownOptionIsNamedWithItsControlsEscaped) {
    const Outcome outcome = follow({"outflow",
                                    "\x1b[2J\x9b"
                                    "1m'\\"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.standard_error,
              "outflow: unknown option '\\033[2J\\2331m\\'\\\\'\nTry 'outflow --help'.\n");
}

}  // namespace
