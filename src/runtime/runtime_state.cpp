/*
 * Holds the run-time state; being static, it starts at zero.
 */
#include "runtime/runtime_state.h"

std::uint16_t io_result;
std::uint16_t exit_code;
CodeLocation error_location;
