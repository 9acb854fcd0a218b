// The program in each of its languages: a whole pass with H = 10, cell for cell as its
// fixture has it, the language chosen by the option and by the environment; and the Slovak
// default whatever the locale says.

#include "e2e/e2e_steps.h"
#include "outflow/languages.h"

namespace e2e {
namespace {

// The default language's pass is the fixture every earlier test knows.
std::string pass_fixture(const Language& language) {
    if (&language == &default_language) return "pass_h10.screen";
    return "pass_h10_" + std::string(language.code) + ".screen";
}

// Where the height is typed: right after the "H=" of the prompt on the fixture's row 5.
ScreenPosition height_entry(const harness::ScreenImage& fixture) {
    for (int column = 1; column < fixture.columns; ++column) {
        if (fixture.at(column, 5).ch == U'H' && fixture.at(column + 1, 5).ch == U'=')
            return {column + 2, 5};
    }
    return {};
}

struct LanguageRun {
    const Language* language;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;  // beside the harness's own
};

std::string describe(const LanguageRun& run) {
    std::string text = std::string(run.language->code) + ":";
    for (const std::string& argument : run.arguments)
        text += " " + argument;
    for (const std::string& variable : run.environment)
        text += " " + variable;
    return text;
}

std::vector<LanguageRun> language_runs() {
    std::vector<LanguageRun> runs;
    for (const Language& language : languages) {
        const std::string code(language.code);
        runs.push_back({&language, {"--language=" + code}, {}});
        runs.push_back({&language, {"-l", code}, {"OUTFLOW_LANGUAGE=sk"}});
        runs.push_back({&language, {}, {"OUTFLOW_LANGUAGE=" + code}});
    }
    return runs;
}

TEST(Languages, WholeScreenOfAPassMatchesTheLanguagesFixture) {
    run_concurrently(language_runs(), [](const LanguageRun& run) {
        SCOPED_TRACE(describe(run));
        const std::string fixture = pass_fixture(*run.language);
        const harness::ScreenImage expected = harness::load_screen_fixture(fixture_path(fixture));
        LaunchOptions options;
        options.argv.insert(options.argv.end(), run.arguments.begin(), run.arguments.end());
        options.environment.insert(options.environment.end(), run.environment.begin(),
                                   run.environment.end());
        PtySession session(options);
        const ScreenPosition entry = height_entry(expected);
        ASSERT_TRUE(wait_until(
            session, [&] { return session.cursor() == entry; },
            "the cursor after the height prompt"));
        session.send("10\r");
        // The figure, the prompts and V as a viewer sees them, with the cursor at the answer.
        session.wait_for([&] {
            return harness::compare_screens(expected, session.snapshot(),
                                            harness::CellMatch::as_seen)
                .empty();
        });
        EXPECT_TRUE(matches_fixture(session, fixture, {}, harness::CellMatch::as_seen));
        session.send("2\r");
        expect_end(session, 0);
        EXPECT_TRUE(coloured(session, expected.cursor.column, 24, "2", yellow));
    });
}

// The locale says how the terminal encodes text, not which language its user reads: a
// Slovak student on an English or Czech system still gets the program as it is.
TEST(Languages, TheLocaleAloneNeverChoosesOne) {
    const std::vector<std::string> locales = {"LANG=en_US.UTF-8", "LC_ALL=cs_CZ.UTF-8",
                                              "LANGUAGE=en", "LC_MESSAGES=en_GB.UTF-8"};
    run_concurrently(locales, [](const std::string& locale) {
        SCOPED_TRACE(locale);
        LaunchOptions options;
        options.environment.push_back(locale);
        PtySession session(options);
        ASSERT_TRUE(wait_for_height_prompt(session));
        session.send("2 2\r");
        expect_end(session, 0);
        EXPECT_TRUE(shows(session, 1, 1, title));
        EXPECT_TRUE(shows(session, 1, 24, repeat_prompt));
    });
}

}  // namespace
}  // namespace e2e
