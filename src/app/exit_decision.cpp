// The exit and disconnect decisions.
#include "app/exit_decision.h"

namespace {

constexpr int CREATING = 1;
constexpr int LOGGED_IN = 2;

// Log off and save: an empty line first ends whatever the server was asking.
const std::vector<trel_exit_line> SAVE_AND_LOG_OFF = {
    {"", false}, {"recall", false}, {"quit -f", false}, {"recall", false}, {"quit -f", false}};

} // namespace

// Clears *send_first before any decision, so each path that asks no preliminary line leaves it
// nullptr; a null send_first is accepted and only the question is returned.
trel_exit_question trel_verify_program_exit(bool connected, int session_state,
                                            const char **send_first) {
  if (send_first)
    *send_first = nullptr;
  // A character still being made gets the newbie question and no preliminary line.
  if (connected && session_state == CREATING)
    return trel_exit_question::newbie_quit;
  if (connected && session_state == LOGGED_IN) {
    if (send_first)
      *send_first = "quit -check";
    return trel_exit_question::program_exit;
  }
  // Disconnected, or connected in any session_state other than 1 or 2: no question, the orderly
  // exit starts.
  return trel_exit_question::shutdown;
}

trel_exit_question trel_save_and_quit(bool connected, int session_state) {
  if (connected && session_state == CREATING)
    return trel_exit_question::newbie_quit;
  if (connected && session_state == LOGGED_IN)
    return trel_exit_question::save_quit;
  return trel_exit_question::shutdown;
}

// Unlike the exit decisions, any connected state other than CREATING, including one that is not
// logged in, gets the full disconnect warning.
trel_exit_question trel_verify_disconnect(bool connected, int session_state) {
  if (!connected)
    return trel_exit_question::nothing;
  return session_state == CREATING ? trel_exit_question::newbie_disconnect
                                   : trel_exit_question::disconnect;
}

trel_exit_answer trel_answer_question(trel_exit_question question, int button) {
  // Starts with no lines and shutdown false, so Cancel and any button a case does not test do
  // nothing.
  trel_exit_answer answer;
  switch (question) {
  case trel_exit_question::save_quit:
    if (button == TREL_EXIT_OK)
      answer.lines = SAVE_AND_LOG_OFF;
    break;
  case trel_exit_question::program_exit:
    if (button == TREL_EXIT_OK)
      answer.lines = SAVE_AND_LOG_OFF;
    else if (button == TREL_EXIT_NO)
      answer.shutdown = true;
    break;
  case trel_exit_question::disconnect:
    if (button == TREL_EXIT_OK)
      answer.lines = {{"", false}, {"recall", false}, {"quit", false}, {"recall", false},
                      {"quit", true}};
    else if (button == TREL_EXIT_NO)
      answer.lines = {{"//disconnect", false}};
    break;
  case trel_exit_question::newbie_disconnect:
    if (button == TREL_EXIT_OK)
      answer.lines = {{"//disconnect", false}};
    break;
  case trel_exit_question::newbie_quit:
    // Only OK quits; No is not offered for this question and Cancel leaves shutdown false.
    answer.shutdown = button == TREL_EXIT_OK;
    break;
  case trel_exit_question::shutdown:
    // The button is ignored: this outcome never showed a dialog.
    answer.shutdown = true;
    break;
  case trel_exit_question::nothing:
    break;
  }
  return answer;
}
