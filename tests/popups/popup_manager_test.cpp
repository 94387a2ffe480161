// The popup manager under X: popups made from records, their bar and menu
// entries, opening and closing with the lines the server hears, diverted
// text landing in the popup's own pane, and geometry kept in the store.
#include "popups/popup_button.h"
#include "popups/popup_controller.h"
#include "popups/popup_geometry.h"
#include "popups/popup_window.h"

#include "config/config_store.h"
#include "support/debug_log_capture.h"
#include "session/command_sink.h"
#include "session/recording_session_host.h"
#include "text/textctrl_store.h"
#include "widgets/font.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/scrolbar.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records each command line and counts those sent with echo. When the line is "bye" it runs on_bye
// inside process_command, so a test can end the connection while the click that sent it is still
// being handled.
class recording_sink : public trel_command_sink {
public:
  void process_command(const char *line, bool echo) override {
    lines.push_back(line);
    echoes += echo ? 1 : 0;
    // A command that ends the connection (as "//disconnect" does).
    if (lines.back() == "bye" && on_bye)
      on_bye();
  }
  std::vector<std::string> lines;
  int echoes = 0;
  std::function<void()> on_bye;
};

// Logs added menu entries as "index:name" and check changes as the name followed by + or -, and
// counts menu resets.
class recording_menu : public trel_popup_menu_host {
public:
  void add_popup_menu_item(int index, const char *name) override {
    added.push_back(std::to_string(index) + ":" + name);
  }
  void reset_popup_menu() override { resets++; }
  void check_popup_menu_item(const char *name, bool on) override {
    checks.push_back(std::string(name) + (on ? "+" : "-"));
  }
  std::vector<std::string> added;
  std::vector<std::string> checks;
  int resets = 0;
};

// Walks the pane's stored lines from 0 through the current line. Only complete lines get a
// newline, so a partial last line keeps none. Lines with no text are skipped.
std::string pane_text(trel_ansi_display *pane) {
  std::string all;
  trel_textctrl_reader reader(pane->text_window().store());
  for (int i = 0; i <= reader.current_line(); i++) {
    trel_text_line line;
    if (reader.get_line(i, &line) && line.text) {
      all.append(line.text, line.length);
      if (line.complete)
        all += "\n";
    }
  }
  return all;
}

// A creation record, one field per line: name, title, "columns rows", and the command sent on
// open. The tests below add an optional fifth line of options.
const char WHO[] = "who\nWho is online\n80 20\nwho\n";

class popup_manager_test : public ::testing::Test {
protected:
  // The global config is reset first, so geometry remembered by an earlier test cannot move these
  // popups. The main pane is given to the output router before the controller is built around it.
  // The bar is placed visible at y 500, 600 wide and 46 high.
  void SetUp() override {
    trel_config().setup_default_config("");
    frame = new wxFrame(nullptr, wxID_ANY, "popup test", wxPoint(0, 0), wxSize(800, 600));
    frame->Show();
    font = std::make_unique<trel_font>(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL,
                                       wxFONTWEIGHT_NORMAL);
    output.set_main(&main);
    controller =
        std::make_unique<trel_popup_controller>(frame, sink, output, font.get(), font.get());
    controller->register_receivers(router);
    controller->set_menu_host(&menu);
    controller->place_bar(true, 0, 500, 600, 46);
  }
  void TearDown() override {
    controller.reset();
    frame->Destroy();
  }

  // Feeds a record straight to the manager with an explicit length, bypassing the router.
  int create(const std::string &payload) {
    return manager().create_window(payload.data(), static_cast<int>(payload.size()));
  }
  trel_popup_manager &manager() { return controller->popups(); }
  // Sends a record through the router with its length taken by strlen, so the terminating zero is
  // not included.
  void route(trel_tag tag, const char *data) {
    router.route(tag, 0, data, static_cast<int>(strlen(data)));
  }

  wxFrame *frame = nullptr;
  std::unique_ptr<trel_font> font;
  recording_sink sink;
  recording_menu menu;
  text_collector main; // the main pane
  trel_output_router output;
  trel_record_router router;
  std::unique_ptr<trel_popup_controller> controller;
};

TEST_F(popup_manager_test, WindowCreateMakesAHiddenPopupWithButtonAndMenuEntry) {
  route(trel_tag::window_create, WHO);
  trel_popup_window *who = manager().find_window("who");
  ASSERT_NE(who, nullptr);
  EXPECT_FALSE(who->IsShown());
  EXPECT_EQ(who->GetTitle(), "Who is online");
  EXPECT_EQ(who->GetName(), "popup window Who is online");
  EXPECT_TRUE(who->HasFlag(wxFRAME_TOOL_WINDOW) && who->HasFlag(wxFRAME_FLOAT_ON_PARENT));
  int cw = 0, lh = 0;
  who->pane()->text_window().store().get_font_metrics(&cw, &lh);
  ASSERT_GT(cw, 0);
  // The client area holds the requested 80 x 20 text cells plus half a line: 20 * lh + lh / 2.
  EXPECT_EQ(who->GetClientSize(), wxSize(80 * cw, 20 * lh + lh / 2));
  EXPECT_EQ(who->GetPosition(), wxPoint(48, 48));
  ASSERT_EQ(manager().bar_buttons().size(), 1u);
  trel_popup_button *button = manager().bar_buttons()[0];
  EXPECT_EQ(button->get_label(), "who");
  EXPECT_TRUE(button->IsShown());
  // The bar is 46 high: buttons of 39 pixels, 4 in from its corner.
  EXPECT_EQ(button->GetRect(), wxRect(4, 504, 39, 39));
  EXPECT_EQ(menu.added, std::vector<std::string>{"0:who"});
  EXPECT_EQ(controller->popup_menu_names(), std::vector<std::string>{"who"});
  EXPECT_EQ(manager().find_window("WHO"), nullptr) << "names are case-sensitive";

  // The same name again changes nothing.
  EXPECT_EQ(create(std::string("who\nOther\n1 1\nx\n")), 0);
  EXPECT_EQ(manager().popup_count(), 1);
  EXPECT_EQ(who->GetTitle(), "Who is online");
}

// The size line lacks its closing newline. The record is refused with a negative result, no popup
// is made, and "no size" is logged.
TEST_F(popup_manager_test, MalformedRecordsAreDroppedWithTheirMessage) {
  log_capture log(2);
  EXPECT_LT(create("who\nWho\n80 20"), 0);
  EXPECT_EQ(manager().popup_count(), 0);
  EXPECT_EQ(log.text(), "Error in trel_popup_manager::create_window(), no size.\n");
}

TEST_F(popup_manager_test, ButtonOpensAndClosesAndTellsTheServer) {
  route(trel_tag::window_create, WHO);
  trel_popup_button *button = manager().bar_buttons()[0];
  trel_popup_window *who = manager().find_window("who");
  // A left press toggles the popup. Opening sends "zvlwindow open who" and then the popup's own
  // command, both without echo.
  button->handle_mouse(trel_mouse_kind::left_down);
  EXPECT_TRUE(who->IsShown());
  EXPECT_EQ(button->get_state(), 1);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"zvlwindow open who", "who"}));
  EXPECT_EQ(sink.echoes, 0);
  EXPECT_TRUE(controller->popup_menu_entry_open(0));
  button->handle_mouse(trel_mouse_kind::left_up);
  button->handle_mouse(trel_mouse_kind::left_down);
  EXPECT_FALSE(who->IsShown());
  EXPECT_EQ(button->get_state(), 0);
  EXPECT_EQ(sink.lines.back(), "zvlwindow close who");
  EXPECT_EQ(menu.checks, (std::vector<std::string>{"who+", "who-", "who-"}));

  // A close from the window manager hides the frame and tells the server.
  controller->toggle_popup_menu_entry(0);
  ASSERT_TRUE(who->IsShown());
  // Close only hides the popup and sends the close line. The popup stays findable, and its button
  // returns to state 0.
  who->Close();
  EXPECT_FALSE(who->IsShown());
  EXPECT_EQ(manager().find_window("who"), who) << "a close request never destroys the popup";
  EXPECT_EQ(sink.lines.back(), "zvlwindow close who");
  EXPECT_EQ(button->get_state(), 0);
}

TEST_F(popup_manager_test, DivertedTextFillsThePopupAndNotTheMainPane) {
  route(trel_tag::window_create, WHO);
  trel_ansi_display *pane = manager().find_pane("who");
  // Inside a batch, text written while a redirect is active goes to the popup's pane and never to
  // the main collector.
  output.begin_batch();
  output.text("before\n", 7);
  ASSERT_EQ(output.redirect("who", true), 1);
  output.text("Alice\nBob\n", 10);
  output.end_redirect(true);
  output.text("after\n", 6);
  output.end_batch();
  EXPECT_EQ(pane_text(pane), "Alice\nBob\n");
  EXPECT_EQ(main.text, "before\nafter\n");

  // A second divert replaces, an append adds.
  output.redirect("who", true);
  output.text("Carol\n", 6);
  output.end_redirect(true);
  output.redirect("who", false);
  output.text("Dave\n", 5);
  output.end_redirect(false);
  EXPECT_EQ(pane_text(pane), "Carol\nDave\n");
  EXPECT_EQ(output.redirect("nobody", true), 0);
}

TEST_F(popup_manager_test, OptionsAndOrderOfBarAndMenuOnlyPopups) {
  // The option "noscroll nowrap" turns word wrap off and hides the pane's scrollBar. MenuOnly
  // gives a hidden button that is kept apart from the bar.
  create("a\nA\n10 5\nca\nnoscroll nowrap\n");
  create("b\nB\n10 5\ncb\n");
  create("m\nM\n10 5\ncm\nMenuOnly\n");
  ASSERT_EQ(manager().bar_buttons().size(), 2u);
  ASSERT_EQ(manager().menu_only_buttons().size(), 1u);
  EXPECT_FALSE(manager().menu_only_buttons()[0]->IsShown());
  // The newest bar button is leftmost.
  EXPECT_EQ(manager().bar_buttons()[0]->get_label(), "b");
  EXPECT_LT(manager().bar_buttons()[0]->GetPosition().x,
            manager().bar_buttons()[1]->GetPosition().x);
  trel_popup_display *a = manager().find_window("a")->pane();
  EXPECT_EQ(a->text_window().store().get_word_wrap(), 0);
  auto *bar = dynamic_cast<wxScrollBar *>(a->FindWindow("scrollBar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->IsShown());
  trel_popup_display *b = manager().find_window("b")->pane();
  EXPECT_NE(b->text_window().store().get_word_wrap(), 0);

  // Ctrl-3: past the two bar buttons into the menu-only one.
  controller->toggle_popup_window(3);
  EXPECT_TRUE(manager().find_window("m")->IsShown());
  EXPECT_EQ(sink.lines[0], "zvlwindow open m");
  controller->toggle_popup_window(0);
  controller->toggle_popup_window(4);
  EXPECT_EQ(sink.lines.size(), 2u) << "out-of-range numbers do nothing";
  EXPECT_EQ(controller->popup_menu_names(), (std::vector<std::string>{"a", "b", "m"}));

  // Hiding the bar hides only bar buttons.
  controller->place_bar(false, 0, 0, 0, 0);
  EXPECT_FALSE(manager().bar_buttons()[0]->IsShown());
}

// Only 16 menu entries are taken; the seventeenth logs a warning but still gets its popup and bar
// button.
TEST_F(popup_manager_test, SeventeenthPopupHasNoMenuEntry) {
  log_capture log(2);
  for (int i = 0; i < 17; i++)
    create("p" + std::to_string(i) + "\nP\n5 5\nc\n");
  EXPECT_EQ(manager().popup_count(), 17);
  EXPECT_EQ(menu.added.size(), 16u);
  EXPECT_EQ(controller->popup_menu_names().size(), 16u);
  EXPECT_NE(log.text().find("trel_mw::add_popup_menu_item : too many popup windows!\n"),
            std::string::npos);
  EXPECT_EQ(manager().bar_buttons().size(), 17u);
}

TEST_F(popup_manager_test, GeometryIsSavedAndRestoredThroughTheStore) {
  route(trel_tag::window_create, WHO);
  trel_popup_window *who = manager().find_window("who");
  who->SetSize(210, 160, 400, 300);
  // The connection ends: positions are recorded and every popup goes.
  controller->connection_ended();
  EXPECT_EQ(manager().popup_count(), 0);
  EXPECT_EQ(menu.resets, 1);
  trel_popup_window_record record = trel_config().get_popup_geometry("who");
  EXPECT_EQ(record.x, 210);
  EXPECT_EQ(record.y, 160);
  EXPECT_EQ(record.width, 400);
  EXPECT_EQ(record.height, 300);

  // The next connection's record finds the remembered place and size.
  route(trel_tag::window_create, WHO);
  who = manager().find_window("who");
  ASSERT_NE(who, nullptr);
  EXPECT_EQ(who->GetPosition(), wxPoint(210, 160));
  EXPECT_EQ(who->GetSize(), wxSize(400, 300));

  // Reset: home, requested text size, and nothing remembered until a save.
  controller->reset_popup_positions();
  EXPECT_EQ(who->GetPosition(), wxPoint(48, 48));
  record = trel_config().get_popup_geometry("who");
  EXPECT_EQ(record.width, 0);
  EXPECT_EQ(record.x, 0);
  int cw = 0, lh = 0;
  who->pane()->text_window().store().get_font_metrics(&cw, &lh);
  EXPECT_EQ(who->GetClientSize(), wxSize(80 * cw, 20 * lh + lh / 2));
}

// The stored sides are cut to TREL_POPUP_MAX_SIDE. Once the popup is resized to 300 wide, x = -500
// leaves most of it off the left edge, so opening moves x home to 48 while y = 10 stays.
TEST_F(popup_manager_test, RememberedGeometryIsBoundedAndOffScreenPlacesReset) {
  trel_popup_window_record huge;
  huge.set_name("who");
  huge.x = -500;
  huge.y = 10;
  huge.width = 1000000;
  huge.height = 1000000;
  trel_config().set_popup_geometry(huge);
  route(trel_tag::window_create, WHO);
  trel_popup_window *who = manager().find_window("who");
  EXPECT_LE(who->GetSize().GetWidth(), TREL_POPUP_MAX_SIDE);
  EXPECT_LE(who->GetSize().GetHeight(), TREL_POPUP_MAX_SIDE);
  who->SetSize(300, 200);
  controller->toggle_popup_window(1);
  ASSERT_TRUE(who->IsShown());
  EXPECT_EQ(who->GetPosition(), wxPoint(48, 10));
}

TEST_F(popup_manager_test, ACommandThatEndsTheConnectionEndsItsOwnPopupSafely) {
  create("quit\nQuit\n10 2\nbye\n");
  create("other\nOther\n10 2\nx\n");
  // The click sends "bye", which ends the connection from inside the button's own handler. All
  // popups are gone and the menu is reset once.
  sink.on_bye = [this] { controller->connection_ended(); };
  trel_popup_button *button = manager().bar_buttons()[1];
  ASSERT_EQ(button->get_label(), "quit");
  button->handle_mouse(trel_mouse_kind::left_down);
  EXPECT_EQ(manager().popup_count(), 0);
  EXPECT_EQ(manager().find_window("quit"), nullptr);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"zvlwindow open quit", "bye"}));
  EXPECT_EQ(menu.resets, 1);
  // The popups went after the click; new ones come with the next login.
  wxTheApp->ProcessIdle();
  create("quit\nQuit\n10 2\nbye\n");
  EXPECT_EQ(manager().popup_count(), 1);
}

// Config records routed through the controller's receivers reach the global settings. A flash
// record sets popup_display back to 1.
TEST_F(popup_manager_test, ConfigRecordsReachTheSettings) {
  trel_config().set(trel_setting::popup_display, 1);
  route(trel_tag::config, "popup_buttons disable");
  EXPECT_EQ(trel_config().get(trel_setting::popup_display), 0);
  route(trel_tag::config, "popup_buttons flash");
  EXPECT_EQ(trel_config().get(trel_setting::popup_display), 1);
}

} // namespace
