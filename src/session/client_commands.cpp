// Client command matching: abbreviations with minimum lengths, word-equal and any-prefix.
#include "session/client_commands.h"

#include "support/text_utils.h"

namespace {

// A rule pairs a spelling with the command it yields; minimum and needs_login decide when a typed
// line counts as that spelling.
struct command_rule {
  const char *word;
  int minimum; // 0: the whole word must be typed (word-equal)
  trel_client_command command;
  // Rules with this set are skipped while not logged in, so offline "//ping" or "zvping" matches
  // no command.
  bool needs_login;
};

// In the order they are tested; the first match wins.
constexpr command_rule RULES[] = {
    {"//commands", 3, trel_client_command::commands, false},
    {"//help", 3, trel_client_command::help, false},
    {"//version", 3, trel_client_command::version, false},
    {"//break", 3, trel_client_command::break_line, false},
    {"//history", 3, trel_client_command::history, false},
    {"//quit", 6, trel_client_command::quit, false},
    {"//exit", 6, trel_client_command::quit, false},
    {"//disconnect", 6, trel_client_command::disconnect, false},
    {"//clear", 4, trel_client_command::clear, false},
    {"//chanclear", 4, trel_client_command::chanclear, false},
    {"//cclear", 4, trel_client_command::chanclear, false},
    {"zvping", 0, trel_client_command::ping, true},
    {"//ping", 3, trel_client_command::ping, true},
    {"//echo", 3, trel_client_command::echo, false},
    {"//debuglevel", 5, trel_client_command::debuglevel, false},
    {"//debugfilename", 8, trel_client_command::debugfilename, false},
    {"//debugfill", 0, trel_client_command::debugfill, false},
    {"//icons", 0, trel_client_command::icons, false},
    {"//soundtest", 0, trel_client_command::soundtest, false},
    // Whole word only: it changes which server the client trusts.
    {"//acceptkey", 0, trel_client_command::acceptkey, false},
};

// A nonzero minimum accepts an abbreviation of at least that many characters. "//debug" (7
// characters) abbreviates "//debuglevel", whose minimum is 5. For "//quit" and "//exit" the
// minimum 6 is the whole word.
bool rule_matches(const char *line, const command_rule &rule) {
  if (rule.minimum == 0)
    return word_equal(line, rule.word) != 0;
  return word_abbrev(line, rule.word, rule.minimum) > 0;
}

} // namespace

trel_client_command match_client_command(const char *line, bool logged_in) {
  if (!line)
    return trel_client_command::none;
  // Table order settles overlaps. "//debugfile" is tested against "//debuglevel" first, fails at
  // its eighth character, and then matches "//debugfilename" with 11 characters against a minimum
  // of 8.
  for (const command_rule &rule : RULES) {
    if (rule.needs_login && !logged_in)
      continue;
    if (rule_matches(line, rule))
      return rule.command;
  }
  return trel_client_command::none;
}

// "connect" matches on any prefix, while "restart" and "start" need two characters and "login"
// four; each of them means connect.
trel_offline_word match_offline_word(const char *line, int *port) {
  if (!line)
    return trel_offline_word::none;
  if (word_prefix(line, "connect") > 0 || word_abbrev(line, "restart", 2) > 0 ||
      word_abbrev(line, "start", 2) > 0 || word_abbrev(line, "login", 4) > 0) {
    long number = 0;
    const char *second = next_arg(line);
    // A word that is not a number means the game port ("login Bob"); a number
    // no port can have is -1, so the caller can refuse it instead of quietly
    // connecting somewhere else.
    if (!second || !parse_number(second, &number))
      number = 0;
    else if (number < 0 || number > 65535)
      number = -1;
    // "connect 4000" stores 4000, while "connect" alone or "login Bob" stores 0 and "connect
    // 70000" stores -1. port may be null when only the word matters.
    if (port)
      *port = static_cast<int>(number);
    return trel_offline_word::connect;
  }
  // Quit words are tried only after the connect words; "quit" needs three characters and "exit"
  // two.
  if (word_abbrev(line, "quit", 3) > 0 || word_abbrev(line, "exit", 2) > 0)
    return trel_offline_word::quit;
  return trel_offline_word::none;
}

const std::vector<const char *> &trel_keyboard_help_lines() {
  // Built once on the first call and kept for the program's life, so the returned reference stays
  // valid. Each line begins with a line feed so the lines can be printed back to back.
  static const std::vector<const char *> lines = {
      "\nPgUp/PgDn         - lock and scroll the screen (any other key to unlock)",
      "\nEscape            - erase current line",
      "\nControl C         - (break) erase current line and stop all aliases",
      "\nControl \\         - (abort) erase current line and stop all aliases",
      "\nControl K         - erase/kill current line",
      "\nControl M         - toggle automap window",
      "\nControl P         - toggle hitpoint display bar",
      "\nControl S         - freeze screen scrolling",
      "\nControl Z         - freeze screen scrolling",
      "\nControl Q         - unfreeze screen scrolling",
      "\nControl -         - decrease font size",
      "\nControl +         - increase font size",
      "\nControl [         - decrease automap size",
      "\nControl ]         - increase automap size",
      "\nControl {         - decrease input window size",
      "\nControl }         - increase input window size",
      "\nControl 1-9       - quick open/close of popup windows",
      "\nControl-Shift 1-9 - quick enable/disable of various features",
  };
  return lines;
}

const std::vector<const char *> &trel_command_help_lines() {
  // These lines live as long as the keyboard lines. The short names shown still resolve through
  // the abbreviation rules: "//debug" gives debuglevel and "//debugfile" gives debugfilename.
  static const std::vector<const char *> lines = {
      "\n",
      "\nZolvent Control Commands -------------------------------",
      "\n//commands               - this help screen",
      "\n//help                   - show keyboard shortcuts",
      "\n//version                - show client/server versions",
      "\n//break                  - send TTY *break*",
      "\n//history                - show recent client history",
      "\n//ping                   - check/update ping time",
      "\n//debug                  - display/change debug level",
      "\n//debugfile              - change name of debug file",
      "\n//cclear                 - quick clear of channel windows",
      "\n//clear                  - quick clear of all backscroll",
      "\n//quit                   - quick program exit",
      "\n//disconnect             - quick disconnect",
      "\n//acceptkey [confirm]    - trust the server's new key (asks first)",
      "\n",
      "\nCommands Used While Disconnected -----------------------",
      "\nconnect <port>           - connect on a specified port",
      "\nquit                     - quick program exit",
      "\n",
  };
  return lines;
}
