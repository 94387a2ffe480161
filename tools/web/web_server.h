// A small HTTP/1.1 web server on plain TCP for the updater's tests and the
// demo: it serves one directory under a path prefix with Content-Length or
// chunked responses, publishes a gzip manifest of that directory, and can be
// told to misbehave on chosen paths.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class trel_web_server {
public:
  enum behaviour {
    normal,       // Content-Length response
    chunked,      // chunked response
    truncate,     // announces the whole length, sends half, closes in order
    stall,        // sends the head and half of the body, then nothing
    trickle,      // sends the body one byte every 100 ms
    close_early,  // closes right after reading the request, no response
    reset,        // sends half of the body, then resets the connection
    bad_manifest, // serves a compressed manifest with a syntax error
    not_found,    // 404
  };

  // The manifest name the updater asks for under the prefix.
  static constexpr const char *manifest_name = "file_manifest_audio.txt.gz";

  trel_web_server(std::string root, std::string prefix = "/soundpack");
  ~trel_web_server();
  trel_web_server(const trel_web_server &) = delete;
  trel_web_server &operator=(const trel_web_server &) = delete;

  // Binds address:port (0 picks a free port) and starts serving; returns the
  // port, or -1 when it cannot bind.
  int start(const char *address = "127.0.0.1", int port = 0);
  // Stops accepting, ends every connection and joins the threads.
  void stop();
  int port() const { return bound_port; }

  // How requests for path (relative to the prefix, "*" for every path) are answered.
  void set_behaviour(const std::string &path, behaviour how);
  // Requests received for path (relative to the prefix).
  int request_count(const std::string &path) const;
  int total_requests() const;

  // The manifest of the directory as served (before compression): one
  // "<sha256> <size> <name>" line per regular file, sorted by name. A
  // manifest file in the directory itself is served as it is instead.
  std::string manifest_text() const;
  static std::string gzip(const std::string &text);
  static std::string sha256_hex(const std::string &data);
  // 1 when text parses as a behaviour name ("normal", "chunked", ...).
  static int parse_behaviour(const std::string &text, behaviour *how);

private:
  void accept_loop();
  void serve_connection(int fd);
  behaviour behaviour_for(const std::string &path) const;
  bool send_all(int fd, const std::string &data);
  bool wait_or_stop(int fd, int ms);

  std::string root;
  std::string prefix;
  int listen_fd = -1;
  int bound_port = -1;
  std::atomic<bool> stopping{false};
  std::thread acceptor;
  mutable std::mutex lock;
  std::vector<std::thread> connections;
  std::map<std::string, behaviour> behaviours;
  std::map<std::string, int> counts;
  int total = 0;
};
