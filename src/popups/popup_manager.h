// trel_popup_manager: the popup bar and the registry of the server's popup
// windows. It makes popups from "window_create" records, lays out their bar
// buttons, finds a popup's pane for the output router, opens and closes
// popups, and records and resets their geometry in the character settings.
#pragma once
#include "session/output_router.h"
#include "widgets/image_button.h"

#include <functional>
#include <string>
#include <vector>

class trel_command_sink;
class trel_popup_button;
class trel_popup_window;
class trel_ansi_display;

// The "Popups" menu as the manager sees it. The menu bar implements it.
class trel_popup_menu_host {
public:
  virtual ~trel_popup_menu_host() = default;
  // A popup got entry index (0 to 15, in the order popups came), labelled
  // name; it goes at the top of the menu, with the reset entry at the end.
  virtual void add_popup_menu_item(int index, const char *name) = 0;
  // Every popup went away: the menu holds only the disabled "Not Connected".
  virtual void reset_popup_menu() = 0;
  // The check mark of the entry labelled name.
  virtual void check_popup_menu_item(const char *name, bool on) = 0;
};

class trel_popup_manager : public trel_transparent_window, public trel_popup_directory {
public:
  // The Popups menu has at most this many popup entries.
  static constexpr int max_menu_entries = 16;

  // Buttons and frames are children of parent; opening lines go to sink;
  // panes use text_font, button labels label_font (neither owned). output
  // (may be null) forgets the panes that go away.
  trel_popup_manager(wxWindow *parent, trel_command_sink &sink, const trel_glyph_table *text_font,
                     const trel_glyph_table *label_font, trel_output_router *output);
  ~trel_popup_manager() override;
  trel_popup_manager(const trel_popup_manager &) = delete;
  trel_popup_manager &operator=(const trel_popup_manager &) = delete;

  // Makes the popup a "window_create" payload describes (once per name).
  // Returns 1 when a popup was made, 0 for a duplicate, a negative code for a
  // malformed payload (reported).
  int create_window(const char *data, int length);
  // The popup named exactly name (bar buttons first), or nullptr.
  trel_popup_window *find_window(const char *name) const;
  trel_ansi_display *find_pane(const char *name) const;
  // Toggles the n-th popup counted from 1 over the bar buttons, then the
  // menu-only ones; nothing for n out of range.
  void toggle_nth(int n);
  // Toggles the popup of Popups menu entry index (0 to 15).
  void toggle_menu_entry(int index);
  // Blinks every bar button.
  void flash_buttons();
  // Every button redraws from the current theme and label font.
  void rebuild_images() override;
  // Every pane takes text_font and every button label label_font (null
  // keeps that one).
  void change_font(const trel_glyph_table *text_font, const trel_glyph_table *label_font);
  // Records every popup's place and size in the character settings.
  void save_positions();
  // Every popup back to (48, 48) at its requested text size; nothing is
  // remembered until the next save.
  void reset_positions();
  // save_positions, then every popup goes; the Popups menu is reset.
  void destroy_all();
  // Shows or hides the bar buttons (menu-only ones stay hidden).
  void show(bool flag) override;
  // Places the bar buttons in the bar, newest leftmost.
  void layout() override;

  // trel_popup_directory
  trel_text_target *popup_target(const char *name) override;

  // The Popups menu's view: the names of its entries in entry order, and
  // whether each popup is open.
  std::vector<std::string> menu_entry_names() const;
  bool menu_entry_open(int index) const;
  int popup_count() const { return static_cast<int>(bar.size() + menu_only.size()); }
  // The bar buttons, newest first (placement checks and tests).
  const std::vector<trel_popup_button *> &bar_buttons() const { return bar; }
  const std::vector<trel_popup_button *> &menu_only_buttons() const { return menu_only; }

  void set_menu_host(trel_popup_menu_host *host) { menu = host; }
  // Gives the keyboard focus back to the input line after an open or close.
  void set_focus_handler(std::function<bool(wxWindow *)> handler);

  // Used by the buttons.
  void send(const char *prefix, const std::string &name);
  void check_menu(const std::string &name, bool on);
  void give_focus_back(wxWindow *window);
  trel_command_sink &command_sink() { return sink; }

  // While an action of a button runs (its lines may end the connection and
  // so every popup), popups that go are deleted only after it.
  int busy = 0;

private:
  // Forgets a popup's pane at the output router before the popup goes.
  void forget_pane(trel_popup_button *button);
  // Deletes a popup that is no longer listed, now or after the running action.
  void dispose(trel_popup_button *button);

  trel_command_sink &sink;
  const trel_glyph_table *font;
  trel_output_router *output;
  trel_popup_menu_host *menu = nullptr;
  trel_button_context context;
  // Newest first, as the bar shows them.
  std::vector<trel_popup_button *> bar;
  std::vector<trel_popup_button *> menu_only;
  int menu_entries = 0;
};

// Marks a button action in progress for as long as it lives.
class trel_popup_action {
public:
  explicit trel_popup_action(trel_popup_manager &owner) : manager(owner) { manager.busy++; }
  ~trel_popup_action() { manager.busy--; }
  trel_popup_action(const trel_popup_action &) = delete;
  trel_popup_action &operator=(const trel_popup_action &) = delete;

private:
  trel_popup_manager &manager;
};
