#pragma once

#include "runtime/integer16.h"
#include "runtime/real6/real6.h"

// The demonstration's variables, alive for the whole run and zero at start.
extern Integer16 repeat_choice;  // the answer at the repeat prompt
extern Real6 height;             // H, the liquid's height in metres, as entered
extern Real6 velocity;           // V, the outflow velocity in m/s
extern Integer16 dash_counter;   // counter of the dash line, from 0
