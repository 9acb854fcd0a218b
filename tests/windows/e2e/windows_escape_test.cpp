// The escape-sequence back end sends what the POSIX build sends its terminal: the same bytes
// for a whole run of two passes, the same keys typed at the same moment. Wine's console does
// not interpret escape sequences, so the Windows bytes go to a file (escape_capture) while the
// keys still come from the console. The console's modes and code page are given back too.

#include "support/file_content.h"
#include "windows/e2e/wine.h"

namespace {

using namespace e2e;
using namespace std::chrono_literals;

// Both runs are typed to all at once in the pause after the first title, so that each takes
// the keys from what is typed ahead and shows the screen at the same moments.
constexpr std::string_view two_passes = "10\r1\r10\r2\r";

TEST(WindowsEscapeSequences, BytesOfTwoPassesEqualThePosixBuilds) {
    PtySession posix;
    ASSERT_TRUE(wait_for_title(posix));
    posix.send(two_passes);
    ASSERT_TRUE(posix.wait_exit(30s).has_value());

    const std::string capture = wine::program("escape-capture.bytes");
    std::remove(capture.c_str());
    // Run by console_around, which says what of the console the back end left changed.
    const std::string left = wine::program("escape-console-left.txt");
    PtySession windows(wine::launch(
        {wine::windows_path(left), wine::windows_path(wine::program("escape_capture.exe")),
         wine::windows_path(capture)},
        "console_around.exe"));
    // The renderer moves over the title's leading blanks rather than send them.
    const std::string title_text = title.substr(title.find_first_not_of(' '));
    const auto shown = [&] { return file_content(capture).find(title_text) != std::string::npos; };
    const auto deadline = Clock::now() + wine::start_deadline;
    while (!shown() && !windows.has_exited() && Clock::now() < deadline)
        windows.pump_for(20ms);
    ASSERT_TRUE(shown()) << "no title in " << capture;
    windows.send(two_passes);
    wine::expect_status(windows, 0);

    const std::string expected = posix.raw_output();
    const std::string actual = file_content(capture);
    EXPECT_EQ(actual.size(), expected.size());
    const auto differ =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    EXPECT_TRUE(differ.first == expected.end() && differ.second == actual.end())
        << "the first difference is at byte " << (differ.first - expected.begin()) << ": POSIX "
        << testing::PrintToString(std::string(differ.first, expected.end()).substr(0, 60))
        << ", Windows "
        << testing::PrintToString(std::string(differ.second, actual.end()).substr(0, 60));
    EXPECT_EQ(file_content(left), "") << "the console's settings after the escape sequences";
}

}  // namespace
