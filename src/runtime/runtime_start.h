#pragma once

// The program's first call: resets the run-time state, takes over the signals that end it and
// opens both streams on the process's standard streams.
void runtime_start();
