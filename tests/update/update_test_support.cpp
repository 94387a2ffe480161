// Temporary directories, files, the loopback web server fixture and the log capture.
#include "update_test_support.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

#include "support/debug_log.h"
#include "support/file_utils.h"

// mkdtemp fills in the X's in place. If it fails, root falls back to /tmp, which the destructor
// then leaves alone because it lacks the prefix.
update_temp_dir::update_temp_dir() {
  char pattern[] = "/tmp/quenmar-update-XXXXXX";
  const char *made = mkdtemp(pattern);
  root = made ? made : "/tmp";
}

update_temp_dir::~update_temp_dir() {
  if (root.rfind("/tmp/quenmar-update-", 0) == 0) {
    // u+rwx comes first so that directories a test made unwritable, such as with chmod 0500, can
    // still be emptied by rm.
    std::string command = "chmod -R u+rwx '" + root + "' 2>/dev/null; rm -rf '" + root + "'";
    // The exit status is not acted on; the empty branch only consumes the return value.
    if (system(command.c_str()) != 0) {
    }
  }
}

std::string read_whole_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_whole_file(const std::string &path, const std::string &data) {
  trel_recursive_mkdir(path.c_str(), 0700, nullptr);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

bool file_exists(const std::string &path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::string sound_bytes(int size, int seed) {
  std::string s;
  // The seed is mixed into a fixed start value, and each byte is bits 16 to 23 of a multiply-add
  // state, so a given size and seed always give the same bytes.
  unsigned state = 2166136261u ^ static_cast<unsigned>(seed);
  for (int i = 0; i < size; i++) {
    state = state * 1103515245u + 12345u;
    s += static_cast<char>(state >> 16);
  }
  return s;
}

web_fixture::web_fixture() {
  server = std::make_unique<trel_web_server>(served.path());
  // Port 0 asks for an ephemeral port, and start returns the port actually bound. A non-positive
  // result fails the test that owns the fixture.
  port = server->start("127.0.0.1", 0);
  EXPECT_GT(port, 0);
}

web_fixture::~web_fixture() {
  server->stop();
}

void web_fixture::publish(const std::string &name, const std::string &data) {
  write_whole_file(served.path() + "/" + name, data);
}

void web_fixture::publish_manifest(const std::string &text) {
  // The text is compressed with the server's gzip helper, because the updater tests show that a
  // manifest served uncompressed fails the run.
  write_whole_file(served.path() + "/" + trel_web_server::manifest_name,
                   trel_web_server::gzip(text));
}

// The current level is saved for the destructor to restore. Any open log is closed first so that
// the new file name takes effect.
update_log_capture::update_log_capture(int level) : saved_level(debug_level) {
  log_path = directory.path() + "/debug.log";
  if (trel_client_debug_logfile_is_open())
    trel_client_debug_logfile_close();
  trel_client_set_debug_logfile_name(log_path.c_str());
  // Opened quietly, so the log's own "opened logfile" report stays out.
  debug_level = 0;
  trel_client_try_open_debug_logfile();
  debug_level = level;
}

update_log_capture::~update_log_capture() {
  debug_level = saved_level;
  if (trel_client_debug_logfile_is_open())
    trel_client_debug_logfile_close();
  trel_client_set_debug_logfile_name(nullptr);
}

std::string update_log_capture::text() const {
  return read_whole_file(log_path);
}
