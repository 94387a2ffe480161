// Which sound names may be looked up, and the files a name stands for.
#include "audio/sound_names.h"

#include <gtest/gtest.h>

TEST(SoundNames, OnlyNamesThatStayInsideThePackAreAllowed) {
  std::string longest(TREL_SOUND_KEY_MAX - 14, 'a'); // "soundpack/" + ".ogg" is 14
  struct {
    std::string name;
    int allowed;
  } cases[] = {
      {"door", 1},
      {"doors/creak", 1},
      {"a/b/c/d", 1},
      {"misc/level up", 1},
      {"..door", 1}, // a part that only begins with dots
      {"door..", 1},
      {"a/.../b", 1},
      {"./door", 1},
      {longest, 1},
      {longest + "a", 0},
      {"", 0},
      {"..", 0},
      {"../door", 0},
      {"../../../../etc/passwd", 0},
      {"doors/../../outside", 0},
      {"doors/..", 0},
      {"x/../door", 0}, // its custom file would be custom/../door.ogg
      {"/etc/passwd", 0},
      {"/door", 0},
      {"doors\\creak", 0},
      {"..\\door", 0},
      {"door\x01", 0},
      {"door\x7f", 0},
      {"do\nor", 0},
  };
  for (const auto &c : cases) {
    const char *reason = "unset";
    EXPECT_EQ(trel_sound_name_allowed(c.name.c_str(), &reason), c.allowed)
        << "name '" << c.name << "'";
    if (c.allowed)
      EXPECT_EQ(reason, nullptr);
    else
      EXPECT_NE(reason, nullptr);
  }
  EXPECT_EQ(trel_sound_name_allowed(nullptr), 0);
}

TEST(SoundNames, KeyPackFileAndCustomFile) {
  EXPECT_EQ(trel_sound_key("doors/creak"), "soundpack/doors/creak.ogg");
  EXPECT_EQ(trel_sound_pack_path("/h/.Quenmar/soundpack", "doors/creak"),
            "/h/.Quenmar/soundpack/doors/creak.ogg");
  // The custom file drops the part before the first "/".
  EXPECT_EQ(trel_sound_custom_path("/p", "doors/creak"), "/p/custom/creak.ogg");
  EXPECT_EQ(trel_sound_custom_path("/p", "a/b/c"), "/p/custom/b/c.ogg");
  EXPECT_EQ(trel_sound_custom_path("/p", "bell"), "/p/custom/bell.ogg");
}
