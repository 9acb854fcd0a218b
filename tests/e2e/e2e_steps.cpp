/*
 * Steps that drive the program through a PtySession and turn what its terminal shows into test
 * results. The waits for a given text or screen all come down to one wait on a condition, which
 * adds the screen dump when it gives up. Waits and the fixture comparison return an
 * AssertionResult, which fails nothing until the caller asserts it, while the checks for the end
 * of a run record their failures themselves. A test waits for a screen before it types, and checks
 * the end last, because the settings are compared after the exit.
 */
#include "e2e/e2e_steps.h"

#include <algorithm>
#include <cstdio>

namespace e2e {

std::string report_line(int code, CodeLocation location) {
    // Even with an 11-character code and two full 32-bit values the line takes 47 characters, so
    // it fits. The braces around the arguments refuse a narrowing conversion at compile time and
    // give %X the unsigned it needs.
    char text[64];
    std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", code,
                  unsigned{location.segment}, unsigned{location.offset});
    return text;
}

std::string fixture_path(const std::string& name) {
    return std::string(OUTFLOW_FIXTURES) + "/" + name;
}

bool coloured(const PtySession& session, int column, int row, std::string_view text, int fg,
              int bg) {
    // Counted in screen cells, not bytes: a letter such as š takes two bytes in UTF-8 but one
    // column. Only the colours are compared here, so the characters need a check of their own.
    const int count = cell_count(text);
    for (int c = column; c < column + count; ++c) {
        const CellInfo cell = session.cell(c, row);
        if (cell.fg != fg || cell.bg != bg) return false;
    }
    return true;
}

testing::AssertionResult matches_fixture(const PtySession& session, const std::string& fixture,
                                         const std::vector<int>& rows, harness::CellMatch match) {
    const harness::ScreenImage expected = harness::load_screen_fixture(fixture_path(fixture));
    const harness::ScreenImage actual = session.snapshot();
    // The parameter hides the outer match on purpose of the second call below, which compares the
    // same rows under another rule. An empty row list selects the whole screen.
    const auto compare = [&](harness::CellMatch match) {
        return rows.empty() ? harness::compare_screens(expected, actual, match)
                            : harness::compare_rows(expected, actual, rows, match);
    };
    const std::vector<std::string> differences = compare(match);
    if (differences.empty()) return testing::AssertionSuccess();
    // Serves the message only: the verdict has already fallen under the caller's rule. When that
    // rule was as_seen itself, both lists have the same length and the differences are printed
    // once.
    const std::vector<std::string> seen = compare(harness::CellMatch::as_seen);
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << differences.size() << " differences from " << fixture << " ("
            << (seen.empty() ? "none" : std::to_string(seen.size()))
            << " when the foreground of blanks is not compared):\n";
    const auto list = [&failure](const std::vector<std::string>& lines) {
        // Caps a long list: of 70 differences 60 are printed, followed by "... 10 more".
        const std::size_t shown = std::min<std::size_t>(lines.size(), 60);
        for (std::size_t i = 0; i < shown; ++i)
            failure << "  " << lines[i] << "\n";
        if (shown < lines.size()) failure << "  ... " << lines.size() - shown << " more\n";
    };
    // The differences a viewer would see come first: they are the ones that matter most.
    if (!seen.empty() && seen.size() < differences.size()) {
        failure << "seen:\n";
        list(seen);
        failure << "all:\n";
    }
    list(differences);
    return failure << "the screen:\n" << session.screen_dump();
}

testing::AssertionResult wait_until(PtySession& session, const std::function<bool()>& done,
                                    const std::string& what, Clock::duration deadline) {
    // An early end of the program is named in the message, since a missing text then has another
    // cause than slowness.
    if (session.wait_for(done, deadline)) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "gave up waiting for " << what
           << (session.has_exited() ? " (the program has ended)" : "") << "; the screen:\n"
           << session.screen_dump();
}

testing::AssertionResult wait_for_text(PtySession& session, int column, int row,
                                       std::string_view text, Clock::duration deadline) {
    return wait_until(
        session, [&] { return shows(session, column, row, text); },
        "\"" + std::string(text) + "\" at (" + std::to_string(column) + "," + std::to_string(row) +
            ")",
        deadline);
}

testing::AssertionResult wait_for_screen(PtySession& session, PassScreen screen, int row) {
    return wait_until(
        session, [&] { return pass_script::seen(session, screen, row); },
        pass_script::describe(screen));
}

testing::AssertionResult wait_for_title(PtySession& session) {
    return wait_for_screen(session, PassScreen::title);
}

testing::AssertionResult wait_for_height_prompt(PtySession& session) {
    return wait_for_screen(session, PassScreen::height_prompt);
}

testing::AssertionResult wait_for_dash_line(PtySession& session) {
    return wait_for_screen(session, PassScreen::dash_line);
}

testing::AssertionResult wait_for_repeat_prompt(PtySession& session, int row) {
    return wait_for_screen(session, PassScreen::repeat_prompt, row);
}

testing::AssertionResult wait_for_cleared_screen(PtySession& session) {
    return wait_for_screen(session, PassScreen::cleared);
}

testing::AssertionResult interrupt_after_first_drawing(PtySession& session, int signal) {
    // The search covers the raw bytes rather than the screen, so a sequence that leaves no visible
    // text counts too.
    auto drawn = wait_until(
        session, [&] { return session.raw_output().find("\x1b[") != std::string::npos; },
        "the first drawing");
    if (!drawn) return drawn;
    if (signal == 0) {
        session.send(ctrl_c);
    } else {
        session.send_signal(signal);
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult answer_height(PtySession& session, std::string_view height) {
    // Without the prompt nothing is typed, and the failure returned is that of the first wait.
    if (auto waited = wait_for_height_prompt(session); !waited) return waited;
    session.send(std::string(height) + "\r");
    return wait_for_repeat_prompt(session);
}

std::optional<harness::ExitInfo> expect_end(PtySession& session, int exit_status) {
    // A missing exit leaves this empty, and the checks that need an ended program are skipped; the
    // output is checked either way. The checks are EXPECTs because a gtest ASSERT cannot stand in
    // a function that returns a value.
    const std::optional<harness::ExitInfo> end = session.wait_exit();
    EXPECT_TRUE(end.has_value()) << "the program did not end; the screen:\n"
                                 << session.screen_dump();
    if (end) {
        EXPECT_TRUE(end->exited_normally())
            << "ended by signal " << end->signal() << " instead of exit status " << exit_status;
        EXPECT_EQ(end->exit_status(), exit_status) << "the screen:\n" << session.screen_dump();
        expect_settings_restored(session);
        EXPECT_TRUE(session.cursor_visible()) << "the cursor is left hidden";
    }
    expect_clean_output(session);
    return end;
}

void expect_settings_restored(const PtySession& session) {
    // The comparison yields text, empty when nothing differs, so a failure prints the settings
    // concerned.
    EXPECT_EQ(harness::termios_differences(session.termios_at_start(), session.master_termios()),
              "")
        << "the terminal's settings after the end differ from those before the start";
}

void expect_clean_output(const PtySession& session) {
    const std::vector<std::string> violations = session.hygiene_violations();
    // Joined first, so that one failure reports every violation.
    std::string all;
    for (const std::string& v : violations)
        all += "  " + v + "\n";
    EXPECT_TRUE(violations.empty()) << "the output to the terminal breaks its rules:\n" << all;
}

}  // namespace e2e
