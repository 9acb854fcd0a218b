#pragma once

// The program's main body: passes of the screen script until the answer 2.
[[noreturn]] void run_demonstration();

// One pass: title, tank figure, height and velocity, repeat prompt and its answer.
void run_pass();

// Step 4 of a pass: the tank figure with its labels, piece by piece.
void draw_tank_figure();

// Step 5 of a pass: asks for H, computes V and shows it with the dash line.
void enter_height_and_show_velocity();
