// The complete pass: the whole screen of a pass, V for the heights of the tables, the
// failures of the height step, type-ahead across the two reads, the second pass, and the
// pauses as the screen shows them.

#include <chrono>
#include <optional>
#include <set>

#include "e2e/e2e_steps.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

TEST(Pass, WholeScreenOfAPassMatchesItsFixture) {
    PtySession session;
    ASSERT_TRUE(answer_height(session, "10"));
    session.wait_for([&] { return session.cursor() == ScreenPosition{answer_column, 24}; });
    EXPECT_TRUE(matches_fixture(session, "pass_h10.screen", {}, harness::CellMatch::as_seen));
    session.send("2\r");
    expect_end(session, 0);
    EXPECT_TRUE(coloured(session, answer_column, 24, "2", yellow));
    EXPECT_EQ(session.cursor(), (ScreenPosition{1, 25}));
}

struct VelocityCase {
    const char* height;
    const char* velocity;
};

TEST(Pass, ShowsTheVelocityForEachHeight) {
    const std::vector<VelocityCase> cases = {
        {"0", "0.00"},          {"0.01", "0.44"},      {"1", "4.43"},
        {"5.093", "10.00"},     {"10", "14.01"},       {"100", "44.29"},
        {"1000", "140.07"},     {"1E10", "442944.69"}, {"1E30", "4429446918100000.00"},
        {"1000000", "4429.45"},
    };
    run_concurrently(cases, [](const VelocityCase& c) {
        SCOPED_TRACE(std::string("H = ") + c.height);
        PtySession session;
        ASSERT_TRUE(wait_for_height_prompt(session));
        session.send(std::string(c.height) + "\r");
        ASSERT_TRUE(wait_for_dash_line(session));
        const std::string velocity = c.velocity;
        const int unit_column = velocity_column + static_cast<int>(velocity.size());
        EXPECT_TRUE(shows(session, 1, 17, velocity_label));
        EXPECT_EQ(session.text_at(velocity_column, 17, static_cast<int>(velocity.size())),
                  velocity);
        EXPECT_TRUE(coloured(session, velocity_column, 17, velocity, red));
        EXPECT_EQ(session.text_at(unit_column, 17, 5), " m/s ") << session.screen_dump();
        EXPECT_TRUE(coloured(session, unit_column + 1, 17, "m/s", green));
        ASSERT_TRUE(wait_for_repeat_prompt(session));
        session.send("2\r");
        expect_end(session, 0);
    });
}

struct FailureCase {
    const char* height;
    int code;
    CodeLocation location;
};

TEST(Pass, HeightFailuresReportAtTheStartOfTheNextRow) {
    const std::vector<FailureCase> cases = {
        {"-1", 207, error_sites::height_square_root},
        {"1E37", 205, error_sites::height_multiply},
        {"1E39", 106, error_sites::height_read_check},
        {"abc", 106, error_sites::height_read_check},
    };
    // Each place that can fail reports a location of its own.
    const std::set<std::uint16_t> sites = {
        error_sites::height_read_check.offset, error_sites::height_multiply.offset,
        error_sites::height_square_root.offset, error_sites::answer_read_check.offset};
    EXPECT_EQ(sites.size(), 4u);
    run_concurrently(cases, [](const FailureCase& c) {
        SCOPED_TRACE(std::string("H = ") + c.height);
        PtySession session;
        ASSERT_TRUE(wait_for_height_prompt(session));
        session.send(std::string(c.height) + "\r");
        expect_end(session, c.code);
        const std::string report = report_line(c.code, c.location);
        // The report stands alone left of the figure's row.
        EXPECT_EQ(session.text_at(1, 6, 51), report + std::string(51 - report.size(), ' '))
            << session.screen_dump();
        EXPECT_EQ(session.cursor(), (ScreenPosition{1, 7}));
        // Nothing was drawn between the read and the failure.
        EXPECT_EQ(session.row_text(17), std::string(80, ' '));
    });
}

TEST(Pass, RestOfTheHeightLineIsTheAnswer) {
    PtySession session;
    ASSERT_TRUE(wait_for_height_prompt(session));
    session.send("4 2\r");
    // V for 4, the repeat prompt, and the end without another key.
    expect_end(session, 0);
    EXPECT_TRUE(shows(session, 1, 5, height_prompt + "4 2 "));
    EXPECT_TRUE(shows(session, 1, 17, velocity_label + "8.86 m/s ")) << session.screen_dump();
    EXPECT_TRUE(shows(session, 1, 24, repeat_prompt + "  ")) << session.screen_dump();
}

struct EndWithoutKeyCase {
    const char* line;
    int status;
};

// The answer comes from the height's line, so nothing is presented between placing the
// cursor for the answer and the end: the end itself must bring the cursor there, before the
// terminal is given back and before a report begins at it.
TEST(Pass, EndWithoutAnotherKeyLeavesTheCursorWhereTheGridHasIt) {
    const std::vector<EndWithoutKeyCase> cases = {{"4 2", 0}, {"4 x", 106}};
    run_concurrently(cases, [](const EndWithoutKeyCase& c) {
        SCOPED_TRACE(std::string("line \"") + c.line + "\"");
        PtySession session;
        ASSERT_TRUE(wait_for_height_prompt(session));
        session.send(std::string(c.line) + "\r");
        expect_end(session, c.status);
        if (c.status == 0) {
            EXPECT_EQ(session.cursor(), (ScreenPosition{answer_column, 24}))
                << session.screen_dump();
        } else {
            const std::string report = report_line(c.status, error_sites::answer_read_check);
            EXPECT_TRUE(shows(session, 1, 24, repeat_prompt + " " + report))
                << session.screen_dump();
            EXPECT_EQ(session.cursor(), (ScreenPosition{1, 25}));
        }
    });
}

TEST(Pass, SecondPassIsRedrawnWholeWithNothingOfTheFirstLeft) {
    PtySession session;
    // A longer V first, so that a leftover of it would show beside the second's.
    ASSERT_TRUE(answer_height(session, "1000"));
    ASSERT_TRUE(shows(session, velocity_column, 17, "140.07 m/s"));
    session.send("1\r");
    ASSERT_TRUE(wait_for_cleared_screen(session));
    ASSERT_TRUE(answer_height(session, "10"));
    session.wait_for([&] { return session.cursor() == ScreenPosition{answer_column, 24}; });
    EXPECT_TRUE(
        matches_fixture(session, "pass_h10_second.screen", {}, harness::CellMatch::as_seen));
    session.send("2\r");
    expect_end(session, 0);
}

// The time at which a screen of the pass first shows: when the chunk that made it so arrived.
std::optional<Clock::time_point> time_of(PtySession& session, PassScreen screen) {
    const testing::AssertionResult waited = wait_for_screen(session, screen);
    if (!waited) {
        ADD_FAILURE() << waited.message();
        return std::nullopt;
    }
    return session.last_output_time();
}

double seconds_between(std::optional<Clock::time_point> from, std::optional<Clock::time_point> to) {
    if (!from || !to) return -1;
    return std::chrono::duration<double>(*to - *from).count();
}

double seconds_between(Clock::time_point from, std::optional<Clock::time_point> to) {
    return seconds_between(std::optional<Clock::time_point>(from), to);
}

// Lower bounds allow for the first of two screen changes being seen late; upper bounds
// for a loaded machine.
void expect_pause(double measured, double nominal, const char* what) {
    EXPECT_GE(measured, nominal - 0.02) << what;
    EXPECT_LE(measured, nominal + 0.4) << what;
}

TEST(Pass, PausesAsTheScreenShowsThem) {
    PtySession session;
    ASSERT_TRUE(answer_height(session, "10"));
    // The second pass starts with the answer.
    const auto answered = Clock::now();
    session.send("1\r");
    const auto cleared = time_of(session, PassScreen::cleared);
    const auto titled = time_of(session, PassScreen::title);
    const auto figure = time_of(session, PassScreen::figure);
    const auto h_label = time_of(session, PassScreen::label_h);
    const auto v_label = time_of(session, PassScreen::label_v);
    const auto prompt = time_of(session, PassScreen::height_prompt);
    const auto entered = Clock::now();
    session.send("10\r");
    const auto velocity = time_of(session, PassScreen::velocity);
    const auto dashes = time_of(session, PassScreen::dash_line);
    const auto repeat = time_of(session, PassScreen::repeat_prompt);

    // The clear comes at once; the pause follows it.
    EXPECT_LE(seconds_between(answered, cleared), 0.3) << "answer to the clear";
    expect_pause(seconds_between(cleared, titled), 0.5, "clear to title");
    expect_pause(seconds_between(titled, figure), 1.0, "title to figure");
    expect_pause(seconds_between(figure, h_label), 0.5, "figure to H");
    expect_pause(seconds_between(h_label, v_label), 0.5, "H to V");
    expect_pause(seconds_between(v_label, prompt), 0.5, "V to the height prompt");
    const double to_prompt = seconds_between(answered, prompt);
    EXPECT_GE(to_prompt, 2.9) << "start of the pass to the height prompt";
    EXPECT_LE(to_prompt, 4.0) << "start of the pass to the height prompt";
    const double to_velocity = seconds_between(entered, velocity);
    EXPECT_GE(to_velocity, 0.8) << "Enter to the velocity line";
    EXPECT_LE(to_velocity, 1.2) << "Enter to the velocity line";
    expect_pause(seconds_between(dashes, repeat), 0.6, "dash line to the repeat prompt");
    session.send("2\r");
    expect_end(session, 0);
}

}  // namespace
}  // namespace e2e
