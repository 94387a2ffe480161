// The state, layout and painting of the status bars pane (health, mana,
// movement, enemy and experience bars) without a window: the wx pane holds
// one of these and paints it into its offscreen bitmap.
#pragma once
#include "status/status_records.h"
#include "widgets/bitmap.h"

#include <string>

// The pane's geometry for one size and set of shown bars.
struct trel_status_layout {
  // 0 long labels, 1 medium, 2 short, 3 none.
  int label_style = 3;
  // Items in the row: 3 (health, mana, movement), 4 (and experience) or 1
  // (experience alone).
  int items = 3;
  // Left edges of the health, mana, movement and experience bars.
  int bar_x[4] = {10, 10, 10, 10};
  int bar_w = 1;
  int bar_h = 1;
  // The lower row (health, mana, movement; the only row with one row).
  int bar_y = 0;
  int text_y = 0;
  // The upper row (enemy and experience; equal to the lower with one row).
  int row1_bar_y = 0;
  int row1_text_y = 0;
};

// The layout for a width by height pane; font measures the label templates.
trel_status_layout trel_status_display_layout(int width, int height, bool show_hp_bars,
                                              bool show_exp, bool show_enemy,
                                              const trel_glyph_table &font);

// What a record asks of the pane besides storing its values.
enum trel_status_effect {
  TREL_STATUS_NOTHING = 0,
  TREL_STATUS_REPAINT = 1,
  TREL_STATUS_SHOW = 2,
  TREL_STATUS_HIDE = 4,
};

// The bar colours.
extern const trel_colour trel_health_fill, trel_health_edge, trel_mana_fill, trel_mana_edge,
    trel_move_fill, trel_move_edge, trel_enemy_fill, trel_enemy_edge;
// Fill and edge colour of the experience value at sorted position i (0..7).
trel_colour trel_exp_fill(int i);
trel_colour trel_exp_edge(int i);

class trel_status_display_model {
public:
  trel_status_display_model() { reset(); }

  // Values as after a lost connection.
  void reset();

  // Which bars are drawn (set by the main frame from the settings) and what
  // the settings themselves say (the enemy record reads them).
  void set_show(bool hp_bars, bool exp, bool enemy);
  void set_settings(bool hpbar_enable, bool exp_display, bool enemy_hpbar_enable);

  // The three records; each returns a mask of trel_status_effect.
  int set_hp_values(const char *data);
  int set_enemy_hp(const char *data);
  int set_exp_values(const char *data);

  // Computes the layout for the pane's size.
  void layout(int width, int height, const trel_glyph_table &font);
  const trel_status_layout &geometry() const { return geom; }

  // Paints everything except the pane frame into bitmap (cleared to black).
  void paint(trel_bitmap &bitmap, const trel_glyph_table &font) const;

  // The tooltip for the pointer at (x, y), or nullptr for none.
  const char *tooltip_at(int x, int y) const;

  // Read access for the tests and the controller.
  int hp = -1, max_hp = 1, mana = -1, max_mana = 1, move = -1, max_move = 1;
  bool show_hp_bars = false, show_exp = false, show_enemy = false;
  int exp[TREL_EXP_SLOTS] = {0};
  std::string enemy_name;
  int enemy_hp = -1;

private:
  bool setting_hp = false, setting_exp = false, setting_enemy = false;
  trel_status_layout geom;
};
