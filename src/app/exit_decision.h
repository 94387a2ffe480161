// Whether and how to ask the player before quitting or disconnecting, and the
// lines each answer sends to the server. Display-free: the dialogs show what
// this decides.
#pragma once
#include <vector>

// The five questions, and the two outcomes that need none.
enum class trel_exit_question {
  shutdown,          // no question: the orderly exit starts
  nothing,           // no question and nothing to do
  save_quit,         // "Save and Leave Quenmar?"
  program_exit,      // "Logoff Warning"
  disconnect,        // "Disconnect Warning"
  newbie_disconnect, // "Disconnect Warning" for a character still being made
  newbie_quit,       // "Quit Quenmar?"
};

// The buttons, with the toolkit's standard identifiers.
enum trel_exit_button { TREL_EXIT_OK = 5100, TREL_EXIT_CANCEL = 5101, TREL_EXIT_NO = 5104 };

// The window manager's close button. *send_first is set to the line to send
// before the question ("quit -check" when logged in), or nullptr.
trel_exit_question trel_verify_program_exit(bool connected, int session_state,
                                            const char **send_first);
// The File menu's "Save and Quit".
trel_exit_question trel_save_and_quit(bool connected, int session_state);
// The File menu's "Disconnect" while creating a character or logged in.
trel_exit_question trel_verify_disconnect(bool connected, int session_state);

struct trel_exit_line {
  const char *text;
  bool echo;
};

// What an answer does: lines for the command path, and whether the orderly
// exit starts afterwards. Cancel does nothing.
struct trel_exit_answer {
  std::vector<trel_exit_line> lines;
  bool shutdown = false;
};
trel_exit_answer trel_answer_question(trel_exit_question question, int button);
