// The ingest run's view of the client from outside: /proc, the TCP queues,
// window pixels over X, and the tools that drive it.
#include "ingest_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ingest {

double seconds_since(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

namespace {

// In a forked child: runs the program (looked up in PATH), or ends the child.
[[noreturn]] void exec_tool(const std::vector<std::string> &args) {
  std::vector<char *> argv;
  for (const std::string &a : args)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

} // namespace

// Leaves child and input at -1 when args is empty or the pipe cannot be made, so send returns 0
// and the destructor does nothing.
command_pipe::command_pipe(const std::vector<std::string> &args) {
  int pipe_ends[2] = {-1, -1};
  if (args.empty() || pipe(pipe_ends) != 0)
    return;
  child = fork();
  if (child < 0) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return;
  }
  // In the child, the read end becomes standard input and output goes to /dev/null. Closing the
  // inherited write end lets the tool see end of input once the parent closes its own copy.
  if (child == 0) {
    int devnull = open("/dev/null", O_RDWR);
    dup2(pipe_ends[0], 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
    close(pipe_ends[1]);
    exec_tool(args);
  }
  // The parent keeps only the write end; send writes to it.
  close(pipe_ends[0]);
  input = pipe_ends[1];
}

// The input must be closed before waitpid: the tool only ends at end of input, so waiting first
// would block forever.
command_pipe::~command_pipe() {
  if (input >= 0)
    close(input); // end of input ends the tool
  if (child > 0)
    waitpid(child, nullptr, 0);
}

// Appends the line feed and loops because write may take only part of the text; any write that
// takes nothing or fails gives 0.
int command_pipe::send(const std::string &line) {
  if (input < 0)
    return 0;
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    ssize_t wrote = write(input, text.data() + done, text.size() - done);
    if (wrote <= 0)
      return 0;
    done += size_t(wrote);
  }
  return 1;
}

// With output null no pipe is made and the child's output goes to /dev/null. A program that cannot
// be started ends its child with 127, which is returned as an ordinary exit code.
int run_tool(const std::vector<std::string> &args, std::string *output) {
  if (args.empty())
    return -1;
  int pipe_ends[2] = {-1, -1};
  if (output && pipe(pipe_ends) != 0)
    return -1;
  pid_t child = fork();
  if (child < 0)
    return -1;
  if (child == 0) {
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(output ? pipe_ends[1] : devnull, 1);
    dup2(devnull, 2);
    exec_tool(args);
  }
  if (output) {
    // The parent must close its write end, or read never sees end of file and the loop never ends.
    // It reads everything before waitpid so a child that fills the pipe cannot stall.
    close(pipe_ends[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipe_ends[0], buffer, sizeof buffer)) > 0)
      output->append(buffer, size_t(got));
    close(pipe_ends[0]);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child)
    return -1;
  // A child killed by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads /proc/<pid>/stat whole. A process that does not exist gives an empty string, no ')' and so
// -1.
double process_cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may hold blanks and parentheses: fields follow the last ')'.
  const size_t close_paren = all.rfind(')');
  // close_paren + 2 skips ") " to field 3. For "12 (a (b)) S 1 ..." the last ')' is the one after
  // b, so the name's own parentheses do no harm.
  if (close_paren == std::string::npos || close_paren + 2 > all.size())
    return -1;
  std::istringstream fields(all.substr(close_paren + 2));
  std::string skipped;
  // Fields 3 to 13 come before utime (14) and stime (15).
  for (int field = 3; field <= 13; field++)
    if (!(fields >> skipped))
      return -1;
  unsigned long long utime = 0, stime = 0;
  if (!(fields >> utime >> stime))
    return -1;
  // The figures are in clock ticks. At 100 ticks a second, utime 180 plus stime 70 gives 2.5
  // seconds.
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Requiring ':' right after the key stops "Vm" from matching "VmRSS". atof skips the blanks and
// stops at " kB", so "VmRSS:   20480 kB" gives 20971520.
double process_memory_bytes(pid_t pid, const char *key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const size_t key_length = strlen(key);
  while (std::getline(in, line))
    if (line.size() > key_length && line.compare(0, key_length, key) == 0 &&
        line[key_length] == ':')
      return atof(line.c_str() + key_length + 1) * 1024.0; // the figures are in kB
  return -1;
}

// SIOCOUTQ gives the server socket's unsent bytes. The peer's port is the client's own port, which
// /proc/net/tcp lists in the client's local_address as four uppercase hex digits. For example,
// port 40000 becomes ":9C40". Only IPv4 entries are searched.
long long bytes_in_flight(int descriptor) {
  int unsent = 0;
  sockaddr_in peer{};
  socklen_t peer_size = sizeof peer;
  if (ioctl(descriptor, SIOCOUTQ, &unsent) != 0 ||
      getpeername(descriptor, reinterpret_cast<sockaddr *>(&peer), &peer_size) != 0)
    return -1;
  char local_port[16];
  snprintf(local_port, sizeof local_port, ":%04X", unsigned(ntohs(peer.sin_port)));
  std::ifstream table("/proc/net/tcp");
  std::string line;
  while (std::getline(table, line)) {
    // "sl local_address rem_address st tx_queue:rx_queue ..."
    std::istringstream fields(line);
    std::string slot, local_address, remote_address, state, queues;
    if (!(fields >> slot >> local_address >> remote_address >> state >> queues))
      continue;
    // The column-header line has no ':' and is skipped. Checking the length as well as the five
    // characters makes the port match exactly.
    const size_t port_at = local_address.find(':');
    if (port_at == std::string::npos || local_address.compare(port_at, 5, local_port) != 0 ||
        local_address.size() != port_at + 5)
      continue;
    const size_t colon = queues.find(':');
    if (colon == std::string::npos)
      continue;
    // The hex figure after the colon is the client's unread rx_queue. The first matching line
    // decides the result.
    return unsent + strtoll(queues.c_str() + colon + 1, nullptr, 16);
  }
  return -1;
}

client_process::~client_process() {
  stop();
}

// Reaping after SIGKILL leaves no zombie. Resetting child makes later calls, including the
// destructor's, do nothing.
void client_process::stop() {
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    child = -1;
  }
}

// HOME, the backend and the redirections are set only in the child. execl takes a path with no
// PATH search and passes no arguments. The call returns 1 even if exec then fails; running() later
// shows the exit.
int client_process::start(const std::string &binary, const std::string &home,
                          const std::string &log_path) {
  child = fork();
  if (child < 0)
    return 0;
  if (child == 0) {
    setenv("HOME", home.c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
    int devnull = open("/dev/null", O_RDWR);
    int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(devnull, 0);
    // If the log cannot be opened, output goes to /dev/null.
    dup2(log >= 0 ? log : devnull, 1);
    dup2(log >= 0 ? log : devnull, 2);
    execl(binary.c_str(), binary.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  return 1;
}

// WNOHANG returns 0 while the child lives. An exit or an error both make the pid forgotten.
bool client_process::running() {
  if (child <= 0)
    return false;
  if (waitpid(child, nullptr, WNOHANG) == 0)
    return true;
  child = -1; // reaped: the number may belong to another process from now on
  return false;
}

window_band::~window_band() {
  if (display)
    XCloseDisplay(display);
}

int window_band::open(unsigned long window_id) {
  // Opens the display named by DISPLAY.
  display = XOpenDisplay(nullptr);
  if (!display)
    return 0;
  // A window that changes or goes away under us must not end the run.
  XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
  window = window_id;
  return 1;
}

int window_band::size(int *width, int *height) {
  XWindowAttributes attributes;
  if (!display || !XGetWindowAttributes(display, window, &attributes))
    return 0;
  *width = attributes.width;
  *height = attributes.height;
  return 1;
}

// The band is a quarter of the height, centred. For height 600 it is 150 rows starting at row 225.
uint64_t window_band::hash(int max_width, bool *uniform) {
  int width = 0, height = 0;
  if (!size(&width, &height) || width < 4 || height < 8)
    return 0;
  if (max_width > 0 && max_width < width)
    width = max_width;
  const int band = height / 4;
  XImage *image = XGetImage(display, window, 0, height / 2 - band / 2, unsigned(width),
                            unsigned(band), AllPlanes, ZPixmap);
  if (!image)
    return 0;
  uint64_t hash = 1469598103934665603ull; // FNV-1a
  // Hashes bytes_per_line times height, so row padding is included.
  const size_t size = size_t(image->bytes_per_line) * size_t(image->height);
  for (size_t i = 0; i < size; i++)
    hash = (hash ^ uint8_t(image->data[i])) * 1099511628211ull;
  if (uniform) {
    const unsigned long first = XGetPixel(image, 0, 0);
    *uniform = true;
    for (int y = 0; y < image->height && *uniform; y++)
      for (int x = 0; x < image->width && *uniform; x++)
        *uniform = XGetPixel(image, x, y) == first;
  }
  XDestroyImage(image);
  // Setting the low bit keeps a readable band from ever hashing to 0, which means unreadable.
  return hash | 1;
}

int repaint_watch::start(unsigned long window_id, int period_ms) {
  if (!band.open(window_id))
    return 0;
  period = period_ms;
  running = true;
  // The band is opened before the thread starts, and only that thread reads it afterwards.
  worker = std::thread([this] { run(); });
  return 1;
}

void repaint_watch::stop() {
  // The thread sees the flag after its current sleep, so stop can wait up to one period.
  running = false;
  if (worker.joinable())
    worker.join();
}

// From 0 to 10 with changes at 2, 3 and 7, this gives 3 changes. The gaps are 2, 1 and 4, and the
// tail is 3, so longest_still is 4. moments is in time order because run only appends.
void repaint_watch::summary(clock_type::time_point from, clock_type::time_point to, int *changes,
                            double *longest_still) {
  std::lock_guard<std::mutex> lock(mutex);
  *changes = 0;
  clock_type::time_point last = from;
  double longest = 0;
  for (clock_type::time_point moment : moments) {
    if (moment < from || moment > to)
      continue;
    (*changes)++;
    longest = std::max(longest, std::chrono::duration<double>(moment - last).count());
    last = moment;
  }
  *longest_still = std::max(longest, std::chrono::duration<double>(to - last).count());
}

void repaint_watch::run() {
  uint64_t previous = 0;
  // The first readable sample only sets previous. An unreadable sample (0) keeps previous, so a
  // change across it is counted once.
  while (running) {
    const uint64_t now = band.hash();
    if (now != 0 && previous != 0 && now != previous) {
      std::lock_guard<std::mutex> lock(mutex);
      moments.push_back(clock_type::now());
    }
    if (now != 0)
      previous = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(period));
  }
}

} // namespace ingest
