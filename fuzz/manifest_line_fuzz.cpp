// Fuzzes the manifest line syntax and the name rules: every line of the
// input is parsed, and an accepted entry must hold what the syntax promises;
// a name the rules pass must stay inside the sound pack.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "update/file_manifest.h"

namespace {

// An assertion that holds in optimised builds too.
#define check(condition)                                                                           \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      fprintf(stderr, "check failed: %s\n", #condition);                                           \
      abort();                                                                                     \
    }                                                                                              \
  } while (0)

void check_name(const std::string &name) {
  if (!obu_soundpack_name_is_safe(name.c_str()))
    return;
  check(!name.empty() && name[0] != '/');
  check(name.find('\\') == std::string::npos);
  check(name != "update_manifest.lst" && name != "download.lck");
  check(name.compare(0, 4, "tmp/") != 0);
  std::string wrapped = "/" + name + "/";
  check(wrapped.find("/../") == std::string::npos);
  check(wrapped.find("/./") == std::string::npos);
  check(wrapped.find("//") == std::string::npos);
  for (unsigned char c : name)
    check(c >= 0x20 && c != 0x7f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string input(reinterpret_cast<const char *>(data), size);
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos)
      end = input.size();
    // Lines are C texts: a zero byte ends them as it would in the reader.
    std::string line = input.substr(start, end - start);
    line = line.c_str();
    obu_manifest_entry entry;
    int r = obu_parse_manifest_line(line.c_str(), &entry);
    check(r >= OBU_LINE_NO_NAME && r <= OBU_LINE_ENTRY);
    if (r == OBU_LINE_ENTRY) {
      check(entry.hash.size() >= 10);
      for (char c : entry.hash)
        check((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
      check(!entry.name.empty());
      check(entry.name[0] != ' ' && entry.name[0] != '\t');
      check_name(entry.name);
    }
    check_name(line);
    start = end + 1;
  }
  return 0;
}
