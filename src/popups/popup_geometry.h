// The arithmetic of popup frames: the client size for a text size, the
// bounds of a remembered size, and where an opening popup may appear.
// Needs no display.
#pragma once

// A remembered frame side is held to this, whatever the settings file says.
constexpr int TREL_POPUP_MAX_SIDE = 8192;
// Where a popup goes when nothing is remembered or its place is off screen.
constexpr int TREL_POPUP_HOME = 48;

// The client size that shows columns by rows of text for a font whose widest
// glyph is char_width and whose lines are line_height apart: columns and
// rows count at least 1, and half a line is added below.
void trel_popup_text_client_size(int columns, int rows, int char_width, int line_height, int *width,
                                 int *height);

// A remembered side held to 0 (none remembered) or 1..TREL_POPUP_MAX_SIDE.
int trel_popup_bounded_side(int side);

// Where an opening popup at (*x, *y) of width goes on a screen of the given
// size: an x that would put the window mostly off the left or right edge and
// a y above the top or within 20 pixels of the bottom are replaced by
// TREL_POPUP_HOME. Returns bit 1 when x was reset and bit 2 when y was.
int trel_popup_open_position(int *x, int *y, int width, int screen_width, int screen_height);
