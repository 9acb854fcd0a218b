/* The floor of a pass, which the program's processor time is measured against: the program's
 * own screen stream for the scripted pass (H = 10, so V = 14.01), each moment the user sees
 * written once, just before the wait that follows it; every pause one sleep to its deadline;
 * every key one blocking read. Nothing else: no screen model, no arithmetic, no signals. The
 * bench's details say whether its bytes are still the program's. */

#define _GNU_SOURCE
#include <errno.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static void put(const char *bytes) {
    size_t left = strlen(bytes);
    while (left > 0) {
        ssize_t written = write(STDOUT_FILENO, bytes, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) _exit(1);
        bytes += written;
        left -= (size_t)written;
    }
}

static void pause_ms(long milliseconds) {
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += (milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, NULL) == EINTR) {
    }
}

static char read_key(void) {
    char key;
    for (;;) {
        ssize_t got = read(STDIN_FILENO, &key, 1);
        if (got == 1) return key;
        if (got < 0 && errno == EINTR) continue;
        _exit(1);
    }
}

/* Echoes a line up to its Enter, which is left for the caller's next write to echo (a screen
 * cleared right after needs none); returns its first key. */
static char read_line(void) {
    char first = 0;
    char echo[2] = {0, 0};
    for (char key = read_key(); key != '\r'; key = read_key()) {
        if (first == 0) first = key;
        echo[0] = key;
        put(echo);
    }
    return first;
}

static const char figure[] =
    "\n\n\n  \033[94m┌──────────┬────┐\n"
    "\033[17D|\033[10C|\033[4C|\n"
    "\033[17D|▒▒▒▒▒▒▒▒▒▒|▒▒▒▒|\n"
    "\033[17D|▒▒▒▒▒▒▒▒▒┌┴┐▒▒▒|\n"
    "\033[17D|▒▒▒▒▒▒▒▒▒   ▒▒▒|\n"
    "\033[17D|▒▒▒▒▒▒▒▒▒└┬┘▒▒▒|\n"
    "\033[17D|▒▒▒▒▒▒▒▒▒▒|▒▒▒▒|\n"
    "\033[17D|▒▒▒▒▒▒▒▒▒▒└────|════╗\n"
    "\033[22D|▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒|\033[4C║\n"
    "\033[22D└───────────────┘\033[4C║\n\r";

/* One pass from its clearing, which `clear` does; returns the answer's first key. */
static char pass(const char *clear) {
    put(clear);
    pause_ms(500);
    put("\033[21C\033[32mPoužitie Bernoulliho rovnice:\n\033[29D-----------------------------");
    pause_ms(1000);
    put(figure);
    pause_ms(500);
    put("\033[9;64H\033[32mH");
    pause_ms(500);
    put("\n\n\033[8CV");
    pause_ms(500);
    put("\033[5H\033[93mZadajte výšku H=");
    read_line();
    put("\n\r");
    pause_ms(800);
    put("\033[17;22H\033[32mRýchlosť kvapaliny V=\033[31m14.01 \033[32mm/s\n\033[30D"
        "-------------------------------");
    pause_ms(600);
    put("\033[24H\033[93mOpakovať ? (1-áno/2-nie) ");
    return read_line();
}

int main(void) {
    struct termios saved;
    struct termios raw;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return 1;
    raw = saved;
    cfmakeraw(&raw);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return 1;
    const char *clear = "\033[0;37;40m\033[H\033[J";
    while (pass(clear) != '2')
        clear = "\033[H\033[J";
    put("\n\r\033[m\033[?25h");
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return 0;
}
