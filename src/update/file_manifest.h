// Sound pack manifests: the (hash, size, name) line syntax shared by the
// local and the remote manifest, the list with its name index, and the rules
// a name must pass before the updater writes a file under it.
#pragma once

#include <list>
#include <string>
#include <unordered_map>

struct obu_manifest_entry {
  std::string name;
  std::string hash;
  int size = 0;
};

// Results of obu_parse_manifest_line.
enum {
  OBU_LINE_ENTRY = 1,
  OBU_LINE_NONE = 0,
  OBU_LINE_BAD_HASH = -1,
  OBU_LINE_BAD_SIZE = -2,
  OBU_LINE_NO_NAME = -3,
};

// Parses one manifest line: OBU_LINE_ENTRY with *entry filled, OBU_LINE_NONE
// for an empty or comment line, or one of the negative syntax errors.
int obu_parse_manifest_line(const char *line, obu_manifest_entry *entry);

// Reports a rejected line: "Syntax error in <source> - ..." and the line.
void obu_report_manifest_syntax_error(int error, const char *source, const char *line);

// 1 when the updater may write a file of this name inside the sound pack: a
// relative path of plain parts (no empty, "." or ".." part, no backslash, no
// control character) that names none of the updater's own files
// ("update_manifest.lst", "update_exclude.lst", "download.lck", anything under
// "tmp/") and nothing in the player's "custom/" overrides. Otherwise 0, with
// the reason in *why when given.
int obu_soundpack_name_is_safe(const char *name, const char **why = nullptr);

class obu_file_manifest {
public:
  // Appends at the end (file order). A second entry of a name already held
  // is dropped (reported): every name is one file.
  void append(const obu_manifest_entry &entry);
  // Replaces the hash and size of the entry of that name, or adds the entry
  // at the front of the list.
  void put(const obu_manifest_entry &entry);
  // The entry of this exact name, or nullptr.
  const obu_manifest_entry *find(const std::string &name) const;
  // Drops every entry for which drop(entry) is true; returns how many.
  template <typename F> int remove_if(F drop) {
    int removed = 0;
    for (auto it = entries.begin(); it != entries.end();) {
      if (drop(*it)) {
        index.erase(it->name);
        it = entries.erase(it);
        removed++;
      } else {
        ++it;
      }
    }
    return removed;
  }
  void clear() {
    entries.clear();
    index.clear();
  }
  int size() const { return static_cast<int>(entries.size()); }
  const std::list<obu_manifest_entry> &list() const { return entries; }

  // Reads a manifest file. Returns the number of entries, -1 when the file
  // cannot be opened, -2 when a line is rejected (the entries before it stay).
  int load_file(const char *path);
  // The file's text: the four comment lines, the empty line, then one
  // "%s %10d %s\n" line per entry in list order.
  std::string file_text() const;
  // Writes the file atomically (temporary file, sync, rename). 1 saved, 0 not.
  int save_file(const char *path) const;

private:
  std::list<obu_manifest_entry> entries;
  std::unordered_map<std::string, std::list<obu_manifest_entry>::iterator> index;
};
