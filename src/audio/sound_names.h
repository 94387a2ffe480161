// Which sound names the server may ask for: a name becomes a path inside the
// sound pack, so it must not be able to leave it.
#pragma once
#include <string>

// The longest cache key, "soundpack/" + name + ".ogg".
constexpr int TREL_SOUND_KEY_MAX = 999;

// 1 when name may be looked up: not empty, not absolute, no ".." part, no
// backslash, no control character, and short enough for a whole key.
// Otherwise 0 and, when reason is given, a short text saying why.
int trel_sound_name_allowed(const char *name, const char **reason = nullptr);

// "soundpack/" + name + ".ogg".
std::string trel_sound_key(const char *name);
// The pack file of name under the sound pack directory.
std::string trel_sound_pack_path(const std::string &pack_directory, const char *name);
// The custom override: "custom/" + the name after its first "/" (the whole
// name when it has none) + ".ogg" under the sound pack directory.
std::string trel_sound_custom_path(const std::string &pack_directory, const char *name);
