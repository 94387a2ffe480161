// quenmar_web_server: serves a directory as the sound pack of the web site.
//   quenmar_web_server --root DIR [--address A] [--port N] [--prefix /soundpack]
//                      [--mode BEHAVIOUR] [--mode-for PATH BEHAVIOUR]
// Prints "listening on <port>" once bound and runs until SIGINT or SIGTERM.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "web_server.h"

namespace {
volatile sig_atomic_t stop_requested = 0;
void on_signal(int) {
  stop_requested = 1;
}
} // namespace

int main(int argc, char **argv) {
  std::string root = ".", address = "127.0.0.1", prefix = "/soundpack";
  int port = 80;
  std::string default_mode = "normal";
  std::vector<std::pair<std::string, std::string>> modes;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    if (a == "--root" && has_value)
      root = argv[++i];
    else if (a == "--address" && has_value)
      address = argv[++i];
    else if (a == "--port" && has_value)
      port = atoi(argv[++i]);
    else if (a == "--prefix" && has_value)
      prefix = argv[++i];
    else if (a == "--mode" && has_value)
      default_mode = argv[++i];
    else if (a == "--mode-for" && i + 2 < argc) {
      modes.emplace_back(argv[i + 1], argv[i + 2]);
      i += 2;
    } else {
      fprintf(stderr,
              "usage: %s --root DIR [--address A] [--port N] [--prefix P] [--mode M] "
              "[--mode-for PATH M]\n",
              argv[0]);
      return 2;
    }
  }
  trel_web_server server(root, prefix);
  trel_web_server::behaviour how;
  if (!trel_web_server::parse_behaviour(default_mode, &how)) {
    fprintf(stderr, "unknown mode '%s'\n", default_mode.c_str());
    return 2;
  }
  server.set_behaviour("*", how);
  for (auto &m : modes) {
    if (!trel_web_server::parse_behaviour(m.second, &how)) {
      fprintf(stderr, "unknown mode '%s'\n", m.second.c_str());
      return 2;
    }
    server.set_behaviour(m.first, how);
  }
  signal(SIGPIPE, SIG_IGN);
  signal(SIGINT, on_signal);
  signal(SIGTERM, on_signal);
  int bound = server.start(address.c_str(), port);
  if (bound < 0) {
    fprintf(stderr, "quenmar_web_server: cannot listen on %s:%d: %s\n", address.c_str(), port,
            strerror(errno));
    return 1;
  }
  printf("listening on %d\n", bound);
  fflush(stdout);
  // Any thread may take the signal, so the main thread polls the flag.
  while (!stop_requested)
    usleep(100000);
  server.stop();
  return 0;
}
