// The sound pack update run, the remote manifest fetch and the updater thread.
#include "update/soundpack_updater.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "support/config_dir.h"
#include "support/debug_log.h"
#include "support/file_utils.h"
#include "support/text_utils.h"
#include "support/thread.h"
#include "update/http_downloader.h"

#ifndef QUENMAR_WEB_HOST
// When the build defines no web host, the default settings point the updater at the local machine.
#define QUENMAR_WEB_HOST "localhost"
#endif

namespace {

// Whole seconds of the wall clock; both the manifest save interval and the once-a-second progress
// messages compare these values.
long long now_s() {
  return static_cast<long long>(time(nullptr));
}

// The updater's messages: the text and a line feed, at debug level 3.
void default_message(void *, const char *text) {
  if (debug_level >= 3)
    trel_client_debug_printf("%s\n", text);
}

// stat follows symbolic links, so a link to a regular file also counts; a missing path or any stat
// failure gives false.
bool is_regular_file(const std::string &path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The empty path is refused before any system call; write and search permission are both needed to
// create and replace entries inside the directory.
bool is_writable_directory(const std::string &path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         access(path.c_str(), W_OK | X_OK) == 0;
}

// Creates (or empties) path to prove it writable.
bool touch_empty(const std::string &path) {
  // O_TRUNC empties an existing file and O_NOFOLLOW makes the open fail when the last component is
  // a symbolic link; mode 0600 applies only when the file is new.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return false;
  close(fd);
  return true;
}

// Inflates the remote manifest as it arrives and parses it line by line.
struct remote_manifest_reader {
  // The fetch zeroes and initialises this stream before any data arrives; stream_ready tells the
  // destructor that inflateEnd is owed.
  z_stream stream;
  bool stream_ready = false;
  bool stream_ended = false;
  bool failed = false;
  // The line being collected, held to at most TREL_TEXT_SIZE - 1 characters by take_text.
  trel_bounded_text line;
  // The caller's manifest, which the reader fills but does not own.
  obu_file_manifest *remote = nullptr;

  ~remote_manifest_reader() {
    if (stream_ready)
      inflateEnd(&stream);
  }

  // One line of inflated text; false ends the transfer.
  bool take_line() {
    // The server may end its lines with CR LF.
    if (line.length > 0 && line.text[line.length - 1] == '\r')
      line.text[--line.length] = 0;
    // A negative parse result is a syntax error: the whole remote manifest is emptied and failed
    // is set, so the data callback returns 0 and the download stops. Results other than an entry
    // or an error add nothing.
    obu_manifest_entry entry;
    int parsed = obu_parse_manifest_line(line.text, &entry);
    if (parsed < 0) {
      obu_report_manifest_syntax_error(parsed, "downloaded data", line.text);
      remote->clear();
      failed = true;
    } else if (parsed == OBU_LINE_ENTRY) {
      // The count is checked before appending, so the manifest never exceeds max_remote_entries;
      // the entry after the limit fails the whole manifest instead of being dropped.
      if (remote->size() >= obu_soundpack_update::max_remote_entries) {
        trel_report("Error in http_fetch_remote_manifest_data(), too many entries in the remote "
                    "manifest.",
                    TREL_REPORT_ERROR, TREL_SOURCE_FILES);
        remote->clear();
        failed = true;
      } else {
        remote->append(entry);
      }
    }
    // Cleared in every case, so the next line starts empty even after an error.
    line.clear();
    return !failed;
  }

  // Splits the inflated text at line feeds, which are never stored; characters beyond the line's
  // capacity are dropped, so an overlong line is parsed cut short.
  bool take_text(const unsigned char *text, size_t length) {
    for (size_t i = 0; i < length; i++) {
      char c = static_cast<char>(text[i]);
      if (c == '\n') {
        if (!take_line())
          return false;
      } else if (line.length < TREL_TEXT_SIZE - 1) {
        line.append(&c, 1);
      }
    }
    return true;
  }

  // Inflates one piece of body and feeds the result to the line parser; returning 0 makes the
  // downloader abort the transfer.
  static int download_data_callback(void *self, const unsigned char *bytes, int length) {
    remote_manifest_reader *r = static_cast<remote_manifest_reader *>(self);
    if (r->stream_ended)
      return 1; // Bytes after the end of the compressed stream are ignored.
    // The cast only satisfies zlib's non-const input pointer; inflate reads the input and does not
    // write it.
    r->stream.next_in = const_cast<Bytef *>(bytes);
    r->stream.avail_in = static_cast<uInt>(length);
    // thread_local keeps the 64 KiB buffer off the stack while giving each thread its own copy.
    static thread_local unsigned char output[65536];
    for (;;) {
      r->stream.next_out = output;
      r->stream.avail_out = sizeof output;
      int status = inflate(&r->stream, Z_NO_FLUSH);
      // Z_BUF_ERROR only means inflate could make no progress, so it is not treated as damage.
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
        trel_report("Error in http_fetch_remote_manifest_data::download_data_callback(), ZLip "
                    "inflate failed?",
                    TREL_REPORT_ERROR, TREL_SOURCE_FILES);
        r->failed = true;
        return 0;
      }
      // The text produced by this round is parsed before the end test, so the output of the final
      // round is not lost.
      if (!r->take_text(output, sizeof output - r->stream.avail_out))
        return 0;
      if (status == Z_STREAM_END) {
        r->stream_ended = true;
        return 1;
      }
      // Room left in the output means inflate stopped for lack of input; a full buffer instead
      // loops again, since more output may still be pending.
      if (r->stream.avail_in == 0 && r->stream.avail_out != 0)
        return 1;
      if (status == Z_BUF_ERROR && r->stream.avail_out != 0)
        return 1;
    }
  }
};

} // namespace

trel_updater_settings::trel_updater_settings() : web_host(QUENMAR_WEB_HOST) {}

// By default messages go to the debug log through default_message; callers may replace
// message_callback and user_data.
obu_soundpack_update::obu_soundpack_update() : message_callback(default_message) {}

void obu_soundpack_update::message(const char *text) {
  if (message_callback)
    message_callback(user_data, text);
}

// vsnprintf cuts the text to TREL_TEXT_SIZE - 1 characters, so an overlong message is truncated,
// not overflowed.
void obu_soundpack_update::messagef(const char *format, ...) {
  char text[TREL_TEXT_SIZE];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  message(text);
}

// On failure the previous destination is kept unchanged.
int obu_soundpack_update::set_destination_directory(const std::string &directory) {
  if (!is_writable_directory(directory))
    return 0;
  destination = directory;
  return 1;
}

// The directories leading to path are made first, then the file is created or emptied;
// temporary_file is set only when both succeed.
int obu_soundpack_update::set_temporary_file(const std::string &path) {
  if (!trel_recursive_mkdir(path.c_str(), 0700, nullptr) || !touch_empty(path))
    return 0;
  temporary_file = path;
  return 1;
}

// manifest_path is stored even when loading fails, so later saves go to this path. A load error is
// only logged; entries_loaded counts what loaded before the filter below.
int obu_soundpack_update::load_current_manifest(const std::string &path) {
  manifest_path = path;
  current.clear();
  int loaded = current.load_file(path.c_str());
  if (loaded < 0 && debug_level >= 3)
    trel_client_debug_printf("Error loading manifest file '%s', creating new.\n", path.c_str());
  entries_loaded = current.size();
  // Entries whose file is gone are fetched again; unsafe names never count.
  std::string base = destination.empty() ? "." : destination;
  // Dropped entries look missing to run_update, which then downloads those files again.
  current.remove_if([&](const obu_manifest_entry &entry) {
    return !obu_soundpack_name_is_safe(entry.name.c_str()) ||
           !is_regular_file(base + "/" + entry.name);
  });
  entries_kept = current.size();
  return entries_kept;
}

// Leading spaces and tabs are stripped and blank or '#' lines skipped; a missing file leaves an
// empty list and returns 0.
int obu_soundpack_update::load_exclude_list(const std::string &path) {
  exclude.clear();
  FILE *file = fopen(path.c_str(), "re");
  if (!file)
    return 0;
  char line[1024];
  while (fget_line(file, line, sizeof line) > 0) {
    const char *p = line;
    while (*p == ' ' || *p == '\t')
      p++;
    if (!*p || *p == '#')
      continue;
    exclude.push_back(p);
  }
  fclose(file);
  return static_cast<int>(exclude.size());
}

// remote is emptied first and again on every failure, so the caller never gets a partial manifest.
int obu_soundpack_update::http_fetch_remote_manifest_data(const std::string &host, int port,
                                                          const std::string &path,
                                                          obu_file_manifest &remote) {
  remote.clear();
  auto reader = std::make_unique<remote_manifest_reader>();
  memset(&reader->stream, 0, sizeof reader->stream);
  // Window bits 15 plus 32 let zlib detect a gzip or a zlib header by itself. A failure here comes
  // before stream_ready is set, so the destructor skips inflateEnd.
  if (inflateInit2(&reader->stream, 15 + 32) != Z_OK)
    return -1;
  reader->stream_ready = true;
  reader->remote = &remote;
  trel_http_downloader downloader;
  downloader.transfer_limit_ms = transfer_limit_ms;
  // The 0 asks for plain HTTP; a failed host lookup ends the fetch with -1.
  if (!downloader.set_connection(host.c_str(), port, 0))
    return -1;
  downloader.data_callback = remote_manifest_reader::download_data_callback;
  downloader.user_data = reader.get();
  int ok = downloader.download(host.c_str(), path.c_str());
  // A last line without its line feed still counts.
  if (ok && !reader->failed && reader->line.length > 0)
    reader->take_line();
  // A compressed stream cut short is a damaged manifest, however it arrived.
  if (ok && !reader->failed && !reader->stream_ended) {
    trel_report("Error in http_fetch_remote_manifest_data(), compressed manifest ended early.",
                TREL_REPORT_ERROR, TREL_SOURCE_FILES);
    ok = 0;
  }
  if (!ok || reader->failed) {
    remote.clear();
    return -1;
  }
  return remote.size();
}

int obu_soundpack_update::run_update(const std::string &host, int port,
                                     const std::string &base_path,
                                     const std::string &manifest_name) {
  if (manifest_path.empty()) {
    message("No manifest filename set.");
    return OBU_UPDATE_NO_MANIFEST_PATH;
  }
  if (temporary_file.empty()) {
    message("No temporary download filename set.");
    return OBU_UPDATE_NO_TEMPORARY_FILE;
  }
  if (destination.empty()) {
    message("No destination path set to store downloaded files.");
    return OBU_UPDATE_NO_DESTINATION;
  }
  obu_file_manifest remote;
  // The request path joins the parts with a slash, e.g. "/soundpack" and
  // "file_manifest_audio.txt.gz" give "/soundpack/file_manifest_audio.txt.gz".
  if (http_fetch_remote_manifest_data(host, port, base_path + "/" + manifest_name, remote) < 0) {
    messagef("Error fetching update file '%s' from remote server, aborting update.",
             manifest_name.c_str());
    return OBU_UPDATE_NO_REMOTE_MANIFEST;
  }
  entries_received = remote.size();
  std::vector<obu_manifest_entry> wanted;
  for (const obu_manifest_entry &entry : remote.list()) {
    const char *why = nullptr;
    // An unsafe name is skipped and counted, and the rest of the manifest is still processed.
    if (!obu_soundpack_name_is_safe(entry.name.c_str(), &why)) {
      messagef("Skipping unsafe file name '%s' (%s).", entry.name.c_str(), why);
      if (debug_level >= 1)
        trel_client_debug_printf("Warning in obu_soundpack_update::run_update(), skipping unsafe "
                                 "file name '%s' (%s).\n",
                                 entry.name.c_str(), why);
      entries_skipped++;
      continue;
    }
    bool excluded = false;
    // Exclusion needs an exact, whole-name match with a line of the exclude list.
    for (const std::string &name : exclude)
      if (name == entry.name)
        excluded = true;
    if (excluded) {
      messagef("Skipping file '%s'.", entry.name.c_str());
      entries_skipped++;
      continue;
    }
    // A file is wanted when the local manifest lacks it or records another size or hash; matching
    // files are not touched.
    const obu_manifest_entry *have = current.find(entry.name);
    if (!have || have->size != entry.size || have->hash != entry.hash)
      wanted.push_back(entry);
  }
  // With nothing to fetch, the run succeeds without touching the temporary file or saving the
  // manifest, and files_to_update stays 0.
  if (wanted.empty())
    return OBU_UPDATE_OK;
  if (wanted.size() == 1)
    message("One file to update.");
  else
    messagef("%d files to update.", static_cast<int>(wanted.size()));
  return update_files(host, port, base_path, wanted);
}

int obu_soundpack_update::update_files(const std::string &host, int port,
                                       const std::string &base_path,
                                       const std::vector<obu_manifest_entry> &wanted) {
  if (temporary_file.empty()) {
    message("No temporary download filename set.");
    return OBU_UPDATE_NO_TEMPORARY_FILE;
  }
  // Emptying the temporary file again here proves it is still writable just before the downloads.
  if (!touch_empty(temporary_file)) {
    message("Temporary file unwriteable.");
    return OBU_UPDATE_NOT_WRITABLE;
  }
  if (destination.empty()) {
    message("No destination path set to store downloaded files.");
    return OBU_UPDATE_NO_DESTINATION;
  }
  if (!is_writable_directory(destination)) {
    message("Download base path appears to be unwriteable.");
    return OBU_UPDATE_NOT_WRITABLE;
  }
  // The totals are added to the object's existing values; each thread pass uses a new update
  // object, so they start at zero there.
  files_to_update = static_cast<int>(wanted.size());
  for (const obu_manifest_entry &entry : wanted)
    bytes_to_download += entry.size;
  dirty = 0;
  last_save_check = now_s();
  // A failed file does not end the run: it stays out of current, so the next pass tries it again.
  // Only a failed manifest save stops the loop.
  for (const obu_manifest_entry &entry : wanted) {
    if (install_file(entry, host, port, base_path)) {
      // The entry enters the local manifest only after the rename, so the manifest never lists a
      // file that was not installed.
      current.put(entry);
      files_updated++;
      dirty = 1;
      bytes_updated += entry.size;
      periodic_save_check();
      report_overall_progress();
    }
    // Tested after every file, successful or not, because periodic_save_check can also run from
    // the progress callback during a download.
    if (save_failed)
      return OBU_UPDATE_MANIFEST_NOT_SAVED;
  }
  // The final save writes whatever the periodic saves left unsaved.
  if (dirty) {
    if (!current.save_file(manifest_path.c_str())) {
      message("Error - unable to save manifest file.  Bailing out.");
      if (debug_level >= 1)
        trel_client_debug_printf("Error - unable to save manifest file.  Bailing out.\n");
      return OBU_UPDATE_MANIFEST_NOT_SAVED;
    }
    dirty = 0;
  }
  return OBU_UPDATE_OK;
}

int obu_soundpack_update::install_file(const obu_manifest_entry &entry, const std::string &host,
                                       int port, const std::string &base_path) {
  // entry.name already passed obu_soundpack_name_is_safe in run_update, the only caller of
  // update_files shown.
  std::string target = destination + "/" + entry.name;
  if (!trel_recursive_mkdir(target.c_str(), 0700, nullptr)) {
    messagef("Unable to update file '%s' - cannot create directory.", entry.name.c_str());
    files_failed_local++;
    return 0;
  }
  trel_http_downloader downloader;
  downloader.transfer_limit_ms = transfer_limit_ms;
  downloader.progress_callback = download_progress;
  downloader.user_data = this;
  // bytes_current covers only the file in flight; resetting it around the download keeps the
  // finished file from counting twice once bytes_done includes it.
  bytes_current = 0;
  int ok = downloader.set_connection(host.c_str(), port, 0) &&
           downloader.download(host.c_str(), (base_path + "/" + entry.name).c_str(),
                               temporary_file.c_str());
  bytes_current = 0;
  // bytes_done grows even when the download fails, so the percentage still moves on; bytes_updated
  // counts successes only.
  bytes_done += entry.size;
  if (!ok) {
    messagef("Unable to update file '%s' - download failed.", entry.name.c_str());
    files_failed_download++;
    return 0;
  }
  // The downloaded file is already on the disk; the rename swaps it in whole,
  // so a reader sees the old file or the new one, never a part.
  if (rename(temporary_file.c_str(), target.c_str()) != 0) {
    messagef("Unable to update file '%s' - cannot write new version.", entry.name.c_str());
    files_failed_local++;
    return 0;
  }
  return 1;
}

// Saves when more than save_interval_s seconds passed since the previous call, as last_save_check
// is updated on each call. Calls at seconds 0, 5 and 16 save only at 16, since 16 - 5 = 11 > 10;
// shorter gaps are covered by the final save in update_files.
void obu_soundpack_update::periodic_save_check() {
  if (!dirty)
    return;
  long long now = now_s();
  if (now - last_save_check > save_interval_s) {
    if (!current.save_file(manifest_path.c_str())) {
      message("Error - unable to save manifest file.  Bailing out.");
      if (debug_level >= 1)
        trel_client_debug_printf("Error - unable to save manifest file.  Bailing out.\n");
      // update_files sees save_failed after the current file and ends the run with
      // OBU_UPDATE_MANIFEST_NOT_SAVED.
      save_failed = 1;
      return;
    }
    dirty = 0;
  }
  last_save_check = now;
}

void obu_soundpack_update::report_overall_progress() {
  long long now = now_s();
  // At most one message per wall-clock second.
  if (now == last_progress_report)
    return;
  last_progress_report = now;
  // A total of 1 avoids dividing by zero. Three files of 1000 bytes, one done and 500 bytes of the
  // next, give (1000 + 500) * 100 / 3000 = 50.0%.
  double total = bytes_to_download > 0 ? bytes_to_download : 1;
  messagef("Soundpack %5.1f%% complete.", (bytes_done + bytes_current) * 100.0 / total);
}

void obu_soundpack_update::download_progress(void *self, int received, int expected) {
  obu_soundpack_update *u = static_cast<obu_soundpack_update *>(self);
  u->bytes_current = received;
  // The last call for a body of known size is skipped; update_files reports once the file is in
  // place.
  if (expected < 0 || received < expected) {
    u->periodic_save_check();
    u->report_overall_progress();
  }
}

// ---- the thread ----

int trel_soundpack_update_pass(const trel_updater_settings &settings, int *wait_ms) {
  // The failure wait is set first, so every early return leaves it.
  if (wait_ms)
    *wait_ms = settings.failure_wait_ms;
  std::string directory = settings.soundpack_directory;
  if (directory.empty()) {
    const char *config = trel_client_get_config_directory();
    directory = std::string(config ? config : ".") + "/soundpack";
  }
  if (!trel_create_and_check_writeable_directory(directory.c_str(), 0700, nullptr)) {
    if (debug_level >= 1)
      trel_client_debug_printf("Unable to create soundpack directory '%s'.\n", directory.c_str());
    return OBU_UPDATE_NO_DIRECTORY;
  }
  // A negative result means another holder has the lock; past this point the lock is released
  // before the single return.
  int lock = lock_file((directory + "/download.lck").c_str());
  if (lock < 0) {
    if (debug_level >= 2)
      trel_client_debug_printf("Soundpack update already in progress, doing nothing.\n");
    return OBU_UPDATE_LOCKED;
  }
  auto update = std::make_unique<obu_soundpack_update>();
  update->transfer_limit_ms = settings.transfer_limit_ms;
  // This default is the result when the destination check fails.
  int result = OBU_UPDATE_NO_DESTINATION;
  if (!update->set_destination_directory(directory)) {
    if (debug_level >= 3)
      trel_client_debug_printf("Unable to access destination directory '%s', aborting update.\n",
                               directory.c_str());
  } else if (!update->set_temporary_file(directory + "/tmp/update.tmp")) {
    result = OBU_UPDATE_NO_TEMPORARY_FILE;
    if (debug_level >= 3)
      trel_client_debug_printf("Unable to access temporary download file '%s', aborting update.\n",
                               (directory + "/tmp/update.tmp").c_str());
  } else {
    // Load results are ignored: no local manifest means every file is fetched, and no exclude list
    // means nothing is excluded.
    update->load_current_manifest(directory + "/update_manifest.lst");
    update->load_exclude_list(directory + "/update_exclude.lst");
    result = update->run_update(settings.web_host, settings.web_port, settings.base_path,
                                settings.manifest_name);
  }
  // Only OBU_UPDATE_OK earns the success wait. The texts name the default waits: 21600000 ms is
  // six hours and 600000 ms ten minutes, whatever the settings hold.
  if (result == OBU_UPDATE_OK) {
    if (update->files_to_update > 0 && debug_level >= 3)
      trel_client_debug_printf("%d/%d files successfully updated.\n", update->files_updated,
                               update->files_to_update);
    if (debug_level >= 3)
      trel_client_debug_printf("Soundpack update success, sleeping six hours.\n");
    if (wait_ms)
      *wait_ms = settings.success_wait_ms;
  } else if (debug_level >= 1) {
    trel_client_debug_printf("Soundpack update failed?  Trying again in ten minutes.\n");
  }
  unlock_file(lock);
  return result;
}

namespace {

void updater_thread(void *argument) {
  // The thread owns the settings copy handed over by start_updater.
  std::unique_ptr<trel_updater_settings> settings(static_cast<trel_updater_settings *>(argument));
  for (;;) {
    // first_wait_ms is slept before every pass, so passes are separated by it plus the returned
    // wait.
    trel_sleep_ms(settings->first_wait_ms);
    int wait_ms = settings->failure_wait_ms;
    trel_soundpack_update_pass(*settings, &wait_ms);
    // A signal may end a sleep early; the waits are long, so sleep in pieces.
    long long left = wait_ms;
    while (left > 0) {
      // Pieces of at most 60000 ms; the default failure wait of 600000 ms takes ten of them.
      int piece = left > 60000 ? 60000 : static_cast<int>(left);
      trel_sleep_ms(piece);
      left -= piece;
    }
  }
}

} // namespace

int start_updater(const trel_updater_settings &settings) {
  // The settings are copied to the heap for the thread to own; if the thread cannot be created the
  // copy is freed here.
  auto *copy = new trel_updater_settings(settings);
  if (!trel_thread_create("soundpack updater", updater_thread, copy)) {
    delete copy;
    if (debug_level >= 1)
      trel_client_debug_printf(
          "Error in trel_soundpack::start_updater(), unable to create downloader thread.\n");
    return 0;
  }
  return 1;
}

int start_updater() {
  // Starts the thread with the default settings.
  return start_updater(trel_updater_settings());
}
