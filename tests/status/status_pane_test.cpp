// The status panels as the main window holds them: the controller takes
// records through the record router, its panes are placed and painted into
// their bitmaps under X, and the pixels that matter are probed.
#include "config/config_store.h"
#include "session/record_router.h"
#include "status/bar_geometry.h"
#include "status/status_controller.h"
#include "widgets/font.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <cstring>
#include <memory>

namespace {

// Builds a trel_status_controller on a real wxFrame with the default configuration, registers it
// with a trel_record_router and places its three panes. The tests then feed records through the
// router and check pane visibility, model state and painted pixels. pixel reads bytes 0 to 2 of
// the 4-byte pixel at x in row(y), same compares only red, green and blue, and count_colour counts
// matching pixels over the whole bitmap. Every test relies on SetUp having logged a character in
// before placing, because connection_ended shows that placed panes stay hidden until
// character_logged_in.
trel_colour pixel(const trel_bitmap &bitmap, int x, int y) {
  const uint8_t *p = bitmap.row(y) + 4 * x;
  return trel_colour{p[0], p[1], p[2]};
}

bool same(const trel_colour &a, const trel_colour &b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Counting matches is used where a colour's position is not fixed, such as the enemy fill or the
// sky.
long count_colour(const trel_bitmap &bitmap, const trel_colour &colour) {
  long count = 0;
  for (int y = 0; y < bitmap.height(); y++)
    for (int x = 0; x < bitmap.width(); x++)
      if (same(pixel(bitmap, x, y), colour))
        count++;
  return count;
}

class StatusPanes : public ::testing::Test {
protected:
  void SetUp() override {
    // The configuration is global. Defaults are set up only when no character configuration exists
    // yet, so later tests reuse the first one.
    if (!trel_config().get_current_char_cfg())
      trel_config().setup_default_config(nullptr);
    trel_config().set_group_status_display(2);
    trel_config().set_current_layout(1);
    frame = new wxFrame(nullptr, wxID_ANY, "status test", wxDefaultPosition, wxSize(800, 600));
    font = std::make_unique<trel_font>(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL,
                                       wxFONTWEIGHT_NORMAL);
    // The lock and icons are solid colours so they can be found. The later probes expect {9, 199,
    // 9} and {199, 9, 9} at their pixels rather than the cleared values.
    lock.Clear(trel_colour{10, 200, 10});
    for (trel_bitmap &icon : icon_images)
      icon.Clear(trel_colour{200, 10, 10});
    // These five entries match the five flags of an icons record.
    const trel_bitmap *icons[TREL_STATUS_ICON_COUNT] = {
        &icon_images[0], &icon_images[1], &icon_images[2], &icon_images[3], &icon_images[4]};
    status = std::make_unique<trel_status_controller>(frame, font.get(), &lock, icons);
    // Receivers must be registered before any record is routed, or record() would find none.
    status->register_receivers(router);
    // The character logs in before place, so the panes placed next are shown.
    status->character_logged_in();

    trel_layout_result placed;
    placed.layout = 1;
    // The status bar is 700x21 at y 560, and the status bars pane is 700x42 at y 500, two 21-pixel
    // rows. The group display starts 1 pixel high, and the group test shows it grows to fit its
    // members.
    placed.status_bar = {TREL_HOST_MAIN_WINDOW, {0, 560, 700, 21}};
    placed.status_bars = {TREL_HOST_MAIN_WINDOW, {0, 500, 700, 42}};
    placed.group_display = {TREL_HOST_MAIN_WINDOW, {2, 2, 160, 1}};
    placed.show_health_bars = placed.show_exp_bar = placed.show_enemy_bar = 1;
    placed.group_display_mode = 1;
    status->place(placed);
  }
  void TearDown() override {
    // The controller is released before the frame it was built on is destroyed.
    status.reset();
    frame->Destroy();
  }

  void record(trel_tag tag, const char *data) {
    // Each record here must reach exactly one receiver, and route is given the payload length
    // along with the data.
    ASSERT_EQ(router.route(tag, 0, data, static_cast<int>(strlen(data))), 1);
  }

  wxFrame *frame = nullptr;
  std::unique_ptr<trel_font> font;
  trel_bitmap lock{16, 16};
  trel_bitmap icon_images[TREL_STATUS_ICON_COUNT];
  trel_record_router router;
  std::unique_ptr<trel_status_controller> status;
};

TEST_F(StatusPanes, RegistersForEveryStatusRecord) {
  // Each of the eight status tags has one receiver, while the unrelated map tag has none.
  for (trel_tag tag : {trel_tag::hp, trel_tag::enemyhp, trel_tag::ncombat, trel_tag::xpp,
                       trel_tag::group, trel_tag::skystate, trel_tag::icons, trel_tag::ping})
    EXPECT_EQ(router.receivers(tag), 1) << static_cast<int>(tag);
  EXPECT_EQ(router.receivers(trel_tag::map), 0);
}

TEST_F(StatusPanes, HealthAtHalfThenFullAndTheFrame) {
  // Health 120 of 240 fills exactly half the bar.
  record(trel_tag::hp, "120 240 50 100 80 80");
  trel_status_display *bars = status->status_bars();
  // render returns a reference to the pane's own bitmap, and the later render call reuses it, so b
  // stays valid across both.
  trel_bitmap &b = bars->render();
  const trel_status_layout &g = bars->model().geometry();
  ASSERT_EQ(b.width(), 700);
  ASSERT_EQ(b.height(), 42);
  const int half = g.bar_w / 2;
  EXPECT_TRUE(same(pixel(b, g.bar_x[0] + half - 1, g.bar_y + 1), trel_health_fill));
  EXPECT_FALSE(same(pixel(b, g.bar_x[0] + half, g.bar_y + 1), trel_health_fill));

  record(trel_tag::hp, "240 240 50 100 80 80");
  bars->render();
  EXPECT_TRUE(same(pixel(b, g.bar_x[0] + g.bar_w - 1, g.bar_y + 1), trel_health_fill));

  // The frame on all four sides: white outer, grey inner line on the left.
  EXPECT_TRUE(same(pixel(b, 0, 20), trel_colour{255, 255, 255}));
  EXPECT_TRUE(same(pixel(b, 1, 20), trel_colour{128, 128, 128}));
  EXPECT_TRUE(same(pixel(b, 699, 20), trel_colour{255, 255, 255}));
  EXPECT_TRUE(same(pixel(b, 300, 0), trel_colour{255, 255, 255}));
}

TEST_F(StatusPanes, EnemyShowsAndNcombatEmptiesIt) {
  trel_status_display *bars = status->status_bars();
  // An enemy record shows the pane and paints more than ten enemy-fill pixels.
  record(trel_tag::enemyhp, "37 a giant rat");
  EXPECT_TRUE(bars->IsShown());
  EXPECT_GT(count_colour(bars->render(), trel_enemy_fill), 10);
  // An empty ncombat record removes every enemy-fill pixel and resets the name.
  record(trel_tag::ncombat, "");
  EXPECT_EQ(count_colour(bars->render(), trel_enemy_fill), 0);
  EXPECT_EQ(bars->model().enemy_name, "(no enemy)");
}

TEST_F(StatusPanes, TwoBillionMaximumPaintsAtOnce) {
  // This record is health 2000000000 of 2000000000 and mana 1000000000 of 2000000000, so health is
  // full and mana half, painted in one render.
  record(trel_tag::hp, "2000000000 2000000000 1000000000 2000000000 0 2000000000");
  trel_status_display *bars = status->status_bars();
  trel_bitmap &b = bars->render();
  const trel_status_layout &g = bars->model().geometry();
  EXPECT_TRUE(same(pixel(b, g.bar_x[1] + g.bar_w / 2 - 1, g.bar_y + 1), trel_mana_fill));
  EXPECT_TRUE(same(pixel(b, g.bar_x[0] + g.bar_w - 1, g.bar_y + 1), trel_health_fill));
}

TEST_F(StatusPanes, GroupOfTwoGrowsTheDisplayAndShowsIt) {
  trel_group_display *group = status->group_display();
  EXPECT_FALSE(group->IsShown());
  // Two lines make two members, and the display grows to 2 * full_row_height + 3. The window takes
  // that height.
  record(trel_tag::group, "50 100 10 20 30 40 Bob\n95 110 140 150 70 90 Mira");
  EXPECT_TRUE(group->IsShown());
  EXPECT_EQ(status->group_display_height(), 2 * group->model().full_row_height() + 3);
  int width = 0, height = 0;
  group->GetSize(&width, &height);
  EXPECT_EQ(height, status->group_display_height());
  trel_bitmap &b = group->render();
  EXPECT_GT(count_colour(b, trel_colour{160, 0, 0}), 10) << "health bars";
  // An empty group record hides the display again.
  record(trel_tag::group, "");
  EXPECT_FALSE(group->IsShown()) << "an empty group hides the display";
}

TEST_F(StatusPanes, ABatchOfGroupRecordsShowsOnlyTheLast) {
  trel_group_display *group = status->group_display();
  // Inside the batch, group records are held until end_batch, and then only the last one takes
  // effect.
  router.begin_batch();
  record(trel_tag::group, "50 100 10 20 30 40 Bob");
  record(trel_tag::group, "");
  record(trel_tag::group, "50 100 10 20 30 40 Bob\n95 110 140 150 70 90 Mira");
  EXPECT_FALSE(group->IsShown()) << "nothing shown inside the batch";
  router.end_batch();
  EXPECT_TRUE(group->IsShown());
  EXPECT_EQ(group->model().list().size(), 2u);

  // In this batch the last record is empty, so the display stays hidden even though a member came
  // first.
  router.begin_batch();
  record(trel_tag::group, "1 2 3 4 5 6 Bob");
  record(trel_tag::group, "");
  router.end_batch();
  EXPECT_FALSE(group->IsShown()) << "the batch ended with the group broken up";
}

TEST_F(StatusPanes, PingClockIconsAndSky) {
  trel_status_bar *bar = status->status_bar();
  // The four pings 100, 200, 300 and 400 average to 250.
  for (const char *ms : {"100", "200", "300", "400"})
    record(trel_tag::ping, ms);
  EXPECT_EQ(bar->model().ping_ms(), 250);

  // Minute 725 gives a sky where more than a third of the pixels are that blue, while minute 60
  // gives none.
  record(trel_tag::skystate, "110 3 725 12:05 pm");
  EXPECT_EQ(status->clock_text(), "12:05 pm");
  EXPECT_EQ(status->clock_minute(), 725);
  trel_bitmap &day = bar->sky_bar()->render();
  long blue_day = count_colour(day, trel_colour{85, 170, 255});
  EXPECT_GT(blue_day, day.width() * day.height() / 3);
  record(trel_tag::skystate, "110 3 60 1:00 am");
  EXPECT_EQ(count_colour(bar->sky_bar()->render(), trel_colour{85, 170, 255}), 0);

  // "01001" lights icon 2, which the probe finds at 2 + 18 + 1, and leaves icon 1 dark.
  // icons_command("1") then turns icon 1 on.
  record(trel_tag::icons, "01001");
  trel_bitmap &b = bar->render();
  EXPECT_TRUE(same(pixel(b, 2 + 18 + 1, 3), trel_colour{199, 9, 9})) << "icon 2";
  EXPECT_FALSE(same(pixel(b, 2 + 1, 3), trel_colour{199, 9, 9})) << "icon 1 is off";
  status->icons_command("1");
  bar->render();
  EXPECT_TRUE(same(pixel(b, 2 + 1, 3), trel_colour{199, 9, 9}));
}

TEST_F(StatusPanes, LockIconFollowsTheMainPaneAndAClickUnlocks) {
  trel_status_bar *bar = status->status_bar();
  int unlocked = 0;
  // The handler counts each call and unlocks, so the test can see that a click on the lock reached
  // it.
  status->set_unlock_handler([&] {
    unlocked++;
    status->set_main_locked(false);
  });
  const trel_status_bar_layout &g = bar->model().geometry();
  // The lock is drawn only while set_main_locked(true) holds.
  EXPECT_FALSE(same(pixel(bar->render(), g.lock_x + 2, 2), trel_colour{9, 199, 9}));
  status->set_main_locked(true);
  EXPECT_TRUE(same(pixel(bar->render(), g.lock_x + 2, 2), trel_colour{9, 199, 9}));

  // A left-down event at lock_x + 2 goes through the bar's own event handler, as a real click
  // would.
  wxMouseEvent click(wxEVT_LEFT_DOWN);
  click.m_x = g.lock_x + 2;
  click.m_y = 5;
  click.SetEventObject(bar);
  bar->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(unlocked, 1);
  EXPECT_FALSE(bar->locked());
}

TEST_F(StatusPanes, ConnectionEndResetsEveryPanel) {
  record(trel_tag::hp, "120 240 50 100 80 80");
  record(trel_tag::enemyhp, "37 a giant rat");
  record(trel_tag::xpp, "500");
  record(trel_tag::ping, "42");
  record(trel_tag::skystate, "110 3 725 12:05 pm");
  record(trel_tag::icons, "11111");
  record(trel_tag::group, "50 100 10 20 30 40 Bob");
  // After this, health reads -1 of 1 and the enemy -1 and "(no enemy)", experience is 0, and ping,
  // time text and icons are cleared. All three panes are hidden and the group is emptied.
  status->connection_ended();

  const trel_status_display_model &m = status->status_bars()->model();
  EXPECT_EQ(m.hp, -1);
  EXPECT_EQ(m.max_hp, 1);
  EXPECT_EQ(m.enemy_hp, -1);
  EXPECT_EQ(m.enemy_name, "(no enemy)");
  EXPECT_EQ(m.exp[0], 0);
  EXPECT_FALSE(status->status_bars()->IsShown());
  const trel_status_bar_model &b = status->status_bar()->model();
  EXPECT_FALSE(b.ping_valid());
  EXPECT_EQ(b.time_text(), "");
  EXPECT_EQ(b.icon(0), 0);
  EXPECT_FALSE(status->status_bar()->IsShown());
  EXPECT_FALSE(status->group_display()->IsShown());
  EXPECT_FALSE(status->group_has_members());

  // Until the next login the places stay reserved but the panes hidden.
  trel_layout_result placed;
  placed.status_bar = {TREL_HOST_MAIN_WINDOW, {0, 560, 700, 21}};
  placed.status_bars = {TREL_HOST_MAIN_WINDOW, {0, 500, 700, 42}};
  status->place(placed);
  EXPECT_FALSE(status->status_bar()->IsShown());
  EXPECT_FALSE(status->status_bars()->IsShown());
  // Applying settings does not show the panes either.
  status->apply_settings();
  EXPECT_FALSE(status->status_bar()->IsShown()) << "a settings change is no login";

  // Logging in shows the panes, and placing again keeps them shown.
  status->character_logged_in();
  EXPECT_TRUE(status->status_bar()->IsShown()) << "login shows what the settings ask for";
  EXPECT_TRUE(status->status_bars()->IsShown());
  status->place(placed);
  EXPECT_TRUE(status->status_bar()->IsShown());
}

} // namespace
