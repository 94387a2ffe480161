// The system configuration file "quenmar.cfg": loading it at start-up (which
// also chooses the current character set), saving it with every named set,
// the client identifier and system sound.
#include "config/system_config.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <vector>

#include "config/config_store.h"
#include "config/xml_reader.h"
#include "config/xml_string_writer.h"
#include "support/config_dir.h"
#include "support/debug_log.h"
#include "support/random.h"
#include "support/safe_file_write.h"
#include "support/text_utils.h"

namespace {

// Element names in the system file are read into buffers of this size.
constexpr int tag_size = 1000;
// Text values of the system file are read into buffers of this size.
constexpr int text_value_size = 1000;
// The declaration line is read with a line buffer of this size.
constexpr int header_line_size = 10000;

// The numeric children of system_config_list, in file order.
struct number_entry {
  const char *key;
  // A pointer to member, so one table serves both reading (find_number) and writing
  // (write_system_file) without naming each field twice.
  int trel_system_config::*field;
};

// The numbers are split into two tables only so that write_system_file can place curr_config
// between them. Reading accepts these elements in any order.
const number_entry leading_numbers[] = {
    {"uuid_create_time", &trel_system_config::uuid_create_time},
};

const number_entry trailing_numbers[] = {
    {"system_audio_enable", &trel_system_config::system_audio_enable},
    {"last_voting_time", &trel_system_config::last_voting_time},
    {"last_voting_reminder_time", &trel_system_config::last_voting_reminder_time},
    {"voting_reminders", &trel_system_config::voting_reminders},
};

// Builds element names such as "vote_menu2_url" for index 2 and part "url"; snprintf cuts the name
// off at the 40-byte buffer rather than overrunning it.
std::string vote_menu_key(int index, const char *part) {
  char key[40];
  snprintf(key, sizeof key, "vote_menu%d_%s", index, part);
  return key;
}

// The field of the vote menu element named by tag, or nullptr. Reading a
// name puts its entry in use.
std::string *find_vote_menu_field(const char *tag, trel_system_config &system) {
  // Only the name element marks an entry in use. A url found without its name is stored, but
  // write_system_file skips entries that are not in use, so on the next save it disappears from
  // the file.
  for (int i = 0; i < TREL_VOTE_MENU_ENTRIES; i++) {
    if (word_equal(tag, vote_menu_key(i, "name").c_str())) {
      system.vote_menu[i].in_use = true;
      return &system.vote_menu[i].name;
    }
    if (word_equal(tag, vote_menu_key(i, "url").c_str()))
      return &system.vote_menu[i].url;
  }
  return nullptr;
}

// The numeric setting named by tag, or nullptr.
int *find_number(const char *tag, trel_system_config &system) {
  // Returns a pointer straight into system, so read_data writes the parsed number into the field
  // itself.
  for (const number_entry &entry : leading_numbers)
    if (word_equal(tag, entry.key))
      return &(system.*entry.field);
  for (const number_entry &entry : trailing_numbers)
    if (word_equal(tag, entry.key))
      return &(system.*entry.field);
  return nullptr;
}

} // namespace

// Compares every scalar field, then each vote-menu entry through that entry's own operator==.
bool trel_system_config::operator==(const trel_system_config &o) const {
  if (system_audio_enable != o.system_audio_enable || uuid != o.uuid ||
      uuid_create_time != o.uuid_create_time || last_voting_time != o.last_voting_time ||
      last_voting_reminder_time != o.last_voting_reminder_time ||
      voting_reminders != o.voting_reminders)
    return false;
  for (int i = 0; i < TREL_VOTE_MENU_ENTRIES; i++)
    if (!(vote_menu[i] == o.vote_menu[i]))
      return false;
  return true;
}

namespace {

// Reads the children of system_config_list into the store's system settings;
// the name of the last used set goes to last_used.
void load_system_config_list(trel_config_store &store, trel_xml_reader &reader,
                             std::string &last_used) {
  trel_system_config &system = store.system;
  char tag[tag_size];
  std::vector<char> value(text_value_size);
  // Reads the list's children until read_tag stops returning them. Every branch reads or skips its
  // element's data, so the reader moves past each child whether the value is kept or not.
  while (reader.read_tag(tag, sizeof tag)) {
    int *number = nullptr;
    std::string *vote_field = nullptr;
    if (word_equal(tag, "uuid")) {
      if (reader.read_data(value.data(), text_value_size)) {
        system.uuid = value.data();
        // Cut to TREL_UUID_FILE_MAX here, whereas set_uuid cuts a server-sent identifier to
        // TREL_UUID_MAX.
        if (system.uuid.size() > TREL_UUID_FILE_MAX)
          system.uuid.resize(TREL_UUID_FILE_MAX);
        if (debug_level >= 3)
          trel_client_debug_printf("load_xml_system_config() - loaded uuid '%s'.\n",
                                   system.uuid.c_str());
      }
    } else if ((number = find_number(tag, system))) {
      reader.read_data(number);
    } else if (word_equal(tag, "curr_config")) {
      // Only the name is kept here. The set itself is chosen after the whole file is read, so a
      // single_config element appearing later in the file can still be found.
      if (reader.read_data(value.data(), text_value_size))
        last_used = value.data();
    } else if ((vote_field = find_vote_menu_field(tag, system))) {
      if (reader.read_data(value.data(), text_value_size))
        *vote_field = value.data();
    } else if (word_equal(tag, "single_config")) {
      // A character set kept in this file by older clients.
      store.load_xml_single_system_config(reader, nullptr);
    } else if (word_equal(tag, "bootloader_version")) {
      // Read and thrown away; nothing writes this element back, so the next save drops it from the
      // file.
      reader.read_data(value.data(), text_value_size);
    } else if (word_equal(tag, "autoupdate_executable1_state") ||
               word_equal(tag, "autoupdate_executable2_state")) {
      // Both old states are read into a local and dropped; they are not written back either.
      int dropped = 0;
      reader.read_data(&dropped);
    } else {
      // Any tag not listed above is skipped together with its content.
      reader.skip_data();
    }
  }
}

} // namespace

// The file is loaded first, which also chooses the current set and applies its fonts. The unlink
// result is ignored, so a missing "bootname.txt" does no harm.
void trel_config_store::load_system_config() {
  load_system_config_file();
  if (debug_level >= 3) {
    trel_client_debug_printf("load_system_config() - finished\n");
    trel_client_debug_printf("\n");
  }
  // Nothing creates or reads this file any more.
  if (const char *directory = trel_client_get_config_directory())
    unlink((std::string(directory) + "/bootname.txt").c_str());
}

void trel_config_store::load_system_config_file() {
  const char *directory = trel_client_get_config_directory();
  // Returning here skips both the uuid default and setup_default_config, so the current set stays
  // nullptr and the identifier may stay empty.
  if (!directory) {
    if (debug_level >= 1)
      trel_client_debug_printf("Unable to load system config - no config file directory.\n");
    return;
  }
  // Deleted on every load, with the result ignored.
  unlink((std::string(directory) + "/sound_version.cfg").c_str());
  const std::string path = std::string(directory) + "/quenmar.cfg";
  if (debug_level >= 3)
    trel_client_debug_printf("load_system_config_file() - using core config file name '%s'.\n",
                             path.c_str());

  std::string last_used;
  FILE *file = fopen(path.c_str(), "r");
  // A missing or unreadable file is not fatal: last_used stays empty, and the code falls through
  // to the default identifier and the choice of the current set.
  if (!file) {
    if (debug_level >= 1)
      trel_client_debug_printf("Unable to load system config - cannot open config file '%s'.\n",
                               path.c_str());
  } else {
    // The first line is read on its own and checked as the XML declaration; the reader is built on
    // the same FILE only afterwards, so it goes on from the position after that line.
    std::vector<char> line(header_line_size);
    // Keeps the buffer an empty string if fget_line stores nothing.
    line[0] = 0;
    const int got = fget_line(file, line.data(), header_line_size);
    trel_xml_file_reader reader(file);
    // When nothing was read or the declaration is rejected, the whole file is ignored, but the
    // file is still closed below and the defaults still follow.
    if (got == 0 || !reader.check_xml_header_string(line.data())) {
      if (debug_level >= 1)
        trel_client_debug_printf("Warning in load_system_config_file() - bad XML header, "
                                 "bailing.\n");
    } else {
      char tag[tag_size];
      // Only system_config_list is understood at the top level; any other top-level element is
      // reported and skipped.
      while (reader.read_tag(tag, sizeof tag)) {
        if (word_equal(tag, "system_config_list")) {
          load_system_config_list(*this, reader, last_used);
        } else {
          if (debug_level >= 1)
            trel_client_debug_printf("ZConfig::load_system_config_file() got unknown tag '%s'\n",
                                     tag);
          reader.skip_data();
        }
      }
      // What was read before the cut stays; the rest keeps its defaults.
      if (reader.get_depth() > 0 && debug_level >= 1)
        trel_client_debug_printf("Error in ZConfig::load_system_config_file(), config file "
                                 "'%s' ends inside an element, truncated?\n",
                                 path.c_str());
    }
    fclose(file);
  }

  // This covers no file, no uuid element, and an empty uuid value alike; the default is created
  // before the set is chosen.
  if (system.uuid.empty()) {
    create_default_uuid();
    if (debug_level >= 3)
      trel_client_debug_printf("load_system_config_file() - created default uuid '%s'.\n",
                               system.uuid.c_str());
  }
  // Runs only after the file is fully read, so both curr_config and any sets from single_config
  // elements are known. apply_font must follow, because it reads the set that has just become
  // current.
  setup_default_config(last_used.c_str());
  apply_font();
}

int trel_config_store::save_system_config_file() {
  // Every named set goes to its own file, in list order. They are saved even
  // when the system file cannot be, since each file stands on its own.
  for (const std::unique_ptr<ZConfig> &set : config_list)
    if (set->is_named())
      save_char_config(*set);
  // Failures of single character files are reported by save_char_config, but only the system
  // file's result is returned.
  return write_system_file();
}

// Example: a change marked 400 ms after the last write is held back for another 600 ms; the mark
// stays set, so a later tick writes it. Before the first write of the run there is no gap to keep.
int trel_config_store::save_marked() {
  if (!system_save_marked)
    return 0;
  const auto now = std::chrono::steady_clock::now();
  if (system_saved_once && now - last_system_save < std::chrono::milliseconds(MARKED_SAVE_GAP_MS))
    return 0;
  return write_system_file();
}

int trel_config_store::write_system_file() {
  // The mark is cleared and the time stamped before anything can fail, so a failed write is not
  // retried on every tick; it is tried again only after a new mark, or on a full save.
  system_save_marked = false;
  system_saved_once = true;
  last_system_save = std::chrono::steady_clock::now();
  const char *directory = trel_client_get_config_directory();
  if (!directory) {
    if (debug_level >= 1)
      trel_client_debug_printf("Unable to save system config - no config file directory.\n");
    return 0;
  }
  const std::string path = std::string(directory) + "/quenmar.cfg";

  // The whole document is built in memory first and handed to trel_safe_file_write in a single
  // call. The element order is uuid, the leading numbers, curr_config, the trailing numbers, then
  // the vote menus.
  trel_xml_string_writer writer;
  writer.write_header();
  writer.write_tag("system_config_list", 1);
  trel_xml_write_value(writer, "uuid", system.uuid.c_str());
  for (const number_entry &entry : leading_numbers)
    trel_xml_write_value(writer, entry.key, system.*entry.field);
  // An unnamed current set writes no curr_config, so the next start-up reads an empty last-used
  // name.
  if (current_char_cfg && current_char_cfg->is_named())
    trel_xml_write_value(writer, "curr_config", current_char_cfg->name.c_str());
  for (const number_entry &entry : trailing_numbers)
    trel_xml_write_value(writer, entry.key, system.*entry.field);
  for (int i = 0; i < TREL_VOTE_MENU_ENTRIES; i++) {
    const trel_vote_menu_entry &entry = system.vote_menu[i];
    if (!entry.in_use)
      continue;
    trel_xml_write_value(writer, vote_menu_key(i, "name").c_str(), entry.name.c_str());
    trel_xml_write_value(writer, vote_menu_key(i, "url").c_str(), entry.url.c_str());
  }
  writer.end_tag(nullptr, 1);
  writer.write_newline();

  const std::string &text = writer.text();
  const int result = trel_safe_file_write(path.c_str(), text.data(), text.size());
  // A failure to open and any other write failure are reported separately, and both return 0.
  if (result == TREL_SAFE_WRITE_OPEN_FAILED) {
    if (debug_level >= 1)
      trel_client_debug_printf("Unable to save system config - cannot open config file '%s'.\n",
                               path.c_str());
    return 0;
  }
  if (result != TREL_SAFE_WRITE_OK) {
    if (debug_level >= 1)
      trel_client_debug_printf("Error in ZConfig::save_system_config_file(), unable to write to "
                               "system config file '%s'.\n",
                               path.c_str());
    return 0;
  }
  return 1;
}

void trel_config_store::set_uuid(const char *text) {
  // A null or empty text gets a fresh default identifier instead. It returns before the times are
  // reset and before the file is marked, so that default is saved only by a later write.
  if (!text || !*text) {
    if (debug_level >= 1)
      trel_client_debug_printf("Error in set_uuid(), null string?\n");
    create_default_uuid();
    return;
  }
  system.uuid = text;
  if (system.uuid.size() > TREL_UUID_MAX)
    system.uuid.resize(TREL_UUID_MAX);
  if (debug_level >= 3)
    trel_client_debug_printf("Changed uuid to '%s'.\n", system.uuid.c_str());
  // time() is narrowed to int, and all three times receive the same moment.
  const int now = static_cast<int>(time(nullptr));
  system.uuid_create_time = now;
  system.last_voting_reminder_time = now;
  system.last_voting_time = now;
  // Only marked: a server that sends thousands of identifiers in a burst
  // must not cost a synced file write each. The identifier lives in the
  // system file alone, so that is the only file the marked save writes.
  system_save_marked = true;
}

void trel_config_store::create_default_uuid() {
  static const char hex_digits[] = "0123456789abcdef";
  // The string starts at TREL_UUID_FILE_MAX characters, and each character takes the low four bits
  // of one random number. replace then overwrites the first four characters with "DFLT" without
  // changing the length. The system file is not marked for saving.
  std::string uuid(TREL_UUID_FILE_MAX, '0');
  for (char &digit : uuid)
    digit = hex_digits[trel_process_random().next() & 15];
  uuid.replace(0, 4, "DFLT");
  system.uuid = uuid;
  if (debug_level >= 3)
    trel_client_debug_printf("create_default_uuid() - created default uuid '%s'.\n",
                             system.uuid.c_str());
}

void trel_config_store::SetSystemAudio(int on) {
  // Any change of the stored number counts, so 2 after 1 also passes. The change is not marked for
  // saving in the system file.
  if (on == system.system_audio_enable)
    return;
  system.system_audio_enable = on;
  window().mark_status_dirty();
  if (!on) {
    window().stop_audio();
  } else if (!window().start_audio()) {
    if (debug_level >= 1)
      trel_client_debug_printf("ZConfig::SetSystemAudio() - unable to start audio.  Disabling.\n");
    // The nested call stores 0, stops the output and clears the menu check. It cannot recurse
    // again, because the 0 path never starts audio. The outer call's check_menu_item then reads 0
    // as well, so the menu ends up unchecked.
    SetSystemAudio(0);
  }
  window().check_menu_item(trel_menu_check::enable_sounds, system.system_audio_enable != 0);
}
