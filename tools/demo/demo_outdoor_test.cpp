// The outdoor area of the demo: bigger than the automap, with a road,
// trails, diagonal passages, every kind of passage and every room mark in
// the map records it gives.
#include "demo_outdoor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Returns the index of the first room with exactly this name, or -1 when no room has it.
int find_room(const trel_demo_world &world, const std::string &name) {
  for (int i = 0; i < world.room_count(); i++)
    if (world.room(i).name == name)
      return i;
  return -1;
}

TEST(demo_outdoor, AreaIsLargerThanTheMapAndReachableFromTheWood) {
  trel_demo_world world;
  // The bounds start at 0, so the origin always counts in the span: the area's rows lie at y -14
  // to -3, so max_y stays 0 and the y span comes to 15.
  int min_x = 0, max_x = 0, min_y = 0, max_y = 0, count = 0;
  for (int i = 0; i < world.room_count(); i++) {
    const trel_demo_room &r = world.room(i);
    if (r.area != "Greenmarch Wilds")
      continue;
    count++;
    min_x = std::min(min_x, r.x);
    max_x = std::max(max_x, r.x);
    min_y = std::min(min_y, r.y);
    max_y = std::max(max_y, r.y);
  }
  // More rooms than an 11 by 11 square holds.
  EXPECT_GT(count, 121);
  EXPECT_GT(max_x - min_x + 1, 11);
  EXPECT_GT(max_y - min_y + 1, 11);
  int wood = find_room(world, "Forest Path");
  ASSERT_GE(wood, 0);
  // The wood's north exit must lead to the area's entry room, and that room's south exit must lead
  // straight back.
  int edge = world.room(wood).exits[trel_demo_north].target;
  ASSERT_GE(edge, 0);
  EXPECT_EQ(world.room(edge).name, "Edge of the Wilds");
  EXPECT_EQ(world.room(edge).exits[trel_demo_south].target, wood);
  // Diagonal walking: the meadow is open that way.
  EXPECT_GE(world.room(edge).exits[trel_demo_northeast].target, 0);
}

TEST(demo_outdoor, MapRecordsCarryEveryKindAndMark) {
  trel_demo_world world;
  std::set<int> orthogonal, diagonal, marks, terrains;
  for (int i = 0; i < world.room_count(); i++) {
    const trel_demo_room &r = world.room(i);
    if (r.area != "Greenmarch Wilds")
      continue;
    // Inserts 0 or 1 for the star bit; the other marks are inserted only when set.
    marks.insert(r.flags & 1);
    for (int bit : {2, 4, 8, 16})
      if (r.flags & bit)
        marks.insert(bit);
    terrains.insert(r.terrain);
    std::string data = world.map_record_data(i, 'A', 0);
    size_t line = 0;
    // Starts at 1 to skip the move byte; every later byte must be nonzero, not a semicolon and
    // 7-bit, or the record would break the wire syntax.
    for (size_t p = 1; p < data.size(); p++) {
      unsigned char byte = static_cast<unsigned char>(data[p]);
      ASSERT_NE(byte, 0);
      ASSERT_NE(byte, ';');
      ASSERT_LT(byte, 128);
      if (byte == '\n') {
        line++;
        continue;
      }
      if (line < 23)
        orthogonal.insert((byte - 64));
      else if (line < 47)
        diagonal.insert(byte & 63);
    }
  }
  for (int kind : {0, 1, 2, 3, 4})
    EXPECT_TRUE(orthogonal.count(kind)) << "orthogonal kind " << kind;
  for (int kind : {0, 2, 3, 4})
    EXPECT_TRUE(diagonal.count(kind)) << "diagonal kind " << kind;
  for (int mark : {1, 2, 4, 8, 16})
    EXPECT_TRUE(marks.count(mark)) << "mark " << mark;
  EXPECT_GE(terrains.size(), 5u);
}

} // namespace
