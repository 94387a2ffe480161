// Builds automap records the way the server writes them: the move letter,
// the five sections of whole lines, and an optional transition letter.
#pragma once
#include <string>

struct map_record_builder {
  char move = '@';
  char transition = 0;
  int north_south[12][11] = {};
  int east_west[11][12] = {};
  int corner_a[12][12] = {};
  int corner_b[12][12] = {};
  // terrain, flags, id, extra of room column c, row k (grid (2c+1, 2k+1)).
  int rooms[11][11][4] = {};

  // A room at grid cell (x, y) (both odd).
  void room(int x, int y, int terrain, int flags, int id) {
    int *r = rooms[(y - 1) / 2][(x - 1) / 2];
    r[0] = terrain;
    r[1] = flags;
    r[2] = id;
  }
  // The link of grid cell (x, y): a north-south link (odd x, even y) or an
  // east-west link (even x, odd y).
  void link(int x, int y, int kind) {
    if (x & 1)
      north_south[y / 2][(x - 1) / 2] = kind;
    else
      east_west[(y - 1) / 2][x / 2] = kind;
  }
  void corner(int i, int j, int a, int b) {
    corner_a[j / 2][i / 2] = a;
    corner_b[j / 2][i / 2] = b;
  }

  std::string text() const {
    std::string t(1, move);
    auto byte = [](int v) { return static_cast<char>(64 + v); };
    for (auto &line : north_south) {
      for (int v : line)
        t += byte(v);
      t += '\n';
    }
    for (auto &line : east_west) {
      for (int v : line)
        t += byte(v);
      t += '\n';
    }
    for (auto &line : corner_a) {
      for (int v : line)
        t += static_cast<char>(64 + (v & 63));
      t += '\n';
    }
    for (auto &line : corner_b) {
      for (int v : line)
        t += static_cast<char>(64 + (v & 63));
      t += '\n';
    }
    for (auto &line : rooms) {
      for (auto &r : line)
        for (int v : r)
          t += byte(v);
      t += '\n';
    }
    if (transition)
      t += transition;
    return t;
  }
};
