// When the client asks before quitting or disconnecting, and what each answer
// sends, as tables of session states and buttons.
#include "app/exit_decision.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Q = trel_exit_question;

// Flattens an answer into one string so a row can state it whole: each line goes in brackets, with
// a "+" before it when its echo flag is set, and " exit" is appended when the answer shuts the
// program down. For example, disconnect with OK gives "[][recall][quit][recall]+[quit]", where
// only the last quit is echoed.
std::string lines_of(const trel_exit_answer &answer) {
  std::string text;
  for (const trel_exit_line &l : answer.lines)
    text += std::string(l.echo ? "+" : "") + "[" + l.text + "]";
  return text + (answer.shutdown ? " exit" : "");
}

// Each row gives the three questions for one connection flag and session state. Only the connected
// row with state 2 differs between closing and save-and-quit, and it is the only row that sends a
// line before the close question.
TEST(exit_decision, QuestionsBySessionState) {
  struct row {
    bool connected;
    int state;
    Q close, save_quit, disconnect;
    const char *first; // sent before the close question
  } rows[] = {
      {false, 0, Q::shutdown, Q::shutdown, Q::nothing, nullptr},
      {false, 2, Q::shutdown, Q::shutdown, Q::nothing, nullptr},
      {true, 0, Q::shutdown, Q::shutdown, Q::disconnect, nullptr},
      {true, 1, Q::newbie_quit, Q::newbie_quit, Q::newbie_disconnect, nullptr},
      {true, 2, Q::program_exit, Q::save_quit, Q::disconnect, "quit -check"},
      {true, 3, Q::shutdown, Q::shutdown, Q::disconnect, nullptr},
  };
  for (const row &r : rows) {
    // The out-parameter starts as "unset" so that a call that never writes it fails the check. A
    // null result and a null expectation both compare as "-".
    const char *first = "unset";
    EXPECT_EQ(trel_verify_program_exit(r.connected, r.state, &first), r.close) << r.state;
    EXPECT_EQ(std::string(first ? first : "-"), std::string(r.first ? r.first : "-")) << r.state;
    EXPECT_EQ(trel_save_and_quit(r.connected, r.state), r.save_quit) << r.state;
    EXPECT_EQ(trel_verify_disconnect(r.connected, r.state), r.disconnect) << r.state;
  }
}

TEST(exit_decision, AnswersSendTheirLines) {
  struct row {
    Q question;
    int button;
    const char *expected;
  } rows[] = {
      {Q::save_quit, TREL_EXIT_OK, "[][recall][quit -f][recall][quit -f]"},
      {Q::save_quit, TREL_EXIT_CANCEL, ""},
      {Q::program_exit, TREL_EXIT_OK, "[][recall][quit -f][recall][quit -f]"},
      {Q::program_exit, TREL_EXIT_NO, " exit"},
      {Q::program_exit, TREL_EXIT_CANCEL, ""},
      {Q::disconnect, TREL_EXIT_OK, "[][recall][quit][recall]+[quit]"},
      {Q::disconnect, TREL_EXIT_NO, "[//disconnect]"},
      {Q::disconnect, TREL_EXIT_CANCEL, ""},
      {Q::newbie_disconnect, TREL_EXIT_OK, "[//disconnect]"},
      {Q::newbie_disconnect, TREL_EXIT_CANCEL, ""},
      {Q::newbie_quit, TREL_EXIT_OK, " exit"},
      {Q::newbie_quit, TREL_EXIT_CANCEL, ""},
      {Q::shutdown, 0, " exit"},
      {Q::nothing, 0, ""},
  };
  // Rows with button 0 are questions that take no answer: shutdown always exits and nothing sends
  // nothing.
  for (const row &r : rows)
    EXPECT_EQ(lines_of(trel_answer_question(r.question, r.button)), r.expected)
        << static_cast<int>(r.question) << " " << r.button;
}

} // namespace
