// The floor of bench/door_scale: the least a door can be. It sends one screen of 80 x 25 in
// colour on the line handle given as its argument, then waits in poll() and echoes each key.
// With a second argument P it is the floor of an animation instead: it wakes P times a second
// and sends one changed cell each time.
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
  const int fd = argc > 1 ? atoi(argv[1]) : 1;
  char screen[4096];
  int n = snprintf(screen, sizeof screen, "\x1b[0m\x1b[2J\x1b[H");
  for (int row = 1; row <= 25; ++row) {
    n += snprintf(screen + n, sizeof screen - (size_t)n, "\x1b[%d;1H\x1b[%d;%dm", row,
                  30 + row % 8, 40 + (row + 3) % 8);
    for (int col = 0; col < 78; ++col) screen[n++] = (char)('A' + (row + col) % 26);
  }
  if (write(fd, screen, (size_t)n) != n) return 1;
  const int pictures = argc > 2 ? atoi(argv[2]) : 0;
  char key[256];
  for (int step = 0;; ++step) {
    struct pollfd line = {fd, POLLIN, 0};
    const int ready = poll(&line, 1, pictures > 0 ? 1000 / pictures : -1);
    if (ready < 0) continue;
    if (ready == 0) {
      char cell[16];
      const int length = snprintf(cell, sizeof cell, "\x1b[13;%dH\xdb", 1 + step % 80);
      if (write(fd, cell, (size_t)length) != length) return 1;
      continue;
    }
    const ssize_t got = read(fd, key, sizeof key);
    if (got <= 0) return 0;
    if (write(fd, key, (size_t)got) != got) return 1;
  }
}
