// Measures one start of a GUI program on the current X display: the time from
// exec to the first drawing the X server sees in the program's mapped
// top-level window of the given title, and the program's peak resident memory
// a moment later. Prints "<milliseconds> <peak RSS in kB>".
//
//   first_frame [--settle MS] TITLE -- COMMAND [ARGS...]
//
// It watches the root window for new top-level windows, asks the DAMAGE
// extension to report drawing into each, and takes the first report from the
// window of that title once it is mapped. The program is then given a moment
// to settle, its peak RSS (VmHWM) is read and it is stopped with SIGTERM.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

namespace {

double NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

std::string TitleOf(Display* display, Window window) {
  Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    return title;
  }
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    title = name;
    XFree(name);
  }
  return title;
}

long PeakRssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

int ignoreErrors(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int settleMs = 500;
  int arg = 1;
  if (arg + 1 < argc && std::strcmp(argv[arg], "--settle") == 0) {
    settleMs = std::atoi(argv[arg + 1]);
    arg += 2;
  }
  if (arg + 2 >= argc || std::strcmp(argv[arg + 1], "--") != 0) {
    std::fprintf(stderr, "usage: first_frame [--settle MS] TITLE -- COMMAND [ARGS...]\n");
    return 2;
  }
  const std::string title = argv[arg];
  char** command = argv + arg + 2;

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "first_frame: no display\n");
    return 1;
  }
  XSetErrorHandler(ignoreErrors);  // windows may vanish while we look at them
  int damageEvent, damageError;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
    std::fprintf(stderr, "first_frame: no DAMAGE extension\n");
    return 1;
  }
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const double start = NowMs();
  pid_t child = fork();
  if (child == 0) {
    close(ConnectionNumber(display));
    execvp(command[0], command);
    _exit(127);
  }

  std::set<Window> mapped;
  double firstFrame = -1;
  const double deadline = start + 20000;
  while (firstFrame < 0 && NowMs() < deadline) {
    if (!XPending(display)) {
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, 50);
      int status;
      if (waitpid(child, &status, WNOHANG) == child) {
        std::fprintf(stderr, "first_frame: the program ended before drawing\n");
        return 1;
      }
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify) {
      // Damage is asked for at creation, before the window can draw.
      XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
    } else if (event.type == MapNotify) {
      if (TitleOf(display, event.xmap.window) == title) mapped.insert(event.xmap.window);
    } else if (event.type == damageEvent + XDamageNotify) {
      auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
      if (mapped.count(damage->drawable)) firstFrame = NowMs() - start;
    }
  }
  if (firstFrame < 0) {
    std::fprintf(stderr, "first_frame: no frame of \"%s\" within 20 s\n", title.c_str());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return 1;
  }

  usleep(settleMs * 1000);
  long peak = PeakRssKb(child);
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  std::printf("%.1f %ld\n", firstFrame, peak);
  XCloseDisplay(display);
  return 0;
}
