/* The floor of a start-up: a program that opens its terminal and writes one byte to it. */

#include <fcntl.h>
#include <unistd.h>

int main(void) {
    int terminal = open("/dev/tty", O_WRONLY | O_CLOEXEC);
    if (terminal < 0) return 1;
    return write(terminal, "#", 1) == 1 ? 0 : 1;
}
