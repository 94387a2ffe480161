// The client's own reports in the main pane: the keyboard help and the
// version report, both between two highlighted rules.
#include "session/client_commands.h"
#include "session/session.h"

#include "support/config_dir.h"

namespace {

// The leading newline puts each rule on a line of its own.
constexpr const char *RULE = "\n=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=";

} // namespace

// Both reports open and close with this rule in the highlighted style.
void trel_session::print_rule() { print_highlight(RULE); }

void trel_session::keyboard_help() {
  begin_client_message();
  print_local("\n");
  print_rule();
  print_local("\nKeyboard controls you can use with this client:");
  print_local("\n");
  for (const char *line : trel_keyboard_help_lines())
    print_local(line);
  // The function keys trigger aliases only once logged in, so the line is shown only then.
  if (session == logged_in)
    print_local("\nF1-F12            - trigger aliases 'f01' through 'f12'");
  print_local("\nUp/Down           - look through previous commands");
  print_rule();
  print_local("\n");
  host.message_flush();
}

void trel_session::version_report() {
  begin_client_message();
  print_local("\n");
  print_rule();
  print_local("\nQuenmar Client Version: ");
  print_local(CLIENT_VERSION);
  // The launcher line appears only when a launcher version is known.
  if (!launcher_version.empty()) {
    print_local("\nLauncher Version:          ");
    print_local(launcher_version.c_str());
  }
  print_local("\nClient config directory:   ");
  const char *directory = trel_client_get_config_directory();
  // A null directory prints as an empty string.
  print_local(directory ? directory : "");
  print_local("\n");
  print_rule();
  print_local("\n");
  // Logged in, the server is asked for its version with the command "version"; otherwise a note
  // takes its place.
  if (session == logged_in)
    send_line("version");
  else
    print_local("\nUnable to retrieve server version.");
  host.message_flush();
}
