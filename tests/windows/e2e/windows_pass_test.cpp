// The Windows program under wine, as a user at a console window sees it: the passes' screens
// in characters, colours and cursor, the line editor's keys, the reports of the run-time
// errors and the break key.

#include "windows/e2e/wine.h"

namespace {

using namespace e2e;

TEST(WindowsPass, TwoPassesMatchTheirFixtures) {
    PtySession session(wine::launch());
    ASSERT_TRUE(wine::wait_for_title(session));
    ASSERT_TRUE(answer_height(session, "10"));
    session.wait_for([&] { return session.cursor() == ScreenPosition{answer_column, 24}; });
    EXPECT_TRUE(wine::matches_fixture(session, "pass_h10.screen"));
    session.send("1\r");
    ASSERT_TRUE(wait_for_cleared_screen(session));
    ASSERT_TRUE(answer_height(session, "10"));
    session.wait_for([&] { return session.cursor() == ScreenPosition{answer_column, 24}; });
    EXPECT_TRUE(wine::matches_fixture(session, "pass_h10_second.screen"));
    session.send("2\r");
    wine::expect_status(session, 0);
}

}  // namespace
