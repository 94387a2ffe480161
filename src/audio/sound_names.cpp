// Sound name rules and the paths a name stands for.
#include "audio/sound_names.h"

#include <cstring>

int trel_sound_name_allowed(const char *name, const char **reason) {
  const char *why = nullptr;
  if (!name || !name[0])
    why = "empty name";
  else if (name[0] == '/')
    why = "absolute path";
  else if (static_cast<int>(trel_sound_key(name).size()) > TREL_SOUND_KEY_MAX)
    why = "name too long";
  else {
    for (const char *p = name; *p && !why; p++) {
      unsigned char c = static_cast<unsigned char>(*p);
      if (c == '\\')
        why = "backslash";
      else if (c < 32 || c == 127)
        why = "control character";
    }
    // A ".." part anywhere (also as the custom file's part after the first
    // "/") would climb out of the sound pack.
    for (const char *part = name; part && !why;) {
      const char *end = strchr(part, '/');
      size_t length = end ? static_cast<size_t>(end - part) : strlen(part);
      if (length == 2 && part[0] == '.' && part[1] == '.')
        why = "\"..\" part";
      part = end ? end + 1 : nullptr;
    }
  }
  if (reason)
    *reason = why;
  return why ? 0 : 1;
}

std::string trel_sound_key(const char *name) {
  return std::string("soundpack/") + (name ? name : "") + ".ogg";
}

std::string trel_sound_pack_path(const std::string &pack_directory, const char *name) {
  return pack_directory + "/" + name + ".ogg";
}

std::string trel_sound_custom_path(const std::string &pack_directory, const char *name) {
  const char *slash = strchr(name, '/');
  return pack_directory + "/custom/" + (slash ? slash + 1 : name) + ".ogg";
}
