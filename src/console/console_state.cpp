#include "console/console.h"

ConsoleState console;
// A fixed array sized for the largest terminal, so the console never allocates.
platform::Screen console_screen;
