// Helpers of the audio tests.
#include "audio/audio_test_support.h"

#include "support/debug_log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

// mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable array. On
// failure the test is marked failed but goes on with root left empty.
audio_temp_dir::audio_temp_dir() {
  char pattern[] = "/tmp/quenmar_audio_test_XXXXXX";
  const char *made = mkdtemp(pattern);
  if (!made) {
    ADD_FAILURE() << "mkdtemp failed";
    return;
  }
  root = made;
}

audio_temp_dir::~audio_temp_dir() {
  // An empty root means the constructor failed, so there is nothing to remove.
  if (root.empty())
    return;
  // The error_code overload keeps remove_all from throwing inside a destructor; a failed removal
  // is ignored.
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

namespace {

void close_debug_log() {
  if (trel_client_debug_logfile_is_open())
    trel_client_debug_logfile_close();
  trel_client_set_debug_logfile_name(nullptr);
}

} // namespace

// The old level is saved before anything changes so the destructor can restore it. Any log already
// open is closed first so that the new file name takes effect. The file is opened at level 0, and
// only then is the level raised to the one asked for.
audio_log_capture::audio_log_capture(int level) : saved_level(debug_level) {
  close_debug_log();
  log_path = directory.path() + "/debug.log";
  trel_client_set_debug_logfile_name(log_path.c_str());
  debug_level = 0;
  trel_client_try_open_debug_logfile();
  debug_level = level;
}

audio_log_capture::~audio_log_capture() {
  debug_level = saved_level;
  close_debug_log();
}

std::string audio_log_capture::text() const {
  return read_whole_file(log_path);
}

int audio_log_capture::count(const std::string &message) const {
  std::string all = text();
  int n = 0;
  // Searching again from at + 1 also counts overlapping matches: "aa" in "aaa" counts 2.
  for (size_t at = all.find(message); at != std::string::npos; at = all.find(message, at + 1))
    n++;
  return n;
}

std::string audio_fixture(const std::string &name) {
  // For example, "mono" becomes AUDIO_FIXTURE_DIR/mono.ogg.
  return std::string(AUDIO_FIXTURE_DIR) + "/" + name + ".ogg";
}

bool copy_file_to(const std::string &from, const std::string &to) {
  make_parent_directories(to);
  std::error_code error;
  // overwrite_existing lets a test replace a file it placed earlier. The error_code overload turns
  // any failure into false instead of an exception.
  return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing,
                                    error);
}

void make_parent_directories(const std::string &path) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
}

std::string read_whole_file(const std::string &path) {
  // Binary mode returns the bytes unchanged, which matters for the Ogg fixtures.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}
