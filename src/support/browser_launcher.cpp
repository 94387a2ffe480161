// Starting the web browser: fork, exec with an argument list, reap later.
#include "support/browser_launcher.h"

#include "support/debug_log.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef QUENMAR_BROWSER
// The program used when the launcher is given an empty name; a build can define its own before
// this point.
#define QUENMAR_BROWSER "firefox"
#endif

std::string trel_browser_sorry_text(const char *url) {
  std::string text = "\n\nSorry, but I can't seem invoke the FireFox browser.  This is the only "
                     "browser I currently trust.\n"
                     "You can try to get to the link manually by going to:\n\n";
  // A null url leaves only the message and the blank lines around where the address would go.
  text += url ? url : "";
  text += "\n\n";
  return text;
}

trel_browser_launcher::trel_browser_launcher(std::string program)
    : command(program.empty() ? std::string(QUENMAR_BROWSER) : std::move(program)) {}

// Only the report pipes are closed here; children still running are neither waited for nor
// signalled.
trel_browser_launcher::~trel_browser_launcher() {
  for (child &c : children)
    if (c.report_fd >= 0)
      close(c.report_fd);
}

// A command containing "/" is checked as given; otherwise each PATH entry is tried in order, an
// empty entry meaning the current directory. For PATH "/a::/b" and command "x" it tries /a/x, ./x,
// /b/x, and a trailing ":" adds ./x last.
std::string trel_browser_launcher::resolve() const {
  if (command.empty())
    return std::string();
  if (command.find('/') != std::string::npos)
    return access(command.c_str(), X_OK) == 0 ? command : std::string();
  const char *path = getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos)
      end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (dir.empty())
      dir = ".";
    std::string candidate = dir + "/" + command;
    if (access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return std::string();
}

int trel_browser_launcher::launch(const char *url) {
  if (!url || !*url)
    return 0;
  // Children stay in the list until poll reaps them, so without regular poll calls this limit
  // blocks every later launch.
  if (static_cast<int>(children.size()) >= TREL_BROWSER_MAX_CHILDREN) {
    if (debug_level >= 1)
      trel_client_debug_printf("Error in launch_browser(), %d browsers still running.\n",
                               static_cast<int>(children.size()));
    return 0;
  }
  const std::string program = resolve();
  if (program.empty()) {
    if (debug_level >= 1)
      trel_client_debug_printf("Error in launch_browser(), browser '%s' not found.\n",
                               command.c_str());
    return 0;
  }
  // Everything the child needs is made before the fork: after it, only
  // async-signal-safe calls.
  const std::string address = url;
  // The "--" ends option parsing, so an address beginning with "-" still arrives as a plain
  // argument.
  std::vector<char *> argv = {const_cast<char *>(program.c_str()), const_cast<char *>("--"),
                              const_cast<char *>(address.c_str()), nullptr};
  int report[2];
  // With close-on-exec, a successful exec closes the write end and the parent reads end-of-file;
  // only a failed exec writes its errno into the pipe.
  if (pipe2(report, O_CLOEXEC) != 0) {
    if (debug_level >= 1)
      trel_client_debug_printf("Error in launch_browser(), pipe failed (%s).\n", strerror(errno));
    return 0;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    if (debug_level >= 1)
      trel_client_debug_printf("Error in launch_browser(), fork failed (%s).\n", strerror(error));
    return 0;
  }
  if (pid == 0) {
    // The browser gets its own session, a quiet stdin and none of the
    // client's descriptors (the game socket above all).
    setsid();
    sigset_t none;
    sigemptyset(&none);
    // The child inherits the client's signal mask, and execv keeps it; clearing it gives the
    // browser normal signal handling.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0 && null_fd != 0) {
      dup2(null_fd, 0);
      close(null_fd);
    }
    // Closes every descriptor from 3 upward except the report pipe's write end. With report[1] at
    // 7 this closes 3 to 6 here and 8 onward below; at 3 the first range is empty and skipped.
    if (report[1] > 3)
      close_range(3, static_cast<unsigned>(report[1]) - 1, 0);
    close_range(static_cast<unsigned>(report[1]) + 1, ~0U, 0);
    execv(program.c_str(), argv.data());
    const int error = errno;
    ssize_t written = write(report[1], &error, sizeof error);
    (void)written;
    // _exit skips the atexit handlers and stdio flushing the child copied from the client.
    _exit(127);
  }
  close(report[1]);
  // Non-blocking, so poll can look at a pipe whose exec has not happened yet without waiting.
  fcntl(report[0], F_SETFL, O_NONBLOCK);
  child c;
  c.pid = pid;
  c.report_fd = report[0];
  c.url = address;
  children.push_back(std::move(c));
  if (debug_level >= 2)
    trel_client_debug_printf("launch_browser() - '%s' started as %d.\n", program.c_str(),
                             static_cast<int>(pid));
  return 1;
}

int trel_browser_launcher::poll(std::vector<std::string> *failed) {
  for (size_t i = 0; i < children.size();) {
    child &c = children[i];
    if (c.report_fd >= 0) {
      int error = 0;
      // A full int means exec failed, 0 bytes means end-of-file after a successful exec, and -1
      // with EAGAIN means the exec is still pending.
      const ssize_t got = read(c.report_fd, &error, sizeof error);
      if (got == static_cast<ssize_t>(sizeof error)) {
        c.exec_failed = true;
        if (debug_level >= 1)
          trel_client_debug_printf("Error in launch_browser(), exec failed (%s).\n",
                                   strerror(error));
      }
      if (got >= 0 || (errno != EAGAIN && errno != EINTR)) {
        // A report, or the end of the pipe: the exec happened.
        close(c.report_fd);
        c.report_fd = -1;
      }
    }
    int status = 0;
    const pid_t done = waitpid(c.pid, &status, WNOHANG);
    // ECHILD means this pid can no longer be waited for, so the entry is treated as finished
    // rather than kept forever.
    if (done == c.pid || (done < 0 && errno == ECHILD)) {
      if (c.report_fd >= 0) {
        // Reaped before its report was read: whatever it wrote is there now.
        int error = 0;
        if (read(c.report_fd, &error, sizeof error) == static_cast<ssize_t>(sizeof error))
          c.exec_failed = true;
        close(c.report_fd);
        c.report_fd = -1;
      }
      if (c.exec_failed && failed)
        failed->push_back(c.url);
      // After erasing, the next child moves into slot i, which is why i is not advanced.
      children.erase(children.begin() + static_cast<long>(i));
      continue;
    }
    i++;
  }
  return static_cast<int>(children.size());
}
