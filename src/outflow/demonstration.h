#pragma once

// The program's main body: passes of the screen script until the answer 2.
[[noreturn]] void run_demonstration();

// One pass: title, tank figure, height and velocity, repeat prompt and its answer.
void run_pass();

// The figure is drawn piece by piece, its labels last, half a second apart.
void draw_tank_figure();

// Asks for H and shows V with the dash line; a height that is no number, negative or too
// large ends the program from here with its run-time error.
void enter_height_and_show_velocity();
