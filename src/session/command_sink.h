// trel_command_sink: where player actions end. Buttons, click-to-walk, menu
// items, dialogs and popups send their lines through process_command exactly
// as a typed line would go (echo included), without knowing the session.
#pragma once

class trel_command_sink {
public:
  virtual ~trel_command_sink() = default;
  // The command path of a line; echo is true for what the player typed or
  // clicked.
  virtual void process_command(const char *line, bool echo) = 0;
};
