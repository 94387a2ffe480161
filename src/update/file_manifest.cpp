// Manifest line syntax, the name rules, and loading and saving the local manifest.
#include "update/file_manifest.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "support/debug_log.h"
#include "support/safe_file_write.h"
#include "support/text_utils.h"

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// A word ends at the string's end, a blank or a newline, so a hash followed directly by the line's
// newline still ends cleanly.
bool is_word_end(char c) {
  return c == 0 || c == ' ' || c == '\t' || c == '\n';
}

bool is_lower_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

void report(const char *message) {
  trel_report(message, TREL_REPORT_ERROR, TREL_SOURCE_FILES);
}

// The updater's own files at the top of the pack, never a download target.
const char *const reserved_names[] = {"update_manifest.lst", "update_exclude.lst", "download.lck",
                                      "xx-rw-test.qqq"};

} // namespace

// Reads the hash word in place, then uses next_arg to step to the size word and from there to the
// name; *entry, when given, is written only once all three are found.
int obu_parse_manifest_line(const char *line, obu_manifest_entry *entry) {
  if (!line)
    return OBU_LINE_NONE;
  while (is_blank(*line))
    line++;
  // After leading blanks, an empty line or one starting with '#' is neither an entry nor an error.
  if (!*line || *line == '#' || *line == '\n')
    return OBU_LINE_NONE;
  // At least ten lowercase hexadecimal digits, and nothing else in the word:
  // a hash in capitals is not the server's hash.
  const char *hash_end = line;
  while (!is_word_end(*hash_end)) {
    if (!is_lower_hex(*hash_end))
      return OBU_LINE_BAD_HASH;
    hash_end++;
  }
  // Ten digits such as "0123456789" pass; nine give OBU_LINE_BAD_HASH, as does any uppercase
  // letter caught in the loop above.
  if (hash_end - line < 10)
    return OBU_LINE_BAD_HASH;
  const char *size_word = next_arg(line);
  long size = 0;
  // Sizes are ints: a number that does not fit one is no size.
  if (!size_word || !*size_word || !parse_number(size_word, &size) || size > INT_MAX ||
      size < INT_MIN)
    return OBU_LINE_BAD_SIZE;
  const char *name = next_arg(size_word);
  if (!name || !*name)
    return OBU_LINE_NO_NAME;
  if (entry) {
    entry->hash.assign(line, static_cast<size_t>(hash_end - line));
    entry->size = static_cast<int>(size);
    entry->name = name;
  }
  return OBU_LINE_ENTRY;
}

// Any error other than the hash and size ones, OBU_LINE_NO_NAME included, reads as a missing name;
// the line itself is reported on its own, with null as an empty line.
void obu_report_manifest_syntax_error(int error, const char *source, const char *line) {
  const char *what = error == OBU_LINE_BAD_HASH   ? " - bad or missing hash field for line:"
                     : error == OBU_LINE_BAD_SIZE ? " - bad or missing file size for line:"
                                                  : " - missing file name for line:";
  trel_bounded_text message;
  message.append("Syntax error in ");
  message.append(source);
  message.append(what);
  report(message.text);
  report(line ? line : "");
}

// Checks run in order and the first failing one sets the reason, so *why names a single cause; the
// reasons are string literals and need no freeing.
int obu_soundpack_name_is_safe(const char *name, const char **why) {
  const char *reason = nullptr;
  if (!name || !*name) {
    reason = "empty name";
  } else if (name[0] == '/') {
    reason = "absolute path";
  } else {
    for (const char *p = name; *p && !reason; p++) {
      unsigned char c = static_cast<unsigned char>(*p);
      if (c == '\\')
        reason = "backslash in name";
      else if (c < 0x20 || c == 0x7f)
        reason = "control character in name";
    }
    // Part by part: each must be a plain, non-empty name.
    const char *part = name;
    // Walks the parts between slashes: "a//b" and "a/" fail with an empty part. The tmp and custom
    // checks apply only to the first part and only when a slash follows, so "tmp/x.wav" is refused
    // while "a/tmp/x.wav" passes.
    while (!reason) {
      const char *slash = strchr(part, '/');
      size_t length = slash ? static_cast<size_t>(slash - part) : strlen(part);
      if (length == 0)
        reason = "empty path part";
      else if ((length == 1 && part[0] == '.') || (length == 2 && part[0] == '.' && part[1] == '.'))
        reason = "'.' or '..' path part";
      else if (part == name && slash && length == 3 && strncmp(part, "tmp", 3) == 0)
        reason = "names the updater's temporary directory";
      else if (part == name && slash && length == 6 && strncmp(part, "custom", 6) == 0)
        reason = "names the player's custom sounds";
      if (!slash)
        break;
      part = slash + 1;
    }
    // A bare "tmp" or "custom" has no slash, so the part checks above let it through; it is caught
    // here.
    if (!reason && (strcmp(name, "tmp") == 0 || strcmp(name, "custom") == 0))
      reason = "names a directory of the sound pack";
    // Reserved names are matched against the whole name only, so they block files at the top of
    // the pack and not in subdirectories.
    for (const char *reserved : reserved_names)
      if (!reason && strcmp(name, reserved) == 0)
        reason = "names one of the updater's own files";
  }
  if (why)
    *why = reason;
  return reason ? 0 : 1;
}

// The index points into the list; std::list iterators stay valid across other inserts and erases,
// so nothing needs reindexing. On a duplicate the first entry is kept.
void obu_file_manifest::append(const obu_manifest_entry &entry) {
  if (index.count(entry.name)) {
    trel_bounded_text message;
    message.append("Warning in obu_file_manifest::append(), second entry for file '");
    message.append(entry.name.c_str());
    message.append("' ignored.");
    trel_report(message.text, TREL_REPORT_WARNING, TREL_SOURCE_FILES);
    return;
  }
  entries.push_back(entry);
  index[entry.name] = std::prev(entries.end());
}

// Only hash and size change on an existing entry, which keeps its place. New entries go to the
// front, so file_text writes them first.
void obu_file_manifest::put(const obu_manifest_entry &entry) {
  auto found = index.find(entry.name);
  if (found != index.end()) {
    found->second->hash = entry.hash;
    found->second->size = entry.size;
    return;
  }
  entries.push_front(entry);
  index[entry.name] = entries.begin();
}

// The pointer stays valid until that entry is removed or the manifest cleared.
const obu_manifest_entry *obu_file_manifest::find(const std::string &name) const {
  auto found = index.find(name);
  return found == index.end() ? nullptr : &*found->second;
}

// Does not clear first: entries already held stay, a repeated name is reported and skipped by
// append without failing the load, and the returned count includes them. The "e" mode flag is
// glibc's close-on-exec.
int obu_file_manifest::load_file(const char *path) {
  FILE *file = path ? fopen(path, "re") : nullptr;
  if (!file)
    return -1;
  char line[1024];
  int result = 0;
  while (fget_line(file, line, sizeof line) > 0) {
    obu_manifest_entry entry;
    int parsed = obu_parse_manifest_line(line, &entry);
    if (parsed == OBU_LINE_NONE)
      continue;
    if (parsed < 0) {
      obu_report_manifest_syntax_error(parsed, "file manifest", line);
      result = -2;
      break;
    }
    append(entry);
  }
  fclose(file);
  return result < 0 ? result : size();
}

std::string obu_file_manifest::file_text() const {
  std::string text = "# This is an automatically generated file - do not modify\n"
                     "# It contains a list of the files currently managed by the\n"
                     "# updater.  Changing or deleting it may cause your next\n"
                     "# update to download far more things than it needs.\n"
                     "\n";
  for (const obu_manifest_entry &entry : entries) {
    // A short hash is only noted in the debug log; the entry is still written.
    if (entry.hash.size() < 20 && debug_level >= 1) {
      trel_bounded_text message;
      message.append("Error in obu_file_manifest::save_file(), file '");
      message.append(entry.name.c_str());
      message.appendf("' had short hash len of %d.\n", static_cast<int>(entry.hash.size()));
      trel_client_debug_printf("%s", message.text);
    }
    char size_text[32];
    // The size is right-aligned in ten columns between blanks: hash, 42 and a.wav give the hash,
    // nine blanks, "42 a.wav".
    snprintf(size_text, sizeof size_text, " %10d ", entry.size);
    text += entry.hash;
    text += size_text;
    text += entry.name;
    text += '\n';
  }
  return text;
}

// A null path is treated like a failed write: reported as "(null)", returning 0.
int obu_file_manifest::save_file(const char *path) const {
  std::string text = file_text();
  if (!path || trel_safe_file_write(path, text.data(), text.size()) != TREL_SAFE_WRITE_OK) {
    trel_bounded_text message;
    message.append("Error in obu_file_manifest::save_file() - unable to save file '");
    message.append(path ? path : "(null)");
    message.append("'.");
    report(message.text);
    return 0;
  }
  return 1;
}
