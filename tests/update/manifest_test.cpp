// Manifest line syntax, the name rules, and the local manifest file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "update/file_manifest.h"
#include "update_test_support.h"

namespace {

// result is the expected return of the line parser. hash, size and name are compared only when
// that result is an entry.
struct line_case {
  const char *line;
  int result;
  const char *hash;
  int size;
  const char *name;
};

TEST(ManifestLine, TableOfLines) {
  // Leading blanks and tabs are skipped, and lines that are empty, blank or start with # are not
  // entries. The hash is accepted with 10 or 16 lowercase hex digits and refused with 9 digits,
  // upper case or other characters. The size may carry a sign, but 99999999999 is refused because
  // it does not fit an int. The name is the rest of the line with its inner and trailing blanks
  // kept, so a line ending after the size, or with only blanks after it, has no name.
  const line_case cases[] = {
      {"0123456789abcdef 1234 door/creak.ogg", OBU_LINE_ENTRY, "0123456789abcdef", 1234,
       "door/creak.ogg"},
      {"  \t0123456789abcdef\t1234\tdoor/creak.ogg", OBU_LINE_ENTRY, "0123456789abcdef", 1234,
       "door/creak.ogg"},
      {"0123456789 -5 a name with blanks.ogg ", OBU_LINE_ENTRY, "0123456789", -5,
       "a name with blanks.ogg "},
      {"0123456789abcdef +7 x.ogg", OBU_LINE_ENTRY, "0123456789abcdef", 7, "x.ogg"},
      {"0123456789abcdefXYZ 7 x.ogg", OBU_LINE_BAD_HASH, nullptr, 0, nullptr},
      {"", OBU_LINE_NONE, nullptr, 0, nullptr},
      {"   ", OBU_LINE_NONE, nullptr, 0, nullptr},
      {"# 0123456789 1 comment.ogg", OBU_LINE_NONE, nullptr, 0, nullptr},
      {"0123456789ABCDEF 1234 door/creak.ogg", OBU_LINE_BAD_HASH, nullptr, 0, nullptr},
      {"012345678 1234 nine.ogg", OBU_LINE_BAD_HASH, nullptr, 0, nullptr},
      {"012345678g 1234 g.ogg", OBU_LINE_BAD_HASH, nullptr, 0, nullptr},
      {"0123456789 size x.ogg", OBU_LINE_BAD_SIZE, nullptr, 0, nullptr},
      {"0123456789", OBU_LINE_BAD_SIZE, nullptr, 0, nullptr},
      {"0123456789 99999999999 big.ogg", OBU_LINE_BAD_SIZE, nullptr, 0, nullptr},
      {"0123456789 12", OBU_LINE_NO_NAME, nullptr, 0, nullptr},
      {"0123456789 12   ", OBU_LINE_NO_NAME, nullptr, 0, nullptr},
  };
  for (const line_case &c : cases) {
    // A fresh entry for each row stops fields left by an earlier row from making a later
    // comparison pass.
    obu_manifest_entry entry;
    EXPECT_EQ(c.result, obu_parse_manifest_line(c.line, &entry)) << "'" << c.line << "'";
    if (c.result == OBU_LINE_ENTRY) {
      EXPECT_EQ(c.hash, entry.hash) << c.line;
      EXPECT_EQ(c.size, entry.size) << c.line;
      EXPECT_EQ(c.name, entry.name) << c.line;
    }
  }
}

TEST(ManifestNames, TableOfNames) {
  // Empty names are refused, along with . or .. segments, absolute paths, backslashes, doubled or
  // trailing slashes, line breaks and the updater's own files. Names that merely start with a dot
  // or with "tmp" pass, and "customary/" passes while "custom/" is refused.
  const std::pair<const char *, int> cases[] = {
      {"door/creak.ogg", 1},
      {"ambient/rain loud.ogg", 1},
      {"a/b/c/d.ogg", 1},
      {".hidden.ogg", 1},
      {"tmpfile.ogg", 1},
      {"customary/x.ogg", 1},
      {"", 0},
      {"../escape.ogg", 0},
      {"sub/../../escape.ogg", 0},
      {"sub/..", 0},
      {"./x.ogg", 0},
      {"/tmp/abs.ogg", 0},
      {"a\\b.ogg", 0},
      {"a//b.ogg", 0},
      {"dir/", 0},
      {"line\nbreak.ogg", 0},
      {"cr\r.ogg", 0},
      {"update_manifest.lst", 0},
      {"update_exclude.lst", 0},
      {"download.lck", 0},
      {"tmp/update.tmp", 0},
      {"tmp", 0},
      {"custom/door.ogg", 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.second, obu_soundpack_name_is_safe(c.first)) << "'" << c.first << "'";
}

TEST(ManifestFile, SaveWritesTheHeaderAndAlignedLinesAndLoadReadsThemBack) {
  update_temp_dir dir;
  obu_file_manifest manifest;
  // put on the name b.ogg, which append added, replaces that entry, so the saved file holds one
  // b.ogg line, with size 8.
  manifest.append({"b.ogg", "0123456789abcdef0123", 7});
  manifest.put({"a dir/a.ogg", "fedcba9876543210fedc", 12345});
  manifest.put({"b.ogg", "00000000000000000000", 8});
  std::string path = dir.path() + "/update_manifest.lst";
  ASSERT_EQ(1, manifest.save_file(path.c_str()));
  // "a dir/a.ogg" is written before b.ogg although it was added later. Each size is right-aligned
  // in 10 columns, so 12345 gets five blanks of padding after the separating blank.
  EXPECT_EQ("# This is an automatically generated file - do not modify\n"
            "# It contains a list of the files currently managed by the\n"
            "# updater.  Changing or deleting it may cause your next\n"
            "# update to download far more things than it needs.\n"
            "\n"
            "fedcba9876543210fedc      12345 a dir/a.ogg\n"
            "00000000000000000000          8 b.ogg\n",
            read_whole_file(path));
  obu_file_manifest loaded;
  // A successful load returns the number of entries read, here 2.
  EXPECT_EQ(2, loaded.load_file(path.c_str()));
  ASSERT_NE(nullptr, loaded.find("a dir/a.ogg"));
  EXPECT_EQ(12345, loaded.find("a dir/a.ogg")->size);
  EXPECT_EQ("00000000000000000000", loaded.find("b.ogg")->hash);
}

TEST(ManifestFile, ARejectedLineKeepsTheEntriesBeforeIt) {
  update_temp_dir dir;
  std::string path = dir.path() + "/m.lst";
  write_whole_file(path, "0123456789 1 one.ogg\nBAD 2 two.ogg\n0123456789 3 three.ogg\n");
  obu_file_manifest loaded;
  // The bad second line ends the load with -2, which differs from the -1 for a missing file. Only
  // the entry read before the bad line is kept.
  EXPECT_EQ(-2, loaded.load_file(path.c_str()));
  EXPECT_EQ(1, loaded.size());
  EXPECT_NE(nullptr, loaded.find("one.ogg"));
  EXPECT_EQ(-1, loaded.load_file((dir.path() + "/missing").c_str()));
}

TEST(ManifestFile, AFailedSaveKeepsTheOldFile) {
  update_temp_dir dir;
  std::string path = dir.path() + "/update_manifest.lst";
  write_whole_file(path, "old content\n");
  obu_file_manifest manifest;
  manifest.append({"x.ogg", "0123456789abcdef0123", 1});
  // A directory that refuses new files makes the temporary file impossible.
  chmod(dir.path().c_str(), 0500);
  int saved = manifest.save_file(path.c_str());
  // Permissions are restored before the skip so the temporary directory can still be removed. Root
  // ignores them, so the result is checked only for other users.
  chmod(dir.path().c_str(), 0700);
  if (geteuid() == 0)
    GTEST_SKIP() << "root ignores directory permissions";
  EXPECT_EQ(0, saved);
  EXPECT_EQ("old content\n", read_whole_file(path));
}

} // namespace
