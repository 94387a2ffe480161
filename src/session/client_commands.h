// Recognition of the client's own "//" commands and of the words that mean
// something while disconnected.
#pragma once
#include <vector>

enum class trel_client_command {
  none, // not a client command: the line goes to the server
  commands,
  help,
  version,
  break_line,
  history,
  quit,
  disconnect,
  clear,
  chanclear,
  ping,
  echo,
  debuglevel,
  debugfilename,
  debugfill,
  icons,
  soundtest,
  acceptkey
};

// The first client command the line's first word matches, in the fixed test
// order; "zvping" and "//ping" count only while logged in.
trel_client_command match_client_command(const char *line, bool logged_in);

enum class trel_offline_word { none, connect, quit };

// What a line typed while disconnected asks for; for connect, *port gets the
// second word as a number (0, the default port, when missing or not a number;
// -1 for a number outside 0 to 65535).
trel_offline_word match_offline_word(const char *line, int *port);

// The lines of the keyboard help ("//help"), each starting with a line feed;
// the function-key and history lines that follow them depend on the session.
const std::vector<const char *> &trel_keyboard_help_lines();

// The lines of the client command list ("//commands"), each starting with a
// line feed; the manual page is made from these and the keyboard lines.
const std::vector<const char *> &trel_command_help_lines();
