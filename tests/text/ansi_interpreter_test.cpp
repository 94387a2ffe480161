// The ANSI interpreter: escape sequences to colour runs, sequences split
// across calls, malformed and over-long input, the reset code, the render
// list, suspending, rebuilding, clearing, palettes and the debug messages.
#include <gtest/gtest.h>

#include <algorithm>

#include <random>
#include <string>
#include <vector>

#include "support/debug_log.h"
#include "text/ansi_interpreter.h"
#include "text/text_test_support.h"

namespace {

#define ESC "\x1b"

// Records what the interpreter asks of its pane: visible_lines is the height it reports, which the
// reset code reads, and the two counters show how often scrolling to the end and repainting were
// requested.
class stub_pane : public trel_ansi_display_client {
public:
  int get_visible_line_count() override { return visible_lines; }
  void scroll_to_end() override { scrolls_to_end++; }
  void request_repaint() override { repaints++; }
  int visible_lines = 20;
  int scrolls_to_end = 0;
  int repaints = 0;
};

class ansi_interpreter_test : public ::testing::Test {
protected:
  // The store and the interpreter get the same limits, so both records trim to the same line and
  // byte counts. The store must be declared before ansi, because members are built in declaration
  // order and ansi is handed the store.
  explicit ansi_interpreter_test(trel_text_limits limits = trel_text_limits())
      : store(limits), ansi(store, limits) {
    // Each character is one pixel wide in a pane 100000 pixels wide, so no text here wraps unless
    // a test narrows the pane.
    set_monospace(store, 1, 100000);
    // The client must be set before any reset or resume, since both ask the pane for its height or
    // for scrolling and repainting.
    ansi.set_client(&pane);
  }
  // trel_select_palette is a free function, not part of this fixture's objects, so palette 0 is
  // restored after every test; otherwise a test that switched palettes would change the RGB values
  // later tests expect.
  void TearDown() override { trel_select_palette(0); }

  // The length is passed explicitly, so callers can hand over any slice of the input, including a
  // piece that ends in the middle of a sequence.
  void feed(const std::string &bytes) { ansi.process_ansi_text(bytes.data(), int(bytes.size())); }
  // Reads the store's side, formatted by describe() as [rrggbb "text"]; render_runs below reads
  // the interpreter's own record of the same text.
  std::string runs() const { return describe(store_colour_runs(store)); }
  // Formats each run of the flushed render list as [rrggbb aN cX "text"]. The colour code is
  // printed in hex, which is why the expected strings show c37 for white and c31 for red.
  std::string render_runs() {
    std::string out;
    ansi.flushed_render_list().for_each_run([&](const trel_render_run &run) {
      // 64 bytes leave room for six hex digits plus the longest int attribute and hex code
      // snprintf can print.
      char head[64];
      snprintf(head, sizeof head, "[%02x%02x%02x a%d c%x \"", unsigned(run.red),
               unsigned(run.green), unsigned(run.blue), run.attribute, unsigned(run.color_code));
      // The run's text is copied by its length, so it does not need a terminator.
      out += head + std::string(run.text, size_t(run.length)) + "\"]";
    });
    return out;
  }

  trel_textctrl_store store;
  trel_ansi_interpreter ansi;
  stub_pane pane;
};

// One row of the table: a name printed when the row fails, the bytes fed in a single call, and the
// store's expected colour runs.
struct sequence_case {
  const char *name;
  std::string input;
  std::string expected; // as describe() writes the store's colour runs
};

TEST_F(ansi_interpreter_test, escape_sequences_become_colour_runs) {
  // White (a0a0a0) is the starting colour. Bright, dim and normal are attributes applied to
  // whatever colour code is current, so 1m before or after 33m gives the same ffff55. A semicolon
  // stops the parse, so "31mx" is shown as text.
  const sequence_case cases[] = {
      {"a colour and a reset", ESC "[31mred" ESC "[0m after",
       "[aa0000 \"red\"][a0a0a0 \" after\"]"},
      {"a sequence with no digits is a reset", ESC "[31mred" ESC "[m after",
       "[aa0000 \"red\"][a0a0a0 \" after\"]"},
      {"bright, then a colour", ESC "[1m" ESC "[33mgold", "[ffff55 \"gold\"]"},
      {"a colour, then bright", ESC "[33m" ESC "[1mgold", "[ffff55 \"gold\"]"},
      {"attributes replace each other", ESC "[1m" ESC "[2mdim", "[606060 \"dim\"]"},
      {"blink is drawn like normal", ESC "[32m" ESC "[5mgreen", "[00aa00 \"green\"]"},
      {"22 is normal intensity", ESC "[1m" ESC "[34m" ESC "[22mblue", "[0000cc \"blue\"]"},
      {"leading zeros count for nothing", ESC "[01mX" ESC "[1m" ESC "[022mY",
       "[ffffff \"X\"][a0a0a0 \"Y\"]"},
      {"a reset keeps nothing of bright", ESC "[1m" ESC "[31mA" ESC "[0mB" ESC "[31mC",
       "[ff5555 \"A\"][a0a0a0 \"B\"][aa0000 \"C\"]"},
      {"a semicolon ends the sequence unapplied", ESC "[1;31mx", "[a0a0a0 \"31mx\"]"},
      {"black and background colours change nothing", ESC "[30mA" ESC "[41mB" ESC "[4mC",
       "[a0a0a0 \"ABC\"]"},
      {"an escape after an escape is an unknown code", ESC ESC "[31mX", "[a0a0a0 \"[31mX\"]"},
      {"an escape inside a sequence ends it", ESC "[3" ESC "[31mX", "[a0a0a0 \"[31mX\"]"},
      {"an unknown single-character code is dropped", ESC "xY", "[a0a0a0 \"Y\"]"},
      {"an over-long sequence is consumed and ignored",
       ESC "[" + std::string(40, '9') + "mZ" ESC "[32mG", "[a0a0a0 \"Z\"][00aa00 \"G\"]"},
      {"many zeros are not over-long", ESC "[" + std::string(100, '0') + "31mR", "[aa0000 \"R\"]"},
      {"carriage returns and control bytes are dropped",
       "a\rb\x01\x02\x7f"
       "c",
       "[a0a0a0 \"abc\"]"},
      {"bytes from 28 up are shown",
       "A\x1c"
       "B",
       "[a0a0a0 \"A\x1c"
       "B\"]"},
      {"a high byte is one dot", "caf\xe9!", "[a0a0a0 \"caf.!\"]"},
      {"a TAB reaches the store, which expands it", "a\tb", "[a0a0a0 \"a       b\"]"},
      {"line feeds end lines", ESC "[36mone\ntwo\n", "[0080aa \"one\ntwo\n\"]"},
  };
  for (const sequence_case &c : cases) {
    // Both are cleared so every row starts empty, white and normal; the colour or attribute one
    // row sets cannot carry into the next.
    store.clear_text();
    ansi.clear_display();
    feed(c.input);
    EXPECT_EQ(c.expected, runs()) << c.name;
  }
}

TEST_F(ansi_interpreter_test, each_colour_code_takes_its_slot_in_all_three_forms) {
  // The expected RGB for each code 31 to 37 after 2m (dim), 22m (normal) and 1m (bright).
  struct colour_case {
    int parameter;
    uint32_t dim, normal, bright;
  };
  const colour_case cases[] = {
      {31, 0x550000, 0xaa0000, 0xff5555}, {32, 0x005500, 0x00aa00, 0x55ff55},
      {33, 0x774000, 0xaa8800, 0xffff55}, {34, 0x000088, 0x0000cc, 0x5050ff},
      {35, 0x550088, 0xaa00cc, 0xff40ff}, {36, 0x008060, 0x0080aa, 0x40ffff},
      {37, 0x606060, 0xa0a0a0, 0xffffff},
  };
  for (const colour_case &c : cases) {
    std::string code = ESC "[" + std::to_string(c.parameter) + "m";
    // Nothing is cleared between forms. Each feed sends an attribute and then the colour, so it
    // overwrites whatever the previous pass set.
    for (int form = 0; form < 3; form++) {
      const char *attribute = form == 0 ? ESC "[2m" : form == 1 ? ESC "[22m" : ESC "[1m";
      uint32_t expected = form == 0 ? c.dim : form == 1 ? c.normal : c.bright;
      feed(attribute + code + "x");
      EXPECT_EQ(expected, ansi.get_current_rgb()) << c.parameter << " form " << form;
      // The interpreter's current colour and the store's foreground must agree after every
      // sequence.
      EXPECT_EQ(expected, trel_colour_to_rgb(store.get_foreground())) << c.parameter;
    }
  }
}

// The parser must keep a partly read sequence between calls: the same input, whole or in pieces of
// 1, 2, 3 or 7 bytes, must give identical store runs, render runs and lines.
TEST_F(ansi_interpreter_test, sequences_split_anywhere_give_the_same_result) {
  const std::string input = ESC "[1m" ESC "[31mBright red\n" ESC "[0mplain " ESC "[36mcyan\t"
                                "tab\r\n" ESC "[2m" ESC "[35mdim purple \xe9" ESC "[022m" ESC
                                "[1;32mafter" ESC "[7mreverse\n";
  feed(input);
  const std::string whole_runs = runs();
  const std::string whole_render = render_runs();
  const std::vector<std::string> whole_lines = store_lines(store);

  for (size_t step : {size_t(1), size_t(2), size_t(3), size_t(7)}) {
    store.clear_text();
    ansi.clear_display();
    // substr clamps at the end, so the last piece may be shorter than step.
    for (size_t at = 0; at < input.size(); at += step)
      feed(input.substr(at, step));
    EXPECT_EQ(whole_runs, runs()) << "pieces of " << step;
    EXPECT_EQ(whole_render, render_runs()) << "pieces of " << step;
    EXPECT_EQ(whole_lines, store_lines(store)) << "pieces of " << step;
  }
  // The classic split: the sequence's digits in one call, its end in the next.
  store.clear_text();
  ansi.clear_display();
  feed(ESC "[3");
  feed("1mred");
  EXPECT_EQ("[aa0000 \"red\"]", runs());
}

// Sequences with no text between them, such as 31m, 0m, 1m and 31m in a row, add no empty runs;
// only the state in force when text arrives is recorded. Text in one colour continues the same run
// across line feeds.
TEST_F(ansi_interpreter_test, the_render_list_keeps_one_run_per_colour_state) {
  feed("plain " ESC "[31mred\n" ESC "[31m" ESC "[0m" ESC "[1m" ESC "[31mbright red\nmore");
  EXPECT_EQ("[a0a0a0 a0 c37 \"plain \"][aa0000 a0 c31 \"red\n\"][ff5555 a4 c31 \"bright "
            "red\nmore\"]",
            render_runs());
  // Long text of one colour is still one run.
  ansi.clear_display();
  // A hundred lines in one colour stay a single run, because line feeds do not end runs.
  for (int i = 0; i < 100; i++)
    feed("the same colour all along\n");
  EXPECT_EQ(1, ansi.flushed_render_list().run_count());
}

TEST_F(ansi_interpreter_test, client_messages_bypass_the_interpreter) {
  // process_ansi_code and add_text bypass the byte parser. Code 1 followed by code 0x33 gives
  // bright yellow, and the escape bytes and carriage return passed to add_text stay in the store
  // as text.
  ansi.process_ansi_code(1);
  ansi.process_ansi_code(0x33);
  ansi.add_text("You say " ESC "[31m\r\n");
  ansi.process_ansi_code(0);
  ansi.add_text(nullptr);
  EXPECT_EQ("[ffff55 \"You say " ESC "[31m\r\n\"]", runs());
  // Only process_ansi_text with at least one byte sets the received flag; an empty feed leaves it
  // at 0.
  EXPECT_EQ(0, ansi.get_text_received()); // only server text sets the flag
  feed("");
  EXPECT_EQ(0, ansi.get_text_received());
  feed("x");
  EXPECT_EQ(1, ansi.get_text_received());
  ansi.clear_text_received();
  EXPECT_EQ(0, ansi.get_text_received());
}

// The reset code adds two pages of line ends plus one. With 20 visible lines that is 2 * 20 + 1 =
// 41, and colour and attribute return to white and normal.
TEST_F(ansi_interpreter_test, the_reset_code_adds_two_pages_of_empty_lines_in_white) {
  pane.visible_lines = 20;
  // Bright red is set first, so the check can see that the reset restores white and the normal
  // attribute.
  feed("x\n" ESC "[1m" ESC "[31m");
  int before = store.get_current_line();
  feed(ESC "c");
  EXPECT_EQ(before + 41, store.get_current_line());
  EXPECT_EQ(TREL_ATTRIBUTE_NORMAL, ansi.get_attribute());
  EXPECT_EQ(TREL_COLOR_WHITE, ansi.get_color_code());
  EXPECT_EQ(0xa0a0a0u, trel_colour_to_rgb(store.get_foreground()));

  // A pane that claims an absurd height cannot make the reset run away.
  pane.visible_lines = 1 << 30;
  before = store.get_current_line();
  feed(ESC "c");
  EXPECT_EQ(before + 2 * TREL_ANSI_MAX_RESET_LINES + 1, store.get_current_line());
}

// Reverse video (7m) sets the store background to 64,64,64. A colour code alone (32m) leaves it
// dark; only the reset 0m brings back black.
TEST_F(ansi_interpreter_test, reverse_video_darkens_the_whole_pane_until_the_next_change) {
  feed("a" ESC "[7mb");
  EXPECT_EQ((trel_text_colour{64, 64, 64}), store.get_background());
  feed(ESC "[32mc");
  EXPECT_EQ((trel_text_colour{64, 64, 64}), store.get_background());
  feed(ESC "[0md");
  EXPECT_EQ((trel_text_colour{0, 0, 0}), store.get_background());
}

// While updates are suspended, fed text reaches only the render list and the store keeps its old
// lines. Resume returns 1, rebuilds the store from the list, and asks for exactly one scroll and
// one repaint.
TEST_F(ansi_interpreter_test, suspended_text_waits_in_the_render_list_until_resumed) {
  feed("before\n");
  // The counters are zeroed so that only resume's requests are counted.
  pane.scrolls_to_end = pane.repaints = 0;
  ansi.suspend_updates();
  feed(ESC "[32mduring\n" ESC "[1mbright");
  EXPECT_EQ((std::vector<std::string>{"before", ""}), store_lines(store));

  EXPECT_EQ(1, ansi.resume_updates());
  EXPECT_EQ("[a0a0a0 \"before\n\"][00aa00 \"during\n\"][55ff55 \"bright\"]", runs());
  EXPECT_EQ(1, pane.scrolls_to_end);
  EXPECT_EQ(1, pane.repaints);
  EXPECT_EQ(0, ansi.get_updates_suspended());
}

TEST_F(ansi_interpreter_test, a_colour_chosen_while_suspended_applies_after_resuming) {
  feed("white ");
  ansi.suspend_updates();
  // A sequence with no text after it still changes the current colour while suspended, so text fed
  // after resuming is red.
  feed(ESC "[31m"); // no text yet in the new colour
  ansi.resume_updates();
  feed("red");
  EXPECT_EQ("[a0a0a0 \"white \"][aa0000 \"red\"]", runs());
}

// Resuming when nothing is suspended returns 0, leaves the store and pane alone, and logs the
// error at level 1.
TEST_F(ansi_interpreter_test, resuming_without_suspending_changes_nothing) {
  text_log_capture log(1);
  feed("text");
  pane.scrolls_to_end = pane.repaints = 0;
  EXPECT_EQ(0, ansi.resume_updates());
  EXPECT_EQ("[a0a0a0 \"text\"]", runs());
  EXPECT_EQ(0, pane.scrolls_to_end);
  EXPECT_EQ(0, pane.repaints);
  EXPECT_EQ("Error in trel_ansi_display::resume_updates(), updates were not suspended?\n",
            log.text());
}

// clear_display empties the render list and the store together and returns to white.
TEST_F(ansi_interpreter_test, clearing_empties_both_records_and_returns_to_white) {
  feed(ESC "[1m" ESC "[31mred\nmore");
  ansi.clear_display();
  EXPECT_EQ(0, ansi.flushed_render_list().run_count());
  EXPECT_EQ(0, ansi.render_list().text_bytes());
  EXPECT_EQ((std::vector<std::string>{""}), store_lines(store));
  // The store drops the line feed that arrives before any text, while the render list keeps it,
  // which is why the two views differ here.
  feed("\nafter");
  EXPECT_EQ("[a0a0a0 \"after\"]", runs());
  EXPECT_EQ("[a0a0a0 a0 c37 \"\nafter\"]", render_runs());
}

// After switching to palette 1, code 31 gives cc0000 for new text only. force_color_reapply
// recomputes the current colour before more text arrives, and red text already in the store stays
// aa0000.
TEST_F(ansi_interpreter_test, palettes_colour_only_text_added_after_the_switch) {
  feed(ESC "[31mred\n");
  trel_select_palette(1);
  ansi.force_color_reapply();
  feed("new red\n");
  EXPECT_EQ("[aa0000 \"red\n\"][cc0000 \"new red\n\"]", runs());
  // A rebuild does not recolour either: the render list keeps its RGB values.
  ansi.suspend_updates();
  ansi.resume_updates();
  EXPECT_EQ("[aa0000 \"red\n\"][cc0000 \"new red\n\"]", runs());
}

TEST_F(ansi_interpreter_test, word_wrap_changes_rebuild_from_the_render_list) {
  // At a width of 6, "aaaa bbbb" breaks after the blank. set_word_wrap on the interpreter sets the
  // store's flag and rebuilds it from the render list as one line.
  set_monospace(store, 1, 6);
  feed("aaaa bbbb\n");
  EXPECT_EQ((std::vector<std::string>{"aaaa ", "bbbb", ""}), store_lines(store));
  ansi.set_word_wrap(0);
  EXPECT_EQ((std::vector<std::string>{"aaaa bbbb", ""}), store_lines(store));
  EXPECT_EQ(0, store.get_word_wrap());
}

TEST_F(ansi_interpreter_test, unknown_input_is_reported_at_level_two) {
  {
    text_log_capture log(2);
    // At level 2: 30m reports a bad value; the semicolon in 1;31m is reported as unhandled code
    // 59; ESC x as code 120. Twelve non-zero digits already count as over-long.
    feed(ESC "[30m" ESC "[1;31m" ESC "x" ESC "[" + std::string(12, '7') + "m");
    EXPECT_EQ("error in trel_ansi_display::process_ansi_code() - bad value '48'.\n"
              "process_ansi_code(2) - ignoring unhandled code 59.\n"
              "process_ansi_code(1) - got unhandled code 120.\n"
              "Warning in trel_ansi_display::process_ansi_text(), over-long control sequence "
              "ignored.\n",
              log.text());
  }
  {
    text_log_capture log(1);
    // The same input logs nothing at level 1, so these reports exist only at level 2.
    feed(ESC "[30m" ESC "[1;31m" ESC "x");
    EXPECT_EQ("", log.text());
  }
}

class limited_interpreter_test : public ansi_interpreter_test {
protected:
  // Five lines and 4000 bytes, used by both the store and the interpreter through the base
  // constructor.
  static trel_text_limits small() {
    trel_text_limits limits;
    limits.max_lines = 5;
    limits.max_bytes = 4000;
    return limits;
  }
  limited_interpreter_test() : ansi_interpreter_test(small()) {}
};

TEST_F(limited_interpreter_test, both_records_keep_only_the_newest_lines) {
  for (int i = 0; i < 20; i++)
    feed(ESC "[3" + std::to_string(1 + i % 7) + "mline " + std::to_string(i) + "\n");
  EXPECT_EQ((std::vector<std::string>{"line 16", "line 17", "line 18", "line 19", ""}),
            store_lines(store));
  EXPECT_EQ(5, ansi.render_list().line_count());
  // A rebuild from the render list shows the same lines in the same colours.
  std::string before = runs();
  ansi.suspend_updates();
  ansi.resume_updates();
  EXPECT_EQ(before, runs());
}

TEST_F(limited_interpreter_test, random_bytes_never_break_the_model) {
  // A fixed seed makes a failing round repeatable.
  std::mt19937 random(20240611);
  // Bytes biased towards the ones the parser cares about.
  const std::string interesting = "\x1b\x1b[[[0123456789mmm;c\n\n\r\t \xe9";
  for (int round = 0; round < 400; round++) {
    std::string bytes;
    int length = int(random() % 600);
    for (int k = 0; k < length; k++)
      bytes += random() % 3 ? interesting[random() % interesting.size()] : char(random() % 256);
    feed(bytes);
    switch (random() % 16) {
    case 0:
      ansi.suspend_updates();
      break;
    case 1:
      // Resume is called only while suspended, so the unsuspended error path is not triggered
      // here.
      if (ansi.get_updates_suspended())
        ansi.resume_updates();
      break;
    case 2:
      ansi.clear_display();
      break;
    case 3:
      // Widths run from -5 to 44, covering zero and negative panes.
      store.set_width(int(random() % 50) - 5);
      break;
    case 4:
      ansi.set_word_wrap(int(random() % 2));
      break;
    case 5:
      trel_select_palette(int(random() % 5));
      ansi.force_color_reapply();
      break;
    case 6:
      // Any int is passed as a code, including negative and huge values.
      ansi.process_ansi_code(int(random()));
      break;
    default:
      break;
    }
    // A narrower re-break may cut the kept text into more lines than the
    // line limit (the text of old lines is never dropped for that), but never
    // into more lines than it has bytes: the byte limit bounds both.
    ASSERT_LE(store.get_line_count(), std::max<int64_t>(5, store.get_text_bytes() + 1));
    ASSERT_LE(store.get_text_bytes(), 4000);
    ASSERT_LE(ansi.render_list().line_count(), 5);
    ASSERT_LE(ansi.render_list().text_bytes(), 4000);
  }
  // Whatever came before, a reset and a colour still work.
  if (ansi.get_updates_suspended())
    ansi.resume_updates();
  feed("\n" ESC "c" ESC "[0m" ESC "[32mok");
  std::vector<colour_run_text> after = store_colour_runs(store);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(0x00aa00u, after.back().rgb);
}

} // namespace
