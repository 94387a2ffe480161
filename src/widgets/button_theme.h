// Button themes: the 26 colour slots that buttons, pane frames, the group
// display, the automap frame and the channel tabs are drawn with.
#pragma once
#include "widgets/bitmap.h"

constexpr int TREL_BUTTON_THEME_SLOTS = 26;
// The theme a character starts with (Blue: any index without an entry).
constexpr int TREL_DEFAULT_BUTTON_THEME = 1;

struct trel_button_theme {
  trel_colour slot[TREL_BUTTON_THEME_SLOTS];
};

// The theme for a current_theme value: 2 Red, 40 Brown, 0 Yellow, 50 YGreen,
// 60 Green, 70 Cyan, 80 Purple, 90 Grey, any other value Blue.
const trel_button_theme &trel_button_theme_for(int index);
// The theme in force (set by the main window when the character's
// current_theme changes; Blue before that).
const trel_button_theme &trel_current_button_theme();
void trel_set_current_button_theme(int index);
