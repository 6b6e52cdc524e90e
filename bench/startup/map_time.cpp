// Start-up time of a windowed program: from the start of its process to the
// moment the X server maps its first top-level window, seen as a MapNotify
// on the root window. Polling for the window cannot time this; the event
// arrives as the window is mapped.
//
//   map_time PROGRAM [ARGUMENT...]
//
// Prints the milliseconds from just before the program's exec to the
// MapNotify, then stops the program. Runs on the display of $DISPLAY, best a
// fresh Xvfb with no window manager, whose top-level windows are the root's
// children. Exit status 0 when a window was mapped within 30 s.
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kTimeoutMilliseconds = 30000;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: map_time PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  Display* const display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "map_time: cannot open the display\n");
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  if (child < 0) {
    std::perror("map_time: fork");
    return 2;
  }

  bool mapped = false;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  while (!mapped) {
    while (!mapped && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      mapped = event.type == MapNotify && !event.xmap.override_redirect;
    }
    if (mapped)
      break;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    if (waited.count() > kTimeoutMilliseconds || waitpid(child, nullptr, WNOHANG) == child)
      break;
    poll(&connection, 1, 100);
  }
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;

  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  if (!mapped) {
    std::fprintf(stderr, "map_time: %s mapped no window\n", argv[1]);
    return 1;
  }
  std::printf("%.1f\n", elapsed.count());
  return 0;
}
