// Helpers of the audio tests: temporary directories, the debug log captured
// in a file, the generated Ogg fixtures, and sample buffers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A fresh directory under /tmp, removed with its contents on destruction.
class audio_temp_dir {
public:
  audio_temp_dir();
  ~audio_temp_dir();
  audio_temp_dir(const audio_temp_dir &) = delete;
  audio_temp_dir &operator=(const audio_temp_dir &) = delete;
  const std::string &path() const { return root; }

private:
  std::string root;
};

// Sends the debug log to a file of its own at the given level while it lives.
class audio_log_capture {
public:
  explicit audio_log_capture(int level);
  ~audio_log_capture();
  audio_log_capture(const audio_log_capture &) = delete;
  audio_log_capture &operator=(const audio_log_capture &) = delete;
  std::string text() const;
  bool contains(const std::string &message) const {
    return text().find(message) != std::string::npos;
  }
  // How often message occurs in the log so far.
  int count(const std::string &message) const;

private:
  audio_temp_dir directory;
  std::string log_path;
  int saved_level;
};

// The path of a generated fixture (make_fixtures.sh) by its base name.
std::string audio_fixture(const std::string &name);
// Copies a file; false when it cannot be read or written.
bool copy_file_to(const std::string &from, const std::string &to);
// Creates the parent directories of path.
void make_parent_directories(const std::string &path);
std::string read_whole_file(const std::string &path);
