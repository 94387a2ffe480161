// The command path: local echo, the client's own "//" commands, and the words
// that mean something while disconnected.
#include "session/client_commands.h"
#include "config/config_store.h"
#include "session/session.h"

#include "support/debug_log.h"
#include "support/text_utils.h"

#include <cstdio>
#include <cstring>
#include <string>

void trel_session::local_echo(const char *line) {
  bool separator = trel_config().get_cmd_separator() != 0 && line[0];
  print_local("\n");
  if (separator)
    print_local("\n");
  print_highlight(">");
  print_local(line);
  print_highlight("<");
  if (separator)
    host.message_text(("\n" + std::string(73, '-')).c_str(), trel_message_style::bright);
  print_local("");
  host.message_flush();
}

void trel_session::process_command(const char *line, bool echo) {
  if (!line)
    return;
  // Echo needs all three: the caller's flag, the local echo setting and the host's consent. Lines
  // sent by a button or menu with echo false never show.
  if (echo && trel_config().get_local_echo() && host.is_echo_allowed())
    local_echo(line);
  // A line that names a client command stops here whether or not the connection is up. Only other
  // lines reach the server, or the offline words below.
  if (run_client_command(line))
    return;
  if (is_connected()) {
    send_line(line);
    return;
  }
  // The port stays 0 when "connect" has no number or a non-number, and socket_connect then uses
  // the game port. For example, "connect 70000" yields -1 and is refused, while a bare "connect"
  // dials the game port.
  int port = 0;
  switch (match_offline_word(line, &port)) {
  case trel_offline_word::connect:
    if (port < 0) {
      begin_client_message();
      print_local("That is not a port number (1 to 65535); not connecting.\n");
      host.message_flush();
      break;
    }
    socket_connect(port);
    break;
  case trel_offline_word::quit:
    host.system_shutdown();
    break;
  // Any other line typed while disconnected is dropped without a message.
  case trel_offline_word::none:
    break;
  }
}

// Runs the client command the line names; false when it names none.
bool trel_session::run_client_command(const char *line) {
  // rest may be null. Each command below that takes an argument treats null as no argument given.
  const char *rest = next_arg(line);
  // "zvping" and "//ping" match only while logged in. Otherwise they fall through and, while
  // connected, go to the server as ordinary lines.
  switch (match_client_command(line, session == logged_in)) {
  case trel_client_command::none:
    return false;
  case trel_client_command::commands:
    help_screen();
    break;
  case trel_client_command::help:
    keyboard_help();
    break;
  case trel_client_command::version:
    version_report();
    break;
  case trel_client_command::break_line:
    // Sends a one-byte control line to the server, then starts a fresh client message.
    send_line("\x03");
    host.message_start();
    break;
  case trel_client_command::history:
    host.show_history();
    host.message_flush();
    break;
  case trel_client_command::quit:
    host.system_shutdown();
    break;
  case trel_client_command::disconnect:
    disconnect_with_message("Disconnecting.");
    break;
  case trel_client_command::clear:
    host.message_clear();
    host.message_flush();
    break;
  case trel_client_command::chanclear:
    host.clear_channels();
    host.message_flush();
    break;
  case trel_client_command::ping:
    send_ping();
    break;
  case trel_client_command::echo:
    print_local("\n");
    if (rest)
      print_local(rest);
    host.message_flush();
    break;
  case trel_client_command::debuglevel:
    debug_level_command(rest);
    host.message_flush();
    break;
  case trel_client_command::debugfilename:
    debug_file_command(rest);
    host.message_flush();
    break;
  case trel_client_command::debugfill:
    host.fill_debug_text();
    host.message_flush();
    break;
  case trel_client_command::icons:
    // Feeds the argument through the record path as if the server had sent an "icons" record, so
    // the same receivers handle it. An empty argument is passed with length 0.
    process_tagged_data("icons", rest ? rest : "", rest ? static_cast<int>(strlen(rest)) : 0);
    host.message_flush();
    break;
  case trel_client_command::acceptkey:
    accept_key_command(rest);
    host.message_flush();
    break;
  case trel_client_command::soundtest:
    process_tagged_data("sound", rest ? rest : "", rest ? static_cast<int>(strlen(rest)) : 0);
    host.message_flush();
    break;
  }
  // Every matched command counts as handled, even one that printed only a usage note.
  return true;
}

void trel_session::help_screen() {
  // Each help line starts with its own line feed, so printing them in order puts one per line.
  for (const char *text : trel_command_help_lines())
    print_local(text);
  host.message_flush();
}

void trel_session::debug_status() {
  char text[TREL_TEXT_SIZE];
  print_local("\n");
  const char *path = trel_client_get_debug_logfile_path();
  if (trel_client_debug_logfile_failed()) {
    print_local("\n");
    print_local("Debug logging is currently DISABLED - unable to open debug file.\n");
    print_local("The failed filename is:  ");
    print_local(path ? path : "");
    print_local("\n");
  } else {
    snprintf(text, sizeof(text), "The current debug level is:     %d\n", debug_level);
    print_local(text);
    print_local("The current debug filename is:  ");
    // Unlike the failure branch, this name has no line end of its own. The line feed after the
    // if/else ends it.
    print_local(path ? path : "");
  }
  print_local("\n");
}

void trel_session::debug_level_command(const char *argument) {
  if (!argument) {
    debug_status();
    print_local("\n");
    print_local("To change the debug level, you must give a number between 0 and 3.\n");
    print_local("\n");
    return;
  }
  long value = 0;
  // Text that parse_number rejects sets the level to 0. For example, "//debuglevel x" at level 2
  // reports a change from 2 to 0.
  if (!parse_number(argument, &value))
    value = 0;
  int old_level = debug_level;
  debug_level = static_cast<int>(value);
  char text[TREL_TEXT_SIZE];
  snprintf(text, sizeof(text), "Debug level changed from %d to %d.\n", old_level, debug_level);
  print_local("\n");
  print_local(text);
  print_local("\n");
}

void trel_session::debug_file_command(const char *argument) {
  if (!argument) {
    debug_status();
    print_local("\n");
    print_local("You must give a filename to change the debug file.\n");
    print_local("\n");
    return;
  }
  // The file name is the rest of the line, so a path with blanks works;
  // only the blanks and line ends around it are dropped.
  std::string name(argument);
  while (!name.empty() && strchr(" \t\r\n", name.back()))
    name.pop_back();
  const char *current = trel_client_get_debug_logfile_path();
  // The old name is copied before anything changes, so the fallback below does not depend on that
  // pointer staying valid.
  std::string remembered = current ? current : "";
  if (trel_client_debug_logfile_is_open())
    trel_client_debug_logfile_close();
  trel_client_set_debug_logfile_name(name.c_str());
  const char *message;
  // There are three outcomes. The new file opened; it failed and the old name was tried again,
  // which either reopens or leaves no file; or it failed with no old name to return to.
  if (!trel_client_debug_logfile_failed()) {
    message = "Debug logfile changed.\n";
  } else if (!remembered.empty()) {
    trel_client_set_debug_logfile_name(remembered.c_str());
    message = trel_client_debug_logfile_failed()
                  ? "Unable to open new logfile, and could not re-open old logfile.  No logfile "
                    "currently set.\n"
                  : "Unable to open new logfile, old logfile not changed.\n";
  } else {
    message = "Unable to open logfile.  Please try again with a different name/path.\n";
  }
  print_local("\n");
  print_local(message);
  print_local("\n");
}
