#pragma once

// A window smaller than the picture cuts it, and the user may not see why: a line on standard
// error after the end says so, once the terminal is the user's again.
void note_small_window();
