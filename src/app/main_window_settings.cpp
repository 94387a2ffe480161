// trel_mw as the configuration store's observer: what a change of settings
// asks of the window. Pane visibility follows from the placement, so most
// hooks re-lay out; fonts, the palette and the scroll bar are applied here.
#include "app/main_window.h"
#include "text/channel_controller.h"
#include "automap/automap_controller.h"

#include "app/menu_bar.h"
#include "app/shared_fonts.h"
#include "audio/audio_controller.h"
#include "popups/popup_controller.h"
#include "config/config_store.h"
#include "input/input_window.h"
#include "input/line_edit.h"
#include "text/ansi_display.h"
#include "text/palette.h"
#include "widgets/button_theme.h"

namespace {

// Makes font the one a stored description names, at point_size. A
// description the toolkit cannot read (or none) keeps the face and only
// changes the size.
void apply_description(trel_font *font, const char *description, int point_size) {
  if (!font)
    return;
  if (description && description[0]) {
    wxFont parsed;
    if (parsed.SetNativeFontInfo(wxString::FromUTF8(description)) && parsed.IsOk() &&
        parsed.GetFaceName() != font->GetFaceName())
      font->SetFaceName(parsed.GetFaceName());
  }
  if (point_size >= 3 && point_size != font->GetPointSize())
    font->SetPointSize(point_size);
}

std::string description_of(const trel_font *font) {
  return font ? std::string(font->GetNativeFontInfoDesc().utf8_str()) : std::string();
}

} // namespace

void trel_mw::check_menu_item(trel_menu_check item, int on) {
  if (menus)
    menus->check(item, on);
  if (item == trel_menu_check::automap && menus)
    menus->update_map_size_items(on != 0);
}

void trel_mw::check_menu_choice(trel_menu_choice group, int value) {
  if (menus)
    menus->choose(group, value);
}

void trel_mw::apply_font_descriptions(const char *font, int font_size, const char *button_font,
                                      int button_font_size) {
  apply_description(main_font, font, font_size);
  apply_description(small_font, button_font, button_font_size);
  // The label font is the button font, two points larger.
  apply_description(label_font, button_font, button_font_size + 2);
}

void trel_mw::apply_main_font() {
  trel_config_store &c = trel_config();
  main_text->set_text_font(main_font, c.get_compact_mode());
  if (channels)
    channels->set_fonts(main_font, c.get_compact_mode(), label_font);
  if (popups)
    popups->change_font(main_font, nullptr);
  input_pane->line_edit().set_font(main_font);
  input_pane->line_edit().apply_input_style();
  // The stored description follows the font in use, so a size step keeps the face.
  c.store_main_font(description_of(main_font).c_str(), main_font->GetPointSize());
  relayout();
}

void trel_mw::apply_button_fonts() {
  trel_config().store_button_font(description_of(small_font).c_str(), small_font->GetPointSize());
  for (trel_panel_module *module : modules)
    module->apply_settings();
}

void trel_mw::step_font_size(int delta) {
  int size = main_font->GetPointSize() + delta;
  if (size < 3)
    size = 3;
  main_font->SetPointSize(size);
  main_text->ensure_following();
  apply_main_font();
}

void trel_mw::show_main_scrollbar(int on) {
  main_text->set_scrollbar_setting(on);
  main_text->force_layout();
}

void trel_mw::update_dependent_panes() {
  const trel_config_store &c = trel_config();
  show_main_scrollbar(c.get_mw_scrollbar_enable());
  // Text that arrives from now on is coloured with the character's palette.
  if (trel_current_palette_index() != c.get_font_colors_setting()) {
    trel_select_palette(c.get_font_colors_setting());
    main_text->interpreter().force_color_reapply();
  }
  if (menus) {
    menus->mark_font_colors(trel_current_palette_index());
    menus->update_map_size_items(c.get_automap_display() != 0);
  }
}

// Pane visibility is decided by the placement from the settings themselves.
void trel_mw::show_status_bar(int) { relayout(); }
void trel_mw::show_sky_bar(int) { relayout(); }
void trel_mw::show_status_display(int) { relayout(); }
void trel_mw::set_status_display_bars(int, int, int) {
  for (trel_panel_module *module : modules)
    module->apply_settings();
}
void trel_mw::hide_group_display() { relayout(); }
void trel_mw::enable_channel_window(int) { relayout(); }
void trel_mw::step_automap_size(int delta) {
  automap->step_automap_size(delta);
  relayout();
  Refresh(false);
}

void trel_mw::set_automap_size(int) {
  for (trel_panel_module *module : modules)
    module->apply_settings();
}

void trel_mw::apply_layout_change() {
  rebuild_background(false);
  relayout();
  Refresh(false);
}

void trel_mw::apply_theme_change(int force_background) {
  trel_set_current_button_theme(trel_config().get_current_theme());
  if (force_background)
    rebuild_background(true);
  for (trel_panel_module *module : modules)
    module->apply_settings();
  relayout();
  Refresh(false);
}

// The system-audio setting switches the audio controller's output.
void trel_mw::stop_audio() { audio->stop(); }
int trel_mw::start_audio() { return audio->start(true); }
