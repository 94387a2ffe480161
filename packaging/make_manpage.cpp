// quenmar_manpage: writes the manual page from its template, filling in the
// client command list ("//commands") and the keyboard help ("//help") from the
// very tables the client prints, so the page cannot drift from the program.
//
//   quenmar_manpage TEMPLATE OUTPUT [NAME=VALUE...]
//       fills @COMMANDS@ and @KEYS@ from the tables and each @NAME@ with VALUE
//   quenmar_manpage --plain
//       prints both tables' lines as the client shows them
#include "session/client_commands.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A table line without its leading line feed and trailing blanks.
std::string clean(const char *text) {
  std::string line = text ? text : "";
  while (!line.empty() && (line.front() == '\n' || line.front() == '\r'))
    line.erase(line.begin());
  while (!line.empty() && strchr(" \t\r\n", line.back()))
    line.pop_back();
  return line;
}

// Text made safe for a roff line: backslashes printed as such, minus signs
// as minus signs, and a leading dot or quote kept from starting a request.
std::string roff(const std::string &text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\''))
    out.insert(0, "\\&");
  return out;
}

std::string trim(const std::string &text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos)
    return std::string();
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

// A heading line ends in a run of dashes ("Name ------").
bool is_heading(const std::string &line) {
  return line.size() > 4 && line.compare(line.size() - 4, 4, "----") == 0;
}

// The tables align their " - " separators in one column; a key can itself
// hold a minus ("Control -"), so the separator is the one in the column most
// lines share. Returns npos when the table has none.
size_t separator_column(const std::vector<std::string> &lines) {
  std::map<size_t, int> votes;
  for (const std::string &line : lines)
    for (size_t at = line.find(" - "); at != std::string::npos; at = line.find(" - ", at + 1))
      votes[at]++;
  size_t best = std::string::npos;
  int most = 0;
  for (const auto &vote : votes)
    if (vote.second > most) {
      most = vote.second;
      best = vote.first;
    }
  return best;
}

// Where this line's key ends and its description starts: the shared column
// when the line has its separator there, otherwise its first separator.
size_t line_separator(const std::string &line, size_t column) {
  if (column != std::string::npos && column + 3 <= line.size() &&
      line.compare(column, 3, " - ") == 0)
    return column;
  return line.find(" - ");
}

// One table as roff: headings become subsections, "key - description" lines
// tagged paragraphs, anything else a paragraph of its own.
std::string table_roff(const std::vector<const char *> &table) {
  std::vector<std::string> lines;
  for (const char *text : table) {
    std::string line = clean(text);
    if (!trim(line).empty())
      lines.push_back(line);
  }
  size_t column = separator_column(lines);
  std::ostringstream out;
  for (const std::string &line : lines) {
    if (is_heading(line)) {
      std::string title = line.substr(0, line.find_last_not_of("- ") + 1);
      out << ".SS " << roff(title) << "\n";
      continue;
    }
    size_t at = line_separator(line, column);
    if (at == std::string::npos || trim(line.substr(0, at)).empty()) {
      out << ".PP\n" << roff(trim(line)) << "\n";
      continue;
    }
    out << ".TP\n.B " << roff(trim(line.substr(0, at))) << "\n"
        << roff(trim(line.substr(at + 3))) << "\n";
  }
  return out.str();
}

void print_plain(const std::vector<const char *> &table) {
  for (const char *text : table) {
    std::string line = clean(text);
    if (!trim(line).empty())
      printf("%s\n", line.c_str());
  }
}

bool replace_all(std::string &text, const std::string &marker, const std::string &value) {
  bool found = false;
  for (size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + value.size())) {
    text.replace(at, marker.size(), value);
    found = true;
  }
  return found;
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 2 && strcmp(argv[1], "--plain") == 0) {
    print_plain(trel_command_help_lines());
    print_plain(trel_keyboard_help_lines());
    return 0;
  }
  if (argc < 3) {
    fprintf(stderr, "usage: quenmar_manpage TEMPLATE OUTPUT [NAME=VALUE...] | --plain\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    fprintf(stderr, "quenmar_manpage: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string page = buffer.str();
  // Markers stand alone on their lines, so each filled table ends in a line feed.
  if (!replace_all(page, "@COMMANDS@\n", table_roff(trel_command_help_lines())) ||
      !replace_all(page, "@KEYS@\n", table_roff(trel_keyboard_help_lines()))) {
    fprintf(stderr, "quenmar_manpage: %s lacks a @COMMANDS@ or @KEYS@ line\n", argv[1]);
    return 1;
  }
  for (int i = 3; i < argc; i++) {
    const char *equals = strchr(argv[i], '=');
    if (!equals || equals == argv[i]) {
      fprintf(stderr, "quenmar_manpage: '%s' is not NAME=VALUE\n", argv[i]);
      return 2;
    }
    std::string marker = "@" + std::string(argv[i], static_cast<size_t>(equals - argv[i])) + "@";
    if (!replace_all(page, marker, roff(equals + 1))) {
      fprintf(stderr, "quenmar_manpage: %s lacks %s\n", argv[1], marker.c_str());
      return 1;
    }
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << page;
  out.close();
  if (!out) {
    fprintf(stderr, "quenmar_manpage: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
