// The end-to-end harness: processes, temporary homes, X windows, debug log.
#include "e2e/harness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef QUENMAR_BINARY
#error "QUENMAR_BINARY must name the client executable"
#endif

namespace e2e {

// The predicate runs before the deadline is checked, so it runs at least once even with a zero
// timeout. It also gets one more try after a 20 ms sleep has carried the time past the deadline.
bool wait_until(const std::function<bool()> &predicate, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (predicate())
      return true;
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// mkdtemp fills in the XXXXXX in place. When it fails, dir stays empty and the destructor removes
// nothing.
temp_dir::temp_dir() {
  char pattern[] = "/tmp/quenmar-e2e-XXXXXX";
  const char *made = mkdtemp(pattern);
  dir = made ? made : "";
}

temp_dir::~temp_dir() {
  if (!dir.empty()) {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir, ignored);
  }
}

client_process::client_process(const std::string &home, const std::vector<std::string> &args) {
  // If fork fails, child is -1, and reap and kill_now skip any child that is not positive.
  child = fork();
  if (child == 0) {
    // The client must not outlive a test program that dies abruptly.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // An empty home unsets HOME rather than setting it to an empty string.
    if (home.empty())
      unsetenv("HOME");
    else
      setenv("HOME", home.c_str(), 1);
    // GDK_BACKEND is forced to x11 so the client's window is one that Xlib can find and read.
    setenv("GDK_BACKEND", "x11", 1);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(QUENMAR_BINARY));
    for (const std::string &a : args)
      argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // Only stdin is redirected; stdout and stderr stay shared with the test program.
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      close(devnull);
    }
    execv(QUENMAR_BINARY, argv.data());
    // If execv fails, the child exits with 127, which reap records as the status.
    _exit(127);
  }
}

client_process::~client_process() {
  if (!ended && child > 0) {
    kill_now();
  }
}

// WNOHANG only polls, while options 0 blocks until the child ends. A death by signal gives status
// -1. Once ended is set, waitpid is never called again for this child.
void client_process::reap(int options) {
  if (ended || child <= 0)
    return;
  int raw = 0;
  pid_t r = waitpid(child, &raw, options);
  if (r == child) {
    ended = true;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
}

bool client_process::running() {
  reap(WNOHANG);
  return !ended;
}

bool client_process::wait_exit(int timeout_ms) {
  return wait_until([this] { return !running(); }, timeout_ms);
}

// The blocking reap after SIGKILL collects the child at once, leaving status -1.
void client_process::kill_now() {
  if (child > 0 && !ended) {
    ::kill(child, SIGKILL);
    reap(0);
  }
}

// Windows come and go while the tests look at them (a client starting or
// ending); a request about a window that just vanished must not end the test
// program, which is what Xlib's default error handler does.
static int ignore_x_error(Display *, XErrorEvent *) { return 0; }

// The error handler is process-wide and installed before connecting. After 20 s without success,
// display stays null, and the methods that test it return 0 or -1.
x_display::x_display() {
  XSetErrorHandler(ignore_x_error);
  // A busy X server may refuse a connection for a moment.
  wait_until([this] { return (display = XOpenDisplay(nullptr)) != nullptr; }, 20000);
}

x_display::~x_display() {
  if (display)
    XCloseDisplay(display);
}

// With only_if_exists True, XInternAtom returns None when no client has ever set _NET_WM_PID. One
// format-32 item is read, which Xlib hands back as an unsigned long.
static bool window_pid(Display *d, Window w, pid_t *pid) {
  Atom pid_atom = XInternAtom(d, "_NET_WM_PID", True);
  if (pid_atom == None)
    return false;
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char *data = nullptr;
  if (XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) != Success ||
      !data)
    return false;
  bool found = items == 1;
  if (found)
    *pid = static_cast<pid_t>(*reinterpret_cast<unsigned long *>(data));
  XFree(data);
  return found;
}

// The UTF-8 _NET_WM_NAME is tried first, up to 1024 longs, where items counts bytes for 8-bit
// data. Otherwise WM_NAME is read through XFetchName, and an empty string means neither was set.
static std::string window_title(Display *d, Window w) {
  std::string title;
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char *data = nullptr;
  if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &items, &after,
                         &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char *>(data), items);
    XFree(data);
    return title;
  }
  char *name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    title = name;
    XFree(name);
  }
  return title;
}

// Only direct children of the root are searched, so a frame added by a window manager would hide
// the client's window. The first child matching pid, exact title and viewable state is returned; 0
// means none matched.
unsigned long x_display::find_window(pid_t pid, const std::string &title) {
  if (!display)
    return 0;
  Window root = DefaultRootWindow(display), parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count))
    return 0;
  unsigned long found = 0;
  for (unsigned int i = 0; i < count && !found; i++) {
    pid_t owner = 0;
    XWindowAttributes attributes;
    if (window_pid(display, children[i], &owner) && owner == pid &&
        window_title(display, children[i]) == title &&
        XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable)
      found = children[i];
  }
  if (children)
    XFree(children);
  return found;
}

// The WM_DELETE_WINDOW client message is sent as a window manager would send it. XFlush sends it
// at once instead of waiting for the next request.
void x_display::request_close(unsigned long window) {
  XEvent event;
  memset(&event, 0, sizeof(event));
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

bool x_display::window_size(unsigned long window, int *width, int *height) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes))
    return false;
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

// Glyph edges blend with the black background, so a pixel counts when it is
// the colour scaled by a coverage of at least 0.6 (each channel within 6
// steps of that scaled colour). The dark background themes stay below it.
static bool colour_near(unsigned long pixel, unsigned long rgb) {
  // Channel 0 is red, 1 green and 2 blue, taken from bits 16, 8 and 0.
  int p[3], t[3];
  for (int i = 0; i < 3; i++) {
    p[i] = static_cast<int>((pixel >> (16 - 8 * i)) & 0xff);
    t[i] = static_cast<int>((rgb >> (16 - 8 * i)) & 0xff);
  }
  // Coverage is measured on the target's strongest channel. For example, target 0x00ff00 and pixel
  // 0x009900 give a coverage of 153/255 = 0.6 with an expected red and blue of 0, so the pixel
  // counts. Pixel 0x008000 gives 128/255 ≈ 0.50 and does not count.
  int strongest = 0;
  for (int i = 1; i < 3; i++)
    if (t[i] > t[strongest])
      strongest = i;
  // A black target would divide by zero, so it matches only pixels with every channel at 6 or
  // below.
  if (t[strongest] == 0)
    return p[0] <= 6 && p[1] <= 6 && p[2] <= 6;
  double coverage = static_cast<double>(p[strongest]) / t[strongest];
  if (coverage < 0.6 || coverage > 1.05)
    return false;
  for (int i = 0; i < 3; i++) {
    double expected = coverage * t[i];
    if (p[i] - expected > 6 || expected - p[i] > 6)
      return false;
  }
  return true;
}

long x_display::count_pixels(unsigned long window, unsigned long rgb) {
  return count_in(window, rgb, 0, 0, -1, -1);
}

// The whole window is grabbed, and the region is clipped to it, with a negative width or height
// meaning up to the window's edge. The result is -1 when the window cannot be read, unlike 0,
// which means nothing matched.
long x_display::count_in(unsigned long window, unsigned long rgb, int x0, int y0, int width,
                         int height) {
  XWindowAttributes attributes;
  if (!display || !XGetWindowAttributes(display, window, &attributes))
    return -1;
  XImage *image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes,
                            ZPixmap);
  if (!image)
    return -1;
  int x1 = width < 0 ? attributes.width : std::min(attributes.width, x0 + width);
  int y1 = height < 0 ? attributes.height : std::min(attributes.height, y0 + height);
  long count = 0;
  for (int y = std::max(0, y0); y < y1; y++)
    for (int x = std::max(0, x0); x < x1; x++)
      if (colour_near(XGetPixel(image, x, y), rgb))
        count++;
  XDestroyImage(image);
  return count;
}

// Each row with at least one matching pixel appears once, in ascending order. {-1} marks an
// unreadable window, unlike an empty list, which means no match.
std::vector<int> x_display::rows_with(unsigned long window, unsigned long rgb) {
  XWindowAttributes attributes;
  if (!display || !XGetWindowAttributes(display, window, &attributes))
    return {-1};
  XImage *image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes,
                            ZPixmap);
  if (!image)
    return {-1};
  std::vector<int> rows;
  for (int y = 0; y < attributes.height; y++)
    for (int x = 0; x < attributes.width; x++)
      if (colour_near(XGetPixel(image, x, y), rgb)) {
        rows.push_back(y);
        break;
      }
  XDestroyImage(image);
  return rows;
}

unsigned long x_display::root_window() const {
  return display ? DefaultRootWindow(display) : 0;
}

// ~0ul, returned for a point outside the window or a failed read, never equals a colour masked to
// 24 bits.
unsigned long x_display::pixel(unsigned long window, int x, int y) {
  XWindowAttributes attributes;
  if (!display || !XGetWindowAttributes(display, window, &attributes) || x < 0 || y < 0 ||
      x >= attributes.width || y >= attributes.height)
    return ~0ul;
  XImage *image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image)
    return ~0ul;
  unsigned long value = XGetPixel(image, 0, 0) & 0xffffff;
  XDestroyImage(image);
  return value;
}

void x_display::save_screenshot(const std::string &path) {
  // ImageMagick's import captures the whole root window. The path is quoted in single quotes for
  // the shell.
  std::string command = "import -window root '" + path + "' 2>/dev/null";
  if (system(command.c_str()) != 0)
    fprintf(stderr, "screenshot to %s failed\n", path.c_str());
}

// Each call opens and closes its own display connection, so it needs no x_display. A failed read
// returns the shot with no pixels, which are stored row by row at y * width + x.
screen_image grab(unsigned long window) {
  screen_image shot;
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return shot;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes)) {
    XImage *image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image) {
      shot.width = attributes.width;
      shot.height = attributes.height;
      shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
      for (int y = 0; y < shot.height; y++)
        for (int x = 0; x < shot.width; x++)
          shot.pixels[static_cast<size_t>(y) * shot.width + x] =
              static_cast<uint32_t>(XGetPixel(image, x, y) & 0xffffff);
      XDestroyImage(image);
    }
  }
  XCloseDisplay(display);
  return shot;
}

// The log's size at construction marks where added() starts reading; a missing log counts as size
// 0.
debug_log_tail::debug_log_tail() {
  struct stat st;
  start = stat(path(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

std::string debug_log_tail::added() const {
  std::string all = read_file(path());
  // If the log is now shorter than at the start, or missing, the result is empty.
  return static_cast<long>(all.size()) > start ? all.substr(start) : std::string();
}

std::string read_file(const std::string &path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

} // namespace e2e
