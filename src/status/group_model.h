// The group display without a window: the member list of the "group"
// record, the row heights and the height rule, the rows' geometry in both
// placement modes, the painting and the tooltip.
#pragma once
#include "status/status_records.h"
#include "widgets/bitmap.h"

#include <string>
#include <vector>

// The height a pane may take; a list long enough to pass it is cut off at
// the bottom.
constexpr int TREL_GROUP_MAX_HEIGHT = 32767;

// Where one member's parts go, in pane coordinates.
struct trel_group_row {
  int top = 0;
  int height = 0;
  // A separator line above the row (the first short row after full ones), or -1.
  int separator_y = -1;
  int bar_width = 1;
  int bar_height = 1;
  // Up to three bars: health, mana, movement; a short row has no mana bar
  // (mana_x is then -1).
  int health_x = 4, health_y = 0;
  int mana_x = -1, mana_y = 0;
  int move_x = 4, move_y = 0;
  bool side_by_side = false;
  int name_x = 0, name_y = 0;
};

class trel_group_model {
public:
  // Row heights from the label font's text height of "Abcdefg".
  void update_fonts(const trel_glyph_table &font);
  int full_row_height() const { return full_height; }
  int short_row_height() const { return short_height; }

  // Replaces the list with the members of a "group" payload (reading stops
  // at the first line that gives nothing). Returns the member count.
  int set_group(const char *data);
  void clear() { members.clear(); }
  const std::vector<trel_group_member> &list() const { return members; }

  // The height the pane needs: F full rows and S short rows take F full
  // heights, S short heights, F + S + 1, and 6 more when S is above 0; an
  // empty list 1. At most TREL_GROUP_MAX_HEIGHT.
  int compute_height() const;

  // mode: 1 in a side column of the main window, 2 in the main pane.
  // display: the group_status_display setting (1 stacked bars, else side
  // by side). inverted: group_status_inverted_bars.
  void set_mode(int placement_mode, int display, int inverted);
  int mode() const { return placement_mode; }

  // The geometry of the rows of a pane width pixels wide; rows that start
  // below max_y are left out, so a paint never walks past its bitmap.
  std::vector<trel_group_row> rows(int width, const trel_glyph_table &font,
                                   int max_y = TREL_GROUP_MAX_HEIGHT) const;

  void paint(trel_bitmap &bitmap, const trel_glyph_table &font) const;
  // The tooltip for the pointer at y, or an empty text for none.
  std::string tooltip_at(int width, int y, const trel_glyph_table &font) const;

private:
  void paint_bar(trel_bitmap &bitmap, int x, int y, int w, int h, int value, int maximum,
                 const trel_colour &fill, const trel_colour &edge, bool side_by_side) const;

  std::vector<trel_group_member> members;
  int full_height = 24;
  int short_height = 13;
  int placement_mode = 1;
  int display_setting = 1;
  int inverted_bars = 0;
};
