// The program in the locale of a single-byte set, on a terminal set to the same: CP1250, which
// has every Slovak letter, š ž ť Š Ž Ť among them at 0x8A-0x9E, where the ISO sets have their
// C1 controls; and KOI8-R, which has lines and signs there and no Slovak letter at all. What
// the set has shows as itself and can be typed; what it lacks shows as the nearest it has.

#include "e2e/e2e_steps.h"

namespace e2e {
namespace {

struct CharsetCase {
    const char* locale;
    const char* charset;  // the terminal's, as iconv names it
    std::string title;
    std::string prompt;
    std::string tank_top;
    // Typed in the terminal's set, and echoed as the terminal then shows it.
    std::string typed;
    std::string echoed;
};

void PrintTo(const CharsetCase& c, std::ostream* out) {
    *out << c.locale;
}

class Charset : public testing::TestWithParam<CharsetCase> {};

TEST_P(Charset, ShowsTheTextsAndEchoesWhatIsTyped) {
    const CharsetCase& c = GetParam();
    LaunchOptions options;
    options.environment = {"TERM=xterm-256color", std::string("LANG=") + c.locale,
                           std::string("LOCPATH=") + harness::test_locales,
                           "PATH=/usr/local/bin:/usr/bin:/bin"};
    options.terminal_charset = c.charset;
    PtySession session(options);
    ASSERT_TRUE(wait_for_text(session, 1, 1, c.title));
    ASSERT_TRUE(wait_for_text(session, 52, 5, c.tank_top));
    ASSERT_TRUE(wait_for_text(session, 1, 5, c.prompt));
    session.send(c.typed);
    EXPECT_TRUE(wait_for_text(session, height_entry_column, 5, c.echoed));
    EXPECT_EQ(session.cursor(), (ScreenPosition{height_entry_column + cell_count(c.echoed), 5}));
    session.send(ctrl_c);
    expect_end(session, 255);
}

INSTANTIATE_TEST_SUITE_P(Locales, Charset,
                         testing::Values(
                             // Letters in both halves of the upper bytes, the title's ž at 0x9E;
                             // the set has no lines, which show as ASCII shapes.
                             CharsetCase{"sk_SK.CP1250", "CP1250", title, height_prompt,
                                         " +----------+----+   ",
                                         "\x9a\x9e\x9d\x8a\x8e\x8d\xe1\xe4\xf4", "šžťŠŽŤáäô"},
                             // Lines and signs at 0x80-0x9F; Slovak letters without their accents;
                             // a Cyrillic letter, which the code page lacks, is dropped.
                             CharsetCase{"ru_RU.KOI8-R", "KOI8-R",
                                         std::string(21, ' ') + "Pouzitie Bernoulliho rovnice:",
                                         "Zadajte vysku H=", tank_top, "\x9c\x9f\xf1\x80", "°÷─"}),
                         [](const testing::TestParamInfo<CharsetCase>& info) {
                             std::string name = info.param.charset;
                             std::erase(name, '-');
                             return name;
                         });

// Which variable names the set: LC_ALL, then LC_CTYPE, then LANG, an empty one counting as
// unset, as for every program. The figure's top tells the sets apart: lines in UTF-8, ASCII
// shapes in CP1250.
struct DecidingVariableCase {
    std::vector<std::string> variables;
    const char* terminal_charset;  // empty for UTF-8
    std::string tank_top;
};

void PrintTo(const DecidingVariableCase& c, std::ostream* out) {
    for (const std::string& variable : c.variables)
        *out << variable << ' ';
}

class DecidingVariable : public testing::TestWithParam<DecidingVariableCase> {};

TEST_P(DecidingVariable, NamesTheTerminalsSet) {
    const DecidingVariableCase& c = GetParam();
    LaunchOptions options;
    options.environment = {"TERM=xterm-256color", std::string("LOCPATH=") + harness::test_locales,
                           "PATH=/usr/local/bin:/usr/bin:/bin"};
    options.environment.insert(options.environment.end(), c.variables.begin(), c.variables.end());
    options.terminal_charset = c.terminal_charset;
    PtySession session(options);
    ASSERT_TRUE(wait_for_text(session, 52, 5, c.tank_top));
    EXPECT_TRUE(shows(session, 1, 1, title));
    session.send(ctrl_c);
    expect_end(session, 255);
}

const std::string cp1250_tank_top = " +----------+----+   ";

INSTANTIATE_TEST_SUITE_P(
    Environments, DecidingVariable,
    testing::Values(
        DecidingVariableCase{{"LC_ALL=sk_SK.CP1250", "LANG=C.UTF-8"}, "CP1250", cp1250_tank_top},
        DecidingVariableCase{{"LC_CTYPE=sk_SK.CP1250", "LANG=C.UTF-8"}, "CP1250", cp1250_tank_top},
        DecidingVariableCase{
            {"LC_ALL=", "LC_CTYPE=sk_SK.CP1250", "LANG=C.UTF-8"}, "CP1250", cp1250_tank_top},
        DecidingVariableCase{{"LC_ALL=C.UTF-8", "LC_CTYPE=sk_SK.CP1250"}, "", tank_top},
        DecidingVariableCase{{"LC_CTYPE=sk_SK.utf8@euro", "LANG=sk_SK.CP1250"}, "", tank_top},
        DecidingVariableCase{{"LANG=sk_SK.UTF-8"}, "", tank_top}));

}  // namespace
}  // namespace e2e
