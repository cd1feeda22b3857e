// Key to presented frame in the window host: types keys into a window through the XTEST
// extension and times each until the window's contents change (DAMAGE), which is when the
// frame that shows the key has been presented.
//   kovra_key_latency WINDOW_ID [keys, default 20]
// Each key is typed in a quiet moment just after one of the program's own animation frames, so
// the next change is the key's echo. Keys alternate between "a" and Backspace, which a field of
// a form echoes by showing and taking back the letter. Prints: median_ms N slowest_ms N
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Connection {
  Display* display;
  Window window;
  int damageEvent;
  Damage damage;
};

// Waits up to `timeout` for the window's contents to change; true when they did.
bool awaitDamage(Connection& c, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    while (XPending(c.display)) {
      XEvent event;
      XNextEvent(c.display, &event);
      if (event.type == c.damageEvent + XDamageNotify) {
        XDamageSubtract(c.display, c.damage, None, None);
        XFlush(c.display);
        return true;
      }
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(c.display), POLLIN, 0};
    poll(&fd, 1, int(left.count()));
  }
}

// Lets changes already on their way arrive and be forgotten.
void forgetDamage(Connection& c, std::chrono::milliseconds quiet) {
  while (awaitDamage(c, quiet)) {
  }
}

void typeKey(Connection& c, KeySym sym) {
  const KeyCode code = XKeysymToKeycode(c.display, sym);
  XTestFakeKeyEvent(c.display, code, True, CurrentTime);
  XTestFakeKeyEvent(c.display, code, False, CurrentTime);
  XFlush(c.display);
}

std::optional<Connection> connect(Window window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::nullopt;
  int damageEvent = 0, damageError = 0, testEvent = 0, testError = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
      !XTestQueryExtension(display, &testEvent, &testError, &major, &minor)) {
    XCloseDisplay(display);
    return std::nullopt;
  }
  Connection c{display, window, damageEvent, XDamageCreate(display, window, XDamageReportNonEmpty)};
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XFlush(display);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kovra_key_latency WINDOW_ID [keys]\n");
    return 2;
  }
  const Window window = Window(std::strtoul(argv[1], nullptr, 0));
  const int keys = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  auto connection = connect(window);
  if (!connection) {
    std::fprintf(stderr, "needs an X display with the XTEST and DAMAGE extensions\n");
    return 77;
  }
  Connection& c = *connection;
  std::vector<double> millis;
  for (int i = 0; i < keys; ++i) {
    forgetDamage(c, std::chrono::milliseconds(30));
    // Just after an animation frame the next one is a good while off.
    awaitDamage(c, std::chrono::milliseconds(500));
    forgetDamage(c, std::chrono::milliseconds(5));
    const auto typed = Clock::now();
    typeKey(c, i % 2 == 0 ? XK_a : XK_BackSpace);
    if (!awaitDamage(c, std::chrono::milliseconds(1000))) {
      std::fprintf(stderr, "key %d: the window did not change\n", i + 1);
      return 1;
    }
    millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - typed).count());
  }
  std::sort(millis.begin(), millis.end());
  const size_t n = millis.size();
  const double median = n % 2 ? millis[n / 2] : (millis[n / 2 - 1] + millis[n / 2]) / 2;
  std::printf("median_ms %.2f slowest_ms %.2f\n", median, millis.back());
  XCloseDisplay(c.display);
  return 0;
}
