#include "console/console.h"
#include "outflow/demonstration.h"
#include "runtime/runtime_start.h"

int main() {
    runtime_start();
    console_start();
    run_demonstration();
}
