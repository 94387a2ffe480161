// The sound cache and the "sound" record.
#include "audio/sound_pack.h"

#include "audio/sound_names.h"
#include "support/debug_log.h"
#include "support/text_utils.h"

#include <cstdio>
#include <utility>

// The engine reference is stored, not owned, so the pack only ever calls into an engine that
// someone else keeps alive.
trel_soundpack::trel_soundpack(std::string pack_directory, trel_audio_engine &engine)
    : pack_directory(std::move(pack_directory)), engine(engine) {}

trel_soundpack::~trel_soundpack() {
  // The body runs before the cache member is destroyed, so stopping and reaping here lets the
  // engine drop the playouts that read entries' data and guards before those samples are freed.
  if (engine.running())
    engine.stop_audio();
  engine.reap_finished_sounds();
}

int trel_soundpack::entry_count() {
  // Locked because find_or_create changes the map under the same mutex.
  std::lock_guard<std::mutex> lock(cache_mutex);
  return static_cast<int>(cache.size());
}

// Example: payload "door open" gives name "door"; a null or blank payload gives an empty name,
// which trel_sound_name_allowed refuses. The message prints the whole payload, not the cut name.
int trel_soundpack::parse_audio_tag(const char *payload) {
  // The name is the first word, cut at 5999 characters.
  std::string name;
  if (payload) {
    for (const char *p = payload; *p && *p != ' ' && *p != '\t' && *p != '\n'; p++) {
      if (name.size() >= static_cast<size_t>(TREL_TEXT_SIZE - 1))
        break;
      name += *p;
    }
  }
  trel_sound_entry *entry = get_sound_data(name.c_str());
  if (!entry) {
    if (debug_level >= 1)
      trel_client_debug_printf("trel_soundpack::parse_audio_tag - no sound available for '%s'\n",
                               payload ? payload : "");
    return 0;
  }
  // Reaping before reading the guard's count keeps the MAX_PLAYOUTS (3) check current; while three
  // are counted, a fourth request returns 0 without playing.
  engine.reap_finished_sounds();
  if (entry->guard.count() >= MAX_PLAYOUTS) {
    if (debug_level >= 3)
      trel_client_debug_printf(
          "trel_soundpack::parse_audio_tag() - too many simultaneous playouts of '%s'\n",
          entry->key.c_str());
    return 0;
  }
  std::unique_ptr<trel_audio_object> playout;
  // Only 1 or 2 can reach here, because load_from_file marks every other channel count unusable
  // and get_sound_data returns only loaded or custom entries.
  if (entry->channels == 1)
    playout = std::make_unique<trel_audio_playout_mono_memory>(entry->guard, entry->data.get(),
                                                               entry->size);
  else
    playout = std::make_unique<trel_audio_playout_stereo_memory>(entry->guard, entry->data.get(),
                                                                 entry->size);
  // The engine takes ownership of the playout; the entry keeps the samples it points into.
  engine.add_sound(std::move(playout));
  return 1;
}

// An existing key is returned even when the cache is full; only a new key beyond MAX_ENTRIES
// (4096) yields nullptr. The returned pointer stays valid after the lock is released, because
// entries live behind unique_ptr and nothing here erases them.
trel_sound_entry *trel_soundpack::find_or_create(const std::string &key) {
  std::lock_guard<std::mutex> lock(cache_mutex);
  auto found = cache.find(key);
  if (found != cache.end())
    return found->second.get();
  if (static_cast<int>(cache.size()) >= MAX_ENTRIES)
    return nullptr;
  auto entry = std::make_unique<trel_sound_entry>();
  entry->key = key;
  trel_sound_entry *raw = entry.get();
  cache.emplace(key, std::move(entry));
  return raw;
}

trel_sound_entry *trel_soundpack::get_sound_data(const char *name) {
  const char *reason = nullptr;
  if (!trel_sound_name_allowed(name, &reason)) {
    if (debug_level >= 1)
      trel_client_debug_printf(
          "Error in trel_soundpack::get_sound_data() - refused sound name '%s' (%s).\n",
          name ? name : "", reason);
    return nullptr;
  }
  std::string key = trel_sound_key(name);
  trel_sound_entry *entry = find_or_create(key);
  if (!entry) {
    if (debug_level >= 1)
      trel_client_debug_printf(
          "Error in trel_soundpack::get_sound_data() - too many sound names, '%s' not kept.\n",
          key.c_str());
    return nullptr;
  }
  // TREL_SOUND_NOT_LOADED falls through to loading; an unusable entry is remembered so a bad file
  // is not decoded again on every request.
  switch (entry->state) {
  case TREL_SOUND_UNUSABLE:
    return nullptr;
  case TREL_SOUND_LOADED:
    return entry;
  case TREL_SOUND_CUSTOM:
    if (debug_level >= 3)
      trel_client_debug_printf("trel_soundpack::get_sound_data() - got custom sound '%s'.\n", name);
    return entry;
  default:
    break;
  }

  // The custom file is tried first. Example: pack_directory "/c/soundpack" and name "ui/door" give
  // "/c/soundpack/custom/door.ogg", then "/c/soundpack/ui/door.ogg".
  if (load_from_file(*entry, trel_sound_custom_path(pack_directory, name))) {
    if (entry->state == TREL_SOUND_LOADED) {
      entry->state = TREL_SOUND_CUSTOM;
      if (debug_level >= 3)
        trel_client_debug_printf("trel_soundpack::get_sound_data() - got custom sound '%s'.\n",
                                 name);
      return entry;
    }
    // The custom file exists but is unusable, so the state is reset to let the pack file below be
    // tried instead of remembering the custom failure.
    entry->state = TREL_SOUND_NOT_LOADED;
  } else if (debug_level >= 3) {
    trel_client_debug_printf("trel_soundpack::get_sound_data() - unable to open custom soundpack "
                             "file '%s'.  Falling back to normal locations.\n",
                             key.c_str());
  }

  if (load_from_file(*entry, trel_sound_pack_path(pack_directory, name))) {
    if (entry->state == TREL_SOUND_LOADED) {
      if (debug_level >= 3)
        trel_client_debug_printf("trel_soundpack::get_sound_data() - loaded sound '%s'.\n",
                                 key.c_str());
      return entry;
    }
    if (debug_level >= 3)
      trel_client_debug_printf("trel_soundpack::get_sound_data() - file '%s' failed decode.\n",
                               key.c_str());
    // The pack file exists but is unusable; its TREL_SOUND_UNUSABLE state stays, so later requests
    // return nullptr at once.
    return nullptr;
  }
  if (debug_level >= 3)
    trel_client_debug_printf("trel_soundpack::get_sound_data() - file '%s' not found.\n",
                             key.c_str());
  // Neither file was found and the state is still TREL_SOUND_NOT_LOADED, so the next request looks
  // for both files again.
  return nullptr;
}

int trel_soundpack::load_from_file(trel_sound_entry &entry, const std::string &path) {
  // The probe only checks that the path opens without blocking; it is closed at once and the
  // decoder opens the path itself.
  FILE *probe = trel_open_sound_file(path.c_str());
  if (!probe)
    return 0;
  fclose(probe);

  trel_decoded_sound sound;
  int result = trel_ogg_decode_from_file_to_memory(path.c_str(), MAX_DECODE_BYTES, &sound);
  // The file vanished between probe and decode: 0 with the state untouched, as if it had never
  // been found.
  if (result == TREL_DECODE_CANNOT_OPEN) {
    if (debug_level >= 2)
      trel_client_debug_printf("Error in trel_soundpack::load_from_file() - cannot open '%s'.\n",
                               path.c_str());
    return 0;
  }
  // Any other failure still returns 1, meaning the file exists, so get_sound_data stops falling
  // back; the state records that it is unusable.
  if (result != TREL_DECODE_OK) {
    if (debug_level >= 2) {
      if (result == TREL_DECODE_TOO_LARGE)
        trel_client_debug_printf("Error in trel_soundpack::load_from_file() - file '%s' exceeds "
                                 "available decode space.\n",
                                 path.c_str());
      else
        trel_client_debug_printf(
            "Error in trel_soundpack::load_from_file() - bad file format for '%s'.\n",
            path.c_str());
    }
    entry.state = TREL_SOUND_UNUSABLE;
    return 1;
  }
  // No resampling happens anywhere here, so a file at any rate other than the engine's is
  // rejected.
  if (sound.rate != trel_audio_engine::SAMPLE_RATE) {
    if (debug_level >= 2)
      trel_client_debug_printf("Error in trel_soundpack::load_from_file() - file '%s' had "
                               "unusable sample rate %d.\n",
                               path.c_str(), sound.rate);
    entry.state = TREL_SOUND_UNUSABLE;
    return 1;
  }
  if (sound.channels != 1 && sound.channels != 2) {
    if (debug_level >= 2)
      trel_client_debug_printf("Error in trel_soundpack::load_from_file() - file '%s' had "
                               "unusable channel count %d.\n",
                               path.c_str(), sound.channels);
    entry.state = TREL_SOUND_UNUSABLE;
    return 1;
  }
  // The entry takes over the buffer, which its deleter releases with std::free.
  entry.data = std::move(sound.data);
  entry.size = sound.size;
  entry.channels = sound.channels;
  entry.state = TREL_SOUND_LOADED;
  return 1;
}
