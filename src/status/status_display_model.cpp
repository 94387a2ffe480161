// The status bars pane without a window: records, label styles, bar
// positions, painting and tooltips.
#include "status/status_display_model.h"

#include "status/bar_geometry.h"

#include <cstdio>
#include <cstring>

// Turns the hp, enemy and experience records into stored values and paints the status bars pane
// into a bitmap without a window. Each record setter returns a trel_status_effect mask that the
// window side acts on. layout() must run for the current size and shown bars before paint() and
// tooltip_at(), since both read only the stored geometry. The layout picks the longest label style
// whose bars still exceed a width threshold and otherwise draws bars without labels.
const trel_colour trel_health_fill{128, 0, 0}, trel_health_edge{255, 32, 32};
const trel_colour trel_mana_fill{0, 64, 160}, trel_mana_edge{64, 96, 255};
const trel_colour trel_move_fill{160, 160, 0}, trel_move_edge{255, 255, 64};
const trel_colour trel_enemy_fill{128, 64, 32}, trel_enemy_edge{255, 128, 64};

namespace {

const trel_colour white{255, 255, 255};
const trel_colour black{0, 0, 0};
// Also what reset() and an empty enemy record leave as the name drawn in the upper row.
const char *const no_enemy = "(no enemy)";

// Label templates per style: health, mana, movement, experience.
const char *const templates[3][4] = {
    {" hp:0000/0000   ", " mana:0000/0000   ", " move:0000/0000   ", " exp: FULL "},
    {" hp:0000/0000 ", " mn:0000/0000 ", " mv:0000/0000 ", " xp: FULL"},
    {" hp:0000  ", " mn:0000  ", " mv:0000  ", " xp: FULL"},
};

int text_width(const trel_glyph_table &font, const char *text) {
  int width = 0;
  font.text_extent(text, &width, nullptr);
  return width;
}

// A positive line_height wins; otherwise the measured height of "0" is used.
int text_height(const trel_glyph_table &font) {
  if (font.line_height > 0)
    return font.line_height;
  int height = 0;
  font.text_extent("0", nullptr, &height);
  return height;
}

// Bounds are inclusive, so a point on the right or bottom edge still counts, one pixel past the w
// by h area.
bool inside(int px, int py, int x, int y, int w, int h) {
  return px >= x && px <= x + w && py >= y && py <= y + h;
}

} // namespace

// Shades of purple that brighten with the sorted position: i=0 gives 48, i=1 gives 80, i=4 gives
// 176, and from i=5 the value is capped at 192.
trel_colour trel_exp_fill(int i) {
  int v = 48 + 32 * i;
  if (v > 192)
    v = 192;
  return trel_colour{v, 0, v};
}

// The edge is the fill plus 96 while the fill is under 160 (i=0: 48 becomes 144; i=3: 144 becomes
// 240); from i=4 it is full magenta.
trel_colour trel_exp_edge(int i) {
  int v = trel_exp_fill(i).r;
  if (v < 160)
    return trel_colour{v + 96, 0, v + 96};
  return trel_colour{255, 0, 255};
}

trel_status_layout trel_status_display_layout(int width, int height, bool show_hp_bars,
                                              bool show_exp, bool show_enemy,
                                              const trel_glyph_table &font) {
  trel_status_layout g;
  // Sizes below 1 are raised to 1 so that every later division and width stays positive.
  const int W = width < 1 ? 1 : width;
  const int H = height < 1 ? 1 : height;

  // Experience alone is one bar of two thirds of the width. Its label is drawn only if " exp:FULL
  // " fits in the space to the right of the bar. For W=300 the bar is 200 wide, which leaves 90
  // pixels.
  if (!show_enemy && !show_hp_bars && show_exp) {
    // The experience bar alone: two thirds of the width.
    g.items = 1;
    g.bar_w = 2 * W / 3 < 1 ? 1 : 2 * W / 3;
    for (int &x : g.bar_x)
      x = 10;
    g.label_style = text_width(font, " exp:FULL ") <= W - 10 - g.bar_w ? 0 : 3;
  } else {
    // Four items only when the enemy is hidden and both the hp bars and experience are shown. With
    // the enemy shown, it and experience go in the upper row above the three hp bars.
    g.items = !show_enemy && show_hp_bars && show_exp ? 4 : 3;
    // A style is accepted only if its bars are wider than this. For W=700 with three items the
    // threshold is 100.
    const int threshold = W / (g.items == 4 ? 10 : 7);
    g.label_style = 3;
    for (int style = 0; style < 3; style++) {
      int widths[4] = {0, 0, 0, 0};
      int sum = 0;
      for (int i = 0; i < g.items; i++) {
        widths[i] = text_width(font, templates[style][i]);
        sum += widths[i];
      }
      // Bar width is what remains after the label widths and a 20-pixel margin, shared equally.
      // With W=700, three labels summing to 400 give B=93, which fails, so the next, shorter style
      // is tried.
      int B = (W - sum - 20) / g.items;
      if (B > threshold) {
        g.label_style = style;
        g.bar_w = B;
        // Bars run left to right from x=10, each followed by room for its own label.
        int x = 10;
        for (int i = 0; i < g.items; i++) {
          g.bar_x[i] = x;
          x += B + widths[i];
        }
        break;
      }
    }
    // No style fits, so unlabelled bars are spaced 10 apart. When they would be under 15 wide,
    // they are fixed at 15 with a 25-pixel step and may run past the pane. For W=100 and three
    // items, M=16, so the bars start at 10, 36, 62 and 88.
    if (g.label_style == 3) {
      int M = (W - 50) / g.items;
      if (M < 15) {
        g.bar_w = 15;
        for (int i = 0; i < 4; i++)
          g.bar_x[i] = 10 + 25 * i;
      } else {
        g.bar_w = M;
        for (int i = 0; i < 4; i++)
          g.bar_x[i] = 10 + i * (M + 10);
      }
    }
    // With three items the experience bar takes the movement bar's place
    // (in the other row when there are two).
    if (g.items == 3)
      g.bar_x[3] = g.bar_x[2];
  }

  const int TH = text_height(font);
  // Two rows split the height in halves, with a bar a quarter high centred in each half and the
  // upper row first. For H=40 the bars are 10 high at y=5 and y=25. One row puts a half-high bar
  // at H/4, and both row positions are equal.
  if (show_enemy && show_hp_bars) {
    g.bar_h = H / 4;
    g.row1_bar_y = H / 8;
    g.row1_text_y = (H / 2 - TH) / 2;
    g.bar_y = H / 8 + H / 2;
    g.text_y = (H / 2 - TH) / 2 + H / 2;
  } else {
    g.bar_h = H / 2;
    g.bar_y = g.row1_bar_y = H / 4;
    g.text_y = g.row1_text_y = (H - TH) / 2;
  }
  return g;
}

void trel_status_display_model::reset() {
  // -1 marks values not yet received, and the maxima of 1 keep every maximum nonzero before the
  // first record.
  hp = mana = move = -1;
  max_hp = max_mana = max_move = 1;
  for (int &e : exp)
    e = 0;
  enemy_name = no_enemy;
  enemy_hp = -1;
}

void trel_status_display_model::set_show(bool hp_bars, bool exp_bar, bool enemy) {
  show_hp_bars = hp_bars;
  show_exp = exp_bar;
  show_enemy = enemy;
}

void trel_status_display_model::set_settings(bool hpbar_enable, bool exp_display,
                                             bool enemy_hpbar_enable) {
  setting_hp = hpbar_enable;
  setting_exp = exp_display;
  setting_enemy = enemy_hpbar_enable;
}

// Fields are filled in record order: hp, max, mana, max, move, max. A short record still stores
// what it read, but only a complete record that changed something asks for a repaint.
int trel_status_display_model::set_hp_values(const char *data) {
  int *fields[TREL_HP_FIELDS] = {&hp, &max_hp, &mana, &max_mana, &move, &max_move};
  int values[TREL_HP_FIELDS];
  int read = trel_parse_hp(data, values);
  bool changed = false;
  for (int i = 0; i < read; i++) {
    changed = changed || *fields[i] != values[i];
    *fields[i] = values[i];
  }
  return read == TREL_HP_FIELDS && changed ? TREL_STATUS_REPAINT : TREL_STATUS_NOTHING;
}

int trel_status_display_model::set_enemy_hp(const char *data) {
  trel_enemy_record record = trel_parse_enemyhp(data);
  // With the enemy setting on, the emptied enemy is repainted. Otherwise the enemy row is dropped
  // by clearing show_enemy, and the pane reacts by laying out again.
  if (record.no_enemy) {
    enemy_hp = -1;
    enemy_name = no_enemy;
    if (setting_enemy)
      return TREL_STATUS_REPAINT;
    show_enemy = false;
    return TREL_STATUS_NOTHING;
  }
  // The percent is kept even when the record has no name, but such a record asks for nothing.
  int old_percent = enemy_hp;
  enemy_hp = record.percent;
  if (!record.has_name)
    return TREL_STATUS_NOTHING;
  int effect = TREL_STATUS_NOTHING;
  if (record.name != enemy_name) {
    enemy_name = record.name;
    effect = TREL_STATUS_REPAINT;
  } else if (old_percent != enemy_hp) {
    effect = TREL_STATUS_REPAINT;
  }
  // The pane is shown if any of the three settings is on and hidden otherwise, along with any
  // repaint.
  effect |= setting_enemy || setting_hp || setting_exp ? TREL_STATUS_SHOW : TREL_STATUS_HIDE;
  return effect;
}

int trel_status_display_model::set_exp_values(const char *data) {
  int values[TREL_EXP_SLOTS];
  trel_parse_xpp(data, values);
  bool changed = memcmp(values, exp, sizeof exp) != 0;
  trel_sort_exp(values);
  memcpy(exp, values, sizeof exp);
  // Values are stored sorted even with the experience setting off, but only a repaint is ever
  // requested, and only with it on.
  return changed && setting_exp ? TREL_STATUS_REPAINT : TREL_STATUS_NOTHING;
}

void trel_status_display_model::layout(int width, int height, const trel_glyph_table &font) {
  geom = trel_status_display_layout(width, height, show_hp_bars, show_exp, show_enemy, font);
}

void trel_status_display_model::paint(trel_bitmap &bitmap, const trel_glyph_table &font) const {
  bitmap.Clear(black);
  const trel_status_layout &g = geom;
  const int B = g.bar_w;
  char label[64];

  // Style 3 draws no labels. Style 2 drops the maxima, and style 1 uses the short names.
  if (g.label_style < 3) {
    if (show_hp_bars) {
      const bool s2 = g.label_style == 2;
      const bool s1 = g.label_style == 1;
      if (s2)
        snprintf(label, sizeof label, " hp:%4d", hp);
      else
        snprintf(label, sizeof label, " hp:%4d/%d", hp, max_hp);
      bitmap.draw_text_transparent(font, label, g.bar_x[0] + B + 1, g.text_y, white);
      if (s2)
        snprintf(label, sizeof label, " mn:%4d", mana);
      else
        snprintf(label, sizeof label, s1 ? " mn:%4d/%d" : " mana:%4d/%d", mana, max_mana);
      bitmap.draw_text_transparent(font, label, g.bar_x[1] + B + 1, g.text_y, white);
      if (s2)
        snprintf(label, sizeof label, " mv:%4d", move);
      else
        snprintf(label, sizeof label, s1 ? " mv:%4d/%d" : " move:%4d/%d", move, max_move);
      bitmap.draw_text_transparent(font, label, g.bar_x[2] + B + 1, g.text_y, white);
    }
    if (show_exp) {
      // Experience is counted out of 1000, so tenths give the percent. 1000 and above shows FULL.
      int P = exp[0] / 10;
      if (P < 0)
        P = 0;
      const char *word = g.label_style == 0 ? "exp" : "xp";
      if (P >= 100)
        snprintf(label, sizeof label, " %s: FULL", word);
      else
        snprintf(label, sizeof label, " %s: %d%%", word, P);
      bitmap.draw_text_transparent(font, label, g.bar_x[3] + B + 1, g.row1_text_y, white);
    }
  }
  if (show_enemy) {
    std::string name = " " + enemy_name;
    bitmap.draw_text_transparent(font, name.c_str(), g.bar_x[0] + B + 1, g.row1_text_y, white);
  }

  if (show_hp_bars) {
    struct bar {
      int x, value, maximum;
      const trel_colour &fill, &edge;
    } bars[3] = {{g.bar_x[0], hp, max_hp, trel_health_fill, trel_health_edge},
                 {g.bar_x[1], mana, max_mana, trel_mana_fill, trel_mana_edge},
                 {g.bar_x[2], move, max_move, trel_move_fill, trel_move_edge}};
    for (const bar &b : bars) {
      trel_draw_status_bar(bitmap, b.x, g.bar_y, B, g.bar_h, trel_bar_fill(B, b.value, b.maximum),
                           b.fill, b.edge);
      trel_draw_ticks(bitmap, b.x, g.bar_y, B, g.bar_h, b.value, b.maximum, b.fill, b.edge);
    }
  }
  if (show_enemy)
    trel_draw_status_bar(bitmap, g.bar_x[0], g.row1_bar_y, B, g.bar_h,
                         trel_bar_fill(B, enemy_hp, 100), trel_enemy_fill, trel_enemy_edge);
  if (show_exp) {
    const int x = g.bar_x[3], y = g.row1_bar_y, h = g.bar_h;
    // A black background comes first. Then each slot up to the first zero is drawn over it from
    // the left edge, with its top and bottom edge lines.
    trel_draw_status_bar(bitmap, x, y, B, h, 0, black, black);
    for (int i = 0; i < TREL_EXP_SLOTS && exp[i] != 0; i++) {
      int F = trel_bar_fill(B, exp[i], 1000);
      if (F <= 0)
        continue;
      bitmap.DrawFilledRectangle(x, y, x + F - 1, y + h - 1, trel_exp_fill(i));
      bitmap.draw_line(x, y, x + F - 1, y, trel_exp_edge(i));
      bitmap.draw_line(x, y + h - 1, x + F - 1, y + h - 1, trel_exp_edge(i));
    }
  }
}

const char *trel_status_display_model::tooltip_at(int x, int y) const {
  const trel_status_layout &g = geom;
  // The lower-row hp bars are tested first. When experience shares the movement bar's place in a
  // single row, the movement tip wins.
  if (show_hp_bars) {
    static const char *const tips[3] = {"Your current health.", "Your current mana.",
                                        "Your current movement."};
    for (int i = 0; i < 3; i++)
      if (inside(x, y, g.bar_x[i], g.bar_y, g.bar_w, g.bar_h))
        return tips[i];
  }
  if (show_enemy && inside(x, y, g.bar_x[0], g.row1_bar_y, g.bar_w, g.bar_h))
    return "Your current enemy's health.";
  if (show_exp && inside(x, y, g.bar_x[3], g.row1_bar_y, g.bar_w, g.bar_h))
    return "Your accumulated experience towards your next level.";
  // Outside every bar there is no tip, and the panes then clear their tooltip.
  return nullptr;
}
