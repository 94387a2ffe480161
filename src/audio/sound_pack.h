// The sound pack: the process-wide cache of decoded sounds, the custom
// override directory, and the server's "sound" records that play them.
#pragma once
#include "audio/audio_engine.h"
#include "audio/ogg_decoder.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

enum trel_sound_state {
  TREL_SOUND_NOT_LOADED = 0,
  TREL_SOUND_LOADED = 3, // from the sound pack
  TREL_SOUND_CUSTOM = 5, // from the custom directory
  TREL_SOUND_UNUSABLE = 99,
};

// One requested name. Entries and their samples stay until the cache goes.
struct trel_sound_entry {
  std::unique_ptr<unsigned char, trel_free_deleter> data;
  long size = 0;
  int channels = 0;
  std::string key;
  int state = TREL_SOUND_NOT_LOADED;
  trel_sound_data_guard guard;
};

class trel_soundpack {
public:
  // Ten seconds of 44100 Hz 16-bit stereo, twenty of mono.
  static constexpr long MAX_DECODE_BYTES = 1764000;
  // Copies of one sound that may play at once.
  static constexpr int MAX_PLAYOUTS = 3;
  // Distinct names the cache keeps; the server cannot grow it past this.
  static constexpr int MAX_ENTRIES = 4096;

  // pack_directory: the sound pack directory (the configuration directory +
  // "/soundpack"), without a trailing slash. The engine must outlive the pack.
  trel_soundpack(std::string pack_directory, trel_audio_engine &engine);
  // Stops every playout first, so no playout outlives the samples it reads.
  ~trel_soundpack();
  trel_soundpack(const trel_soundpack &) = delete;
  trel_soundpack &operator=(const trel_soundpack &) = delete;

  // Plays the sound that the payload's first word names; 1 when a playout
  // started, 0 when nothing plays (reported).
  int parse_audio_tag(const char *payload);
  // The usable entry of name, loading it on first use; nullptr when there is
  // none (refused name, missing or unusable file).
  trel_sound_entry *get_sound_data(const char *name);
  // Decodes path into entry: 0 when the file cannot be opened, 1 when it
  // exists (the entry's state then says whether it is usable).
  int load_from_file(trel_sound_entry &entry, const std::string &path);

  const std::string &directory() const { return pack_directory; }
  int entry_count();

private:
  // The entry of key, created when missing; nullptr when the cache is full.
  trel_sound_entry *find_or_create(const std::string &key);

  std::string pack_directory;
  trel_audio_engine &engine;
  std::mutex cache_mutex;
  std::unordered_map<std::string, std::unique_ptr<trel_sound_entry>> cache;
};
