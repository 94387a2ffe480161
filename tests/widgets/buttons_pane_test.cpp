// The button bars as panes: each state image painted into the button's
// bitmap, clicks reaching the command path, the server's button records and
// the session's moments, probed by pixels and by the lines sent.
#include "session/command_sink.h"
#include "session/record_router.h"
#include "widgets/button_controller.h"
#include "widgets/font.h"

#include "button_test_util.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The command path's side: what was sent and with which echo flag.
class recording_sink : public trel_command_sink {
public:
  // Every line is stored with its echo flag before the optional hook runs, so a hook that changes
  // the controller still finds the line already counted in sent.
  void process_command(const char *line, bool echo) override {
    sent.emplace_back(line, echo);
    if (on_command)
      on_command(line);
  }
  // Each entry pairs the command text with its echo flag; the tests compare against pairs such as
  // ("score", true) from hint buttons and ("f01", false) from function keys.
  std::vector<std::pair<std::string, bool>> sent;
  // Optional hook run from inside process_command, used to act on the controller while a click is
  // still being delivered; when empty, nothing extra happens.
  std::function<void(const char *)> on_command;
};

const trel_colour BLUE_LABEL{255, 255, 0};

// Builds a frame, two fonts and a controller wired to the recording sink and the router, then
// places the three bars at fixed rectangles; the pixel positions expected by the tests all derive
// from these rectangles.
class ButtonsPaneTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The theme is set before the controller exists so buttons are built with the colours slot()
    // reads; TearDown sets it again because some tests switch the theme globally.
    trel_set_current_button_theme(1);
    frame = new wxFrame(nullptr, wxID_ANY, "buttons");
    frame->SetClientSize(800, 600);
    label_font = std::make_unique<trel_font>(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL,
                                             wxFONTWEIGHT_NORMAL);
    small_font = std::make_unique<trel_font>(6, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL,
                                             wxFONTWEIGHT_NORMAL);
    // The controller sends clicks to the recording sink, and the fonts are applied right away so
    // labels are measured with them from the first record on.
    controller = std::make_unique<trel_button_controller>(frame, sink);
    controller->apply_button_fonts(label_font.get(), small_font.get());
    // Records which window is handed back after a press, so a test can check that it was the
    // pressed button.
    controller->set_focus_handler([this](wxWindow *w) {
      focus_returns.push_back(w);
      return true;
    });
    // Records fed to the router reach the bars only through the receivers registered here.
    controller->register_receivers(router);
    // Pad at x 700, y 0; hint column from y 140; function keys along the bottom from (0, 554). For
    // example, function key 1 is expected at (3, 557), three pixels inside its bar.
    controller->direction_pad().set_position(700, 0, 97, 130);
    controller->hint_bar().set_position(700, 140, 97, 440);
    controller->fkey_bar().set_position(0, 554, 358, 46);
  }
  void TearDown() override {
    // The controller is released while the frame still exists, since its bars were built on that
    // frame.
    controller.reset();
    frame->Destroy();
    trel_set_current_button_theme(1);
  }

  // Routes one server record as the client would; as the tests use it, "b3" addresses hint button
  // 3, "bf1" function key 1, and "dirs" the direction pad.
  void record(const char *tag, const std::string &data) {
    int number = 0;
    trel_tag t = classify_tag(tag, &number);
    // The explicit length carries embedded newlines, so "Look\nlook" arrives as a label line and a
    // command line.
    router.route(t, number, data.c_str(), static_cast<int>(data.size()));
  }
  // Interior colour of a button as painted now.
  static trel_colour fill_of(trel_image_button *b) { return colour_at(b->render(), 4, 4); }
  // A full enter, press, release and leave sequence, so the button is left unhovered after the
  // click.
  static void click(trel_image_button *b) {
    b->handle_mouse(trel_mouse_kind::enter);
    b->handle_mouse(trel_mouse_kind::left_down);
    b->handle_mouse(trel_mouse_kind::left_up);
    b->handle_mouse(trel_mouse_kind::leave);
  }
  // Pad buttons are indexed from 0 to TREL_DIRECTION_BUTTONS - 1; hint buttons are numbered 1 to
  // 12.
  trel_command_button *pad(int index) { return controller->direction_pad().button(index); }
  trel_command_button *hint(int number) { return controller->hint_bar().button(number); }
  // Theme colour slot n; in these tests slot 3 is the lit fill, 6 the hover fill, 9 the unlit
  // fill, 15 the pressed fill and 24 the disabled fill.
  const trel_colour &slot(int n) { return trel_current_button_theme().slot[n]; }

  wxFrame *frame = nullptr;
  std::unique_ptr<trel_font> label_font;
  std::unique_ptr<trel_font> small_font;
  recording_sink sink;
  trel_record_router router;
  std::unique_ptr<trel_button_controller> controller;
  std::vector<wxWindow *> focus_returns;
};

// Each state is probed at (4, 4) inside the button and at the left edge, where the outline or
// bevel is painted.
TEST_F(ButtonsPaneTest, EachStateShowsItsImage) {
  trel_command_button *b = hint(1);
  record("b1", "Look\nlook");
  // A 60 by 26 geometry makes (0, 13) the left edge at half height, the point sampled for outlines
  // and bevels below.
  b->set_geometry(0, 0, 60, 26);
  EXPECT_TRUE(same_colour(fill_of(b), slot(3)));
  EXPECT_GT(count_colour(b->render(), BLUE_LABEL, 60), 5) << "the yellow label";

  b->handle_mouse(trel_mouse_kind::enter);
  EXPECT_TRUE(same_colour(fill_of(b), slot(6))) << "hover";
  EXPECT_TRUE(same_colour(colour_at(b->render(), 0, 13), slot(5))) << "hover outline";

  // Pressing while hovered changes both the fill and the outline colour.
  b->handle_mouse(trel_mouse_kind::left_down);
  EXPECT_EQ(b->get_state(), TREL_BUTTON_PRESSED);
  EXPECT_TRUE(same_colour(fill_of(b), slot(15))) << "pressed";
  EXPECT_TRUE(same_colour(colour_at(b->render(), 0, 13), slot(14))) << "pressed hover outline";

  // Leaving while the button is pressed releases it without a click, so the lit fill and raised
  // bevel return.
  b->handle_mouse(trel_mouse_kind::leave);
  EXPECT_TRUE(same_colour(fill_of(b), slot(3))) << "leaving releases";
  EXPECT_TRUE(same_colour(colour_at(b->render(), 1, 13), {48, 48, 168})) << "raised bevel";

  b->set_lit(false);
  EXPECT_TRUE(same_colour(fill_of(b), slot(9))) << "unlit";

  // Disabled takes over from unlit: the fill becomes slot 24 and the label is drawn in slot 25.
  b->set_enabled(false);
  EXPECT_TRUE(same_colour(fill_of(b), slot(24))) << "disabled";
  EXPECT_GT(count_colour(b->render(), slot(25), 30), 5) << "the grey label";
}

// A press and release without enter or leave still sends exactly one line, echoed, and hands focus
// back once.
TEST_F(ButtonsPaneTest, PressFiresOnceAndDisabledButtonsSendNothing) {
  record("b2", "Score\nscore");
  trel_command_button *b = hint(2);
  b->handle_mouse(trel_mouse_kind::left_down);
  b->handle_mouse(trel_mouse_kind::left_up);
  ASSERT_EQ(sink.sent.size(), 1u);
  EXPECT_EQ(sink.sent[0], std::make_pair(std::string("score"), true));
  ASSERT_EQ(focus_returns.size(), 1u);
  EXPECT_EQ(focus_returns[0], b);

  // A full click on a disabled button leaves the count at one.
  b->set_enabled(false);
  click(b);
  EXPECT_EQ(sink.sent.size(), 1u);
}

// After hiding and showing again, the button no longer draws the hover it had before it was
// hidden.
TEST_F(ButtonsPaneTest, HidingAHoveredButtonForgetsTheHover) {
  record("b1", "Look\nlook");
  trel_command_button *b = hint(1);
  b->handle_mouse(trel_mouse_kind::enter);
  ASSERT_TRUE(same_colour(fill_of(b), slot(6)));
  b->Show(false);
  b->Show(true);
  EXPECT_TRUE(same_colour(fill_of(b), slot(3)));
}

// The flash border starts black and turns white after one 200 ms tick; after 16 ticks in all (3200
// ms) the button has left the animation list and the bevel is drawn again.
TEST_F(ButtonsPaneTest, FlashDrawsAnAlternatingBorder) {
  record("b1", "Look\nlook");
  trel_command_button *b = hint(1);
  controller->flash_hint_buttons();
  EXPECT_TRUE(same_colour(colour_at(b->render(), 0, 13), {0, 0, 0}));
  trel_embedded_window::animation_tick(200);
  EXPECT_TRUE(same_colour(colour_at(b->render(), 0, 13), {255, 255, 255}));
  for (int i = 0; i < 15; i++)
    trel_embedded_window::animation_tick(200);
  EXPECT_FALSE(trel_embedded_window::in_animation_list(b));
  EXPECT_TRUE(same_colour(colour_at(b->render(), 0, 13), {48, 48, 168})) << "bevel again";
}

TEST_F(ButtonsPaneTest, DirsLightsAndEnablesThePad) {
  // At creation the pad is disabled.
  EXPECT_EQ(pad(1)->get_state(), TREL_BUTTON_DISABLED);
  // A click while disabled must send nothing.
  click(pad(1));
  EXPECT_TRUE(sink.sent.empty());

  record("dirs", "on AF"); // north and east
  // Pad indices used below: 1 north, 5 east, 7 south, 4 out, 9 up.
  const int north = 1, east = 5, south = 7, out = 4, up = 9;
  for (int i = 0; i < TREL_DIRECTION_BUTTONS; i++)
    EXPECT_EQ(pad(i)->get_state(), TREL_BUTTON_NORMAL) << i;
  EXPECT_TRUE(same_colour(fill_of(pad(north)), slot(3)));
  EXPECT_TRUE(same_colour(fill_of(pad(east)), slot(3)));
  EXPECT_TRUE(same_colour(fill_of(pad(out)), slot(3))) << "Out stays lit";
  EXPECT_TRUE(same_colour(fill_of(pad(south)), slot(9)));
  EXPECT_TRUE(same_colour(fill_of(pad(up)), slot(9)));
  // North sits at (733, 33) inside the pad placed at (700, 0); up is 48 by 31.
  EXPECT_EQ(pad(north)->GetPosition(), wxPoint(733, 33));
  EXPECT_EQ(pad(up)->GetSize(), wxSize(48, 31));

  click(pad(north));
  ASSERT_EQ(sink.sent.size(), 1u);
  EXPECT_EQ(sink.sent[0], std::make_pair(std::string("north"), true));

  // "off" disables the pad but keeps the lit exits from the last "on" record.
  record("dirs", "off");
  EXPECT_EQ(pad(north)->get_state(), TREL_BUTTON_DISABLED);
  EXPECT_TRUE(pad(north)->is_lit()) << "off alone keeps the exits";
  click(pad(north));
  EXPECT_EQ(sink.sent.size(), 1u);

  record("dirs", "sideways BC"); // a bad word still lights: 34 is northeast and southwest
  EXPECT_EQ(pad(north)->get_state(), TREL_BUTTON_DISABLED);
  EXPECT_FALSE(pad(north)->is_lit());
  EXPECT_TRUE(pad(2)->is_lit());
  EXPECT_TRUE(pad(6)->is_lit());
}

// Hint buttons stack from y 156 with a 33-pixel step (26 high plus 7); a run of missing numbers
// adds 16 pixels instead of a step per number, so button 7 lands at 255 + 33 + 16 = 304.
TEST_F(ButtonsPaneTest, HintRecordsFillTheColumnWithGaps) {
  for (int n : {1, 2, 3, 4, 7, 8, 9})
    record(("b" + std::to_string(n)).c_str(),
           "Hint " + std::to_string(n) + "\ncommand " + std::to_string(n));
  // Zero marks a button that must be hidden.
  int want_y[] = {156, 189, 222, 255, 0, 0, 304, 337, 370, 0, 0, 0};
  for (int n = 1; n <= 12; n++) {
    EXPECT_EQ(hint(n)->IsShown(), want_y[n - 1] != 0) << n;
    if (want_y[n - 1]) {
      EXPECT_EQ(hint(n)->GetPosition(), wxPoint(700, want_y[n - 1])) << n;
    }
  }
  EXPECT_EQ(hint(3)->GetSize(), wxSize(97, 26));
  EXPECT_EQ(hint(3)->get_label(), "Hint 3");
  click(hint(7));
  ASSERT_EQ(sink.sent.size(), 1u);
  EXPECT_EQ(sink.sent[0].first, "command 7");

  record("b3", "Hint 3"); // no command: cleared
  EXPECT_FALSE(hint(3)->IsShown());
  // With 3 gone, button 4 moves to 189 + 33 + 16 = 238.
  EXPECT_EQ(hint(4)->GetPosition(), wxPoint(700, 238));
  // Number 13 is beyond the twelve buttons; the test only needs it to leave the column intact for
  // the clear that follows.
  record("b13", "Bogus\nbogus");
  record("bclear", "");
  for (int n = 1; n <= 12; n++)
    EXPECT_FALSE(hint(n)->IsShown()) << n;
}

// Inside a batch no record is applied; at end_batch only the last "dirs" record counts, and a
// button added and removed within the batch leaves the layout untouched.
TEST_F(ButtonsPaneTest, ABatchOfRecordsShowsItsLastDirectionsAndOneLayout) {
  for (int n : {1, 2, 4})
    record(("b" + std::to_string(n)).c_str(), "Hint\ncommand");
  const wxPoint fourth = hint(4)->GetPosition();
  router.begin_batch();
  record("dirs", "on AF");
  record("dirs", "off");
  record("dirs", "on BC");
  record("b3", "Kill\nkill");
  EXPECT_EQ(pad(1)->get_state(), TREL_BUTTON_DISABLED) << "nothing applied inside the batch";
  record("b3", "");
  // Only "on BC" takes effect: the pad is enabled, north is unlit, and pad 2 is lit.
  router.end_batch();
  for (int i = 0; i < TREL_DIRECTION_BUTTONS; i++)
    EXPECT_EQ(pad(i)->get_state(), TREL_BUTTON_NORMAL) << i;
  EXPECT_FALSE(pad(1)->is_lit()) << "the exits of the last record";
  EXPECT_TRUE(pad(2)->is_lit());
  EXPECT_FALSE(hint(3)->IsShown());
  EXPECT_EQ(hint(4)->GetPosition(), fourth) << "a button that came and went moves nothing";

  // A batch that only adds button 3 opens the gap again, so button 4 moves.
  router.begin_batch();
  record("b3", "Kill\nkill");
  router.end_batch();
  EXPECT_TRUE(hint(3)->IsShown());
  EXPECT_NE(hint(4)->GetPosition(), fourth);
}

TEST_F(ButtonsPaneTest, HiddenColumnStaysHiddenUntilShown) {
  // A record arriving while the column is hidden must not show its button; showing the column
  // brings it out.
  controller->hint_bar().set_shown(false);
  record("b1", "Look\nlook");
  EXPECT_FALSE(hint(1)->IsShown());
  controller->hint_bar().set_shown(true);
  EXPECT_TRUE(hint(1)->IsShown());
}

TEST_F(ButtonsPaneTest, DisconnectLeavesConnectAndQuitThatWork) {
  record("b1", "Look\nlook");
  record("b5", "Kill\nkill rat");
  record("dirs", "on AF");
  // Ending the connection disables the pad and leaves only hint 1 as "Connect" and hint 12 as
  // "Quit", both lit.
  controller->connection_ended();
  EXPECT_EQ(pad(1)->get_state(), TREL_BUTTON_DISABLED);
  for (int n = 1; n <= 12; n++)
    EXPECT_EQ(hint(n)->IsShown(), n == 1 || n == 12) << n;
  EXPECT_EQ(hint(1)->get_label(), "Connect");
  EXPECT_EQ(hint(12)->get_label(), "Quit");
  EXPECT_TRUE(same_colour(fill_of(hint(1)), slot(3))) << "lit";

  // Connecting clears the hint buttons, the one being clicked included,
  // while the command path is still reading its line.
  sink.on_command = [this](const char *line) {
    // Runs during the click's own command, so the clicked button is hidden while its press is
    // still being delivered; the click must still send its one line.
    controller->connect_started();
    EXPECT_STREQ(line, "connect");
  };
  click(hint(1));
  ASSERT_EQ(sink.sent.size(), 1u);
  EXPECT_EQ(sink.sent[0], std::make_pair(std::string("connect"), true));
  for (int n = 1; n <= 12; n++)
    EXPECT_FALSE(hint(n)->IsShown()) << n;

  // The hook is removed so the next connection_ended and the Quit click run without it.
  sink.on_command = nullptr;
  controller->connection_ended();
  click(hint(12));
  ASSERT_EQ(sink.sent.size(), 2u);
  EXPECT_EQ(sink.sent[1].first, "quit");
}

TEST_F(ButtonsPaneTest, FunctionKeysShowTheirTextsWhileLoggedIn) {
  trel_fkey_button *f1 = controller->fkey_bar().button(1);
  trel_fkey_button *f2 = controller->fkey_bar().button(2);
  // Function keys are 41 pixels square with a 44-pixel step from x 3, so key 8 sits at 3 + 7 * 44
  // = 311.
  EXPECT_EQ(f1->GetPosition(), wxPoint(3, 557));
  EXPECT_EQ(f1->GetSize(), wxSize(41, 41));
  EXPECT_EQ(controller->fkey_bar().button(8)->GetPosition(), wxPoint(3 + 7 * 44, 557));

  record("bf1", "Look");
  // Leading empty lines are skipped and only the first text line is kept; "ignored" is dropped, as
  // get_text shows below.
  record("bf2", "\n\nChat hello everyone\nignored");
  EXPECT_TRUE(same_colour(fill_of(f1), slot(24))) << "texts hidden before the login";
  click(f1);
  EXPECT_TRUE(sink.sent.empty()) << "not logged in";

  // Login shows the stored texts and enables the keys.
  controller->character_logged_in();
  EXPECT_TRUE(same_colour(fill_of(f1), slot(3)));
  EXPECT_GT(count_colour(f1->render(), BLUE_LABEL, 60), 5) << "the text";
  EXPECT_EQ(f2->get_text(), "Chat hello everyone");
  EXPECT_FALSE(f2->get_lines().line2.empty()) << "a long text takes two lines";
  click(f1);
  ASSERT_EQ(sink.sent.size(), 1u);
  // Function keys send "f" plus a two-digit number without echo, unlike hint buttons.
  EXPECT_EQ(sink.sent[0], std::make_pair(std::string("f01"), false));

  record("bf1", "");
  EXPECT_TRUE(same_colour(fill_of(f1), slot(24))) << "cleared";
  // Numbers 9 and 13 have no key among the eight; the test only needs these records not to disturb
  // the bar.
  record("bf9", "No key");
  record("bf13", "No key");

  controller->connection_ended();
  EXPECT_TRUE(same_colour(fill_of(f2), slot(24))) << "texts hide when the connection ends";
  click(f2);
  EXPECT_EQ(sink.sent.size(), 1u);
}

TEST_F(ButtonsPaneTest, ThemeSwitchRedrawsEveryButton) {
  record("dirs", "on AB");
  record("b1", "Look\nlook");
  controller->character_logged_in();
  record("bf1", "Look");
  struct row {
    int index;
    trel_colour lit_fill;
  } rows[] = {{2, {80, 0, 0}}, {60, {0, 80, 0}}, {90, {80, 80, 80}}, {1, {0, 0, 80}}};
  for (const row &r : rows) {
    controller->apply_theme(r.index);
    EXPECT_TRUE(same_colour(fill_of(pad(1)), r.lit_fill)) << r.index;
    EXPECT_TRUE(same_colour(fill_of(hint(1)), r.lit_fill)) << r.index;
    EXPECT_TRUE(same_colour(fill_of(controller->fkey_bar().button(1)), r.lit_fill)) << r.index;
  }
}

} // namespace

namespace {

TEST_F(ButtonsPaneTest, KeysRecordedWhileLoggedInShowTheirTextsAtOnce) {
  bool session_logged_in = false;
  // The controller asks this query when a record arrives, so the bf2 record after the login flag
  // is set shows the text f1 got earlier.
  controller->set_logged_in_query([&] { return session_logged_in; });
  trel_fkey_button *f1 = controller->fkey_bar().button(1);
  record("bf1", "Look");
  EXPECT_FALSE(f1->text_shown());
  session_logged_in = true;
  record("bf2", "Score");
  EXPECT_TRUE(f1->text_shown());
  EXPECT_TRUE(same_colour(fill_of(f1), slot(3)));
  click(f1);
  ASSERT_EQ(sink.sent.size(), 1u);
  EXPECT_EQ(sink.sent[0].first, "f01");
  session_logged_in = false; // a logoff: the keys stay quiet
  click(f1);
  EXPECT_EQ(sink.sent.size(), 1u);
  // A theme switch reaches the buttons through apply_settings.
  trel_set_current_button_theme(2);
  controller->apply_settings();
  EXPECT_FALSE(f1->text_shown());
  EXPECT_TRUE(same_colour(fill_of(f1), {32, 0, 0})) << "Red, no text";
}

} // namespace
