#pragma once

// The Windows build's programs under wine, in the harness's pseudo-terminal: wine gives each
// a console drawn on that terminal, which the harness reads back as it reads the POSIX
// build's. make windows-test names the build (OUTFLOW_WINDOWS_BUILD) and the wine prefix
// (WINEPREFIX, WINEDEBUG) in the environment.

#include <string>
#include <vector>

#include "e2e/e2e_steps.h"

namespace wine {

// The line under a report on a console of the program's own, until a key is pressed.
inline constexpr const char* closing_line = "Okno sa zatvorí po stlačení ľubovoľného klávesu.";

// A program of the Windows build, by its file name.
std::string program(const std::string& name);
// What a Windows path names for a file of this machine.
std::string windows_path(const std::string& path);
// The environment of a program under wine: the harness's, and wine's own.
std::vector<std::string> environment();
// `wine build-windows/<name> arguments...`; with a shell, `wine cmd /c` runs it, so that the
// console is not the program's alone, as in a console window opened before.
harness::LaunchOptions launch(const std::vector<std::string>& arguments = {},
                              const std::string& name = "outflow.exe", bool with_shell = false);

// Wine starts slowly, and more so with several programs starting side by side: the first
// screen gets a deadline of its own.
inline constexpr harness::Clock::duration start_deadline = std::chrono::seconds(60);
testing::AssertionResult wait_for_title(harness::PtySession& session);

// The screen equals the fixture in characters, colours and cursor. Wine's console draws its
// own default attribute, light grey on black, in the terminal's default colours, which are
// read back as those.
testing::AssertionResult matches_fixture(const harness::PtySession& session,
                                         const std::string& fixture);

// The program's end and its status; wine's console adds bytes of its own, so the output is
// not held to the POSIX build's rules.
void expect_status(harness::PtySession& session, int status);

}  // namespace wine
