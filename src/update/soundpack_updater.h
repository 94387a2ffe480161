// The sound pack updater: a background thread that keeps the sound pack
// directory equal to the manifest the web site publishes, and the update run
// it repeats (remote manifest, comparison, downloads, local manifest).
#pragma once

#include <string>
#include <vector>

#include "update/file_manifest.h"

// Where and how often the updater works. The defaults are the deployment's:
// the web site host of the build, port 80, "/soundpack", the config
// directory's "soundpack"; tests point it at a loopback server instead.
struct trel_updater_settings {
  std::string web_host;
  int web_port = 80;
  std::string base_path = "/soundpack";
  std::string manifest_name = "file_manifest_audio.txt.gz";
  // Without a trailing slash; empty means the configuration directory's "soundpack".
  std::string soundpack_directory;
  int first_wait_ms = 3000;
  int success_wait_ms = 21600000;
  int failure_wait_ms = 600000;
  // Bound on each single transfer (manifest or file).
  int transfer_limit_ms = 300000;

  trel_updater_settings();
};

// Results of an update run; the first six are the updater's classic codes.
enum {
  OBU_UPDATE_OK = 0,
  OBU_UPDATE_NO_TEMPORARY_FILE = 1,
  OBU_UPDATE_NO_DESTINATION = 2,
  OBU_UPDATE_NO_MANIFEST_PATH = 3,
  OBU_UPDATE_NO_REMOTE_MANIFEST = 4,
  OBU_UPDATE_NOT_WRITABLE = 5,
  // The local manifest could not be saved: the run ends, the client goes on.
  OBU_UPDATE_MANIFEST_NOT_SAVED = 6,
  // Results of one pass of the thread before an update run starts.
  OBU_UPDATE_NO_DIRECTORY = 10,
  OBU_UPDATE_LOCKED = 11,
};

// The state of one update run, on the updater thread.
class obu_soundpack_update {
public:
  using message_function = void (*)(void *user_data, const char *text);

  // A remote manifest with more entries than this is refused: the server's
  // data must not size our memory without a bound.
  static constexpr int max_remote_entries = 100000;
  // Seconds between saves of the local manifest while files arrive.
  static constexpr int save_interval_s = 10;

  obu_soundpack_update();

  // 1 when directory is a writable directory (then it is the destination).
  int set_destination_directory(const std::string &directory);
  // Creates the temporary file (and its directories) empty; 1 when writable.
  int set_temporary_file(const std::string &path);
  // Loads the local manifest (keeping entries before a rejected line) and
  // drops entries whose file is gone. Returns the entries kept.
  int load_current_manifest(const std::string &path);
  // Loads the optional exclude list; returns the names read.
  int load_exclude_list(const std::string &path);
  // The whole update against host:port; one of the OBU_UPDATE_ codes.
  int run_update(const std::string &host, int port, const std::string &base_path,
                 const std::string &manifest_name);
  // Fetches and parses the gzip or zlib remote manifest into remote; the
  // number of entries or -1.
  int http_fetch_remote_manifest_data(const std::string &host, int port, const std::string &path,
                                      obu_file_manifest &remote);

  obu_file_manifest current;
  std::string manifest_path;
  std::vector<std::string> exclude;
  std::string destination;
  std::string temporary_file;
  message_function message_callback;
  void *user_data = nullptr;
  int transfer_limit_ms = 300000;

  int dirty = 0;
  long long last_save_check = 0;
  int entries_loaded = 0, entries_kept = 0, entries_received = 0, entries_skipped = 0;
  int files_to_update = 0, files_updated = 0, files_failed_download = 0, files_failed_local = 0;
  double bytes_to_download = 0, bytes_done = 0, bytes_current = 0, bytes_updated = 0;
  // Set when a save of the local manifest failed: the run ends.
  int save_failed = 0;

  void message(const char *text);
  void messagef(const char *format, ...) __attribute__((format(printf, 2, 3)));

private:
  int update_files(const std::string &host, int port, const std::string &base_path,
                   const std::vector<obu_manifest_entry> &wanted);
  int install_file(const obu_manifest_entry &entry, const std::string &host, int port,
                   const std::string &base_path);
  void periodic_save_check();
  void report_overall_progress();
  static void download_progress(void *self, int received, int expected);

  long long last_progress_report = 0;
};

// One pass of the updater thread without its waits: the directory, the lock
// "download.lck", an update run, the lock released. Returns the run's result
// or OBU_UPDATE_NO_DIRECTORY / OBU_UPDATE_LOCKED. *wait_ms (when given)
// receives the wait the thread makes after it.
int trel_soundpack_update_pass(const trel_updater_settings &settings, int *wait_ms = nullptr);

// Starts the detached "soundpack updater" thread with the deployment's
// settings; 1 started, 0 not (reported).
int start_updater();
int start_updater(const trel_updater_settings &settings);
