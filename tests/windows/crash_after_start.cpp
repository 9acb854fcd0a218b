// Takes the console over as the program does, then dies of an access violation that nothing
// handles: the end-to-end tests check that the console's modes still come back.

#include <windows.h>

#include "platform/platform.h"

int main() {
    platform::take_over_ending_signals(255);
    static platform::Screen screen;
    platform::open_terminal(screen);
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}
