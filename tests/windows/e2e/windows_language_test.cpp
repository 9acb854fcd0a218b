// The Windows program in Czech and English under wine: a whole pass cell for cell as its
// fixture has it, then, in a console of its own, the report of a mistaken answer with the
// line that closes the console in the same language.

#include "windows/e2e/wine.h"

namespace {

using namespace e2e;

struct LanguageCase {
    const char* code;
    const char* fixture;
    int answer_column;
    const char* closing_line;
};

void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.code;
}

TEST(WindowsLanguages, APassAndTheClosingLineInTheLanguageChosen) {
    const std::vector<LanguageCase> cases = {
        {"cs", "pass_h10_cs.screen", 25, "Okno se zavře po stisknutí libovolné klávesy."},
        {"en", "pass_h10_en.screen", 22, "Press any key to close this window."},
    };
    run_concurrently(cases, [](const LanguageCase& c) {
        SCOPED_TRACE(testing::PrintToString(c));
        PtySession session(wine::launch({std::string("--language=") + c.code}));
        // The figure's last label, V, comes just before the height prompt.
        ASSERT_TRUE(wait_until(
            session, [&] { return session.text_at(73, 11, 1) == "V"; }, "the figure's labels",
            wine::start_deadline));
        session.send("10\r");
        const ScreenPosition answer{c.answer_column, 24};
        ASSERT_TRUE(wait_until(
            session, [&] { return session.cursor() == answer; },
            "the cursor at the repeat prompt's answer"));
        EXPECT_TRUE(wine::matches_fixture(session, c.fixture));
        session.send("x\r");
        ASSERT_TRUE(wait_for_text(session, 1, 25, c.closing_line));
        EXPECT_TRUE(shows(session, 1, 24, report_line(106, error_sites::answer_read_check)))
            << session.screen_dump();
        session.send(" ");
        wine::expect_status(session, 106);
    });
}

}  // namespace
