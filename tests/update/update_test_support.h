// Shared pieces of the updater tests: temporary directories, whole-file
// reads and writes, a sound pack on a loopback web server, and a capture of
// the debug log.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "web_server.h"

// A fresh directory under /tmp, removed with its contents on destruction.
class update_temp_dir {
public:
  update_temp_dir();
  ~update_temp_dir();
  update_temp_dir(const update_temp_dir &) = delete;
  update_temp_dir &operator=(const update_temp_dir &) = delete;
  const std::string &path() const { return root; }

private:
  std::string root;
};

std::string read_whole_file(const std::string &path);
// Writes the file (creating its directories).
void write_whole_file(const std::string &path, const std::string &data);
bool file_exists(const std::string &path);

// Deterministic test content of a given size.
std::string sound_bytes(int size, int seed);

// A served directory on a loopback web server with an ephemeral port.
struct web_fixture {
  update_temp_dir served;
  std::unique_ptr<trel_web_server> server;
  int port = -1;

  web_fixture();
  ~web_fixture();
  // Puts a file into the served sound pack.
  void publish(const std::string &name, const std::string &data);
  // Serves this manifest text (compressed) instead of the generated one.
  void publish_manifest(const std::string &text);
};

// Sends the debug log to a file at the given level for the life of the object.
class update_log_capture {
public:
  explicit update_log_capture(int level);
  ~update_log_capture();
  std::string text() const;
  bool contains(const std::string &s) const { return text().find(s) != std::string::npos; }

private:
  update_temp_dir directory;
  std::string log_path;
  int saved_level;
};
