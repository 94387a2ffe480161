// Captures what one test writes to the debug log, at a chosen level.
#pragma once
#include "support/debug_log.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class log_capture {
public:
  // saved_level keeps the global debug_level so the destructor can restore it for whatever runs
  // next.
  explicit log_capture(int level) : saved_level(debug_level) {
    char dir[] = "/tmp/quenmar_log_XXXXXX";
    if (mkdtemp(dir))
      path = std::string(dir) + "/debug.log";
    // An open log is closed and its name cleared first, because names cannot change while a log is
    // open.
    close_log();
    trel_client_set_debug_logfile_name(path.c_str());
    // The open runs at level 0, so no open report lands in the captured text; the chosen level
    // takes effect only after the open.
    debug_level = 0;
    trel_client_try_open_debug_logfile();
    debug_level = level;
  }
  ~log_capture() {
    debug_level = saved_level;
    close_log();
    unlink(path.c_str());
    // The path without its last part is the mkdtemp directory, removed once the file is gone.
    rmdir(path.substr(0, path.rfind('/')).c_str());
  }
  std::string text() const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

private:
  static void close_log() {
    if (trel_client_debug_logfile_is_open())
      trel_client_debug_logfile_close();
    trel_client_set_debug_logfile_name(nullptr);
  }
  int saved_level;
  std::string path;
};
