// trel_browser_launcher: opens web addresses in the browser without a
// shell and without waiting for it. The browser is started with fork and
// exec and an argument list (the program, "--", the address), so nothing in
// an address is ever taken as a command or an option; the GUI thread only
// looks at finished children (poll) and never waits for one.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

// Children not yet reaped beyond this make further starts fail (reported).
constexpr int TREL_BROWSER_MAX_CHILDREN = 32;

// The player's message when a browser cannot be started for url.
std::string trel_browser_sorry_text(const char *url);

class trel_browser_launcher {
public:
  // program: a path, or a name looked up in PATH at each start; empty for
  // the browser chosen at build time.
  explicit trel_browser_launcher(std::string program = std::string());
  // Children still running are left to run; they are not waited for.
  ~trel_browser_launcher();
  trel_browser_launcher(const trel_browser_launcher &) = delete;
  trel_browser_launcher &operator=(const trel_browser_launcher &) = delete;

  // Starts the browser with url as its last argument. Returns 1 when a child
  // was started (its exec may still fail: poll tells), 0 when the program
  // was not found, the url is empty or fork failed (reported).
  int launch(const char *url);
  // Reaps finished children without blocking and appends to failed the
  // address of every child whose program could not be executed. Returns the
  // number of children still running or not yet reaped.
  int poll(std::vector<std::string> *failed);
  const std::string &program() const { return command; }

private:
  struct child {
    pid_t pid = -1;
    int report_fd = -1; // read end of the exec report pipe; -1 once read
    bool exec_failed = false;
    std::string url;
  };
  // The executable's path, or "" when it cannot be found.
  std::string resolve() const;

  std::string command;
  std::vector<child> children;
};
