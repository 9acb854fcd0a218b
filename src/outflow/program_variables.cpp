/*
 * Gives the demonstration's shared variables their one definition, in static storage.
 */
#include "outflow/program_variables.h"

Integer16 repeat_choice;
Real6 height;
Real6 velocity;
Integer16 dash_counter;
