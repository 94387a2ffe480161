// The channels module: diverted text, the colour flash and the channel window's place.
#include "text/channel_controller.h"

#include "config/config_store.h"
#include "session/command_sink.h"

trel_channel_controller::trel_channel_controller(wxWindow *parent, trel_command_sink &sink,
                                                 trel_output_router &output_router)
    : output(output_router) {
  // The window receives a pointer to context, so the sink is stored there before the window is
  // built.
  context.sink = &sink;
  channels = std::make_unique<trel_channel_window>(parent, &context);
  output.set_channels(this);
}

trel_channel_controller::~trel_channel_controller() {
  // Unhooking from the output router and the record router stops either from calling into a
  // destroyed controller; router is only set once register_receivers has run.
  output.set_channels(nullptr);
  if (router)
    router->remove(this);
}

void trel_channel_controller::register_receivers(trel_record_router &records) {
  router = &records;
  records.add(trel_tag::colorflash, this);
}

void trel_channel_controller::apply_settings() {
  channels->rebuild_images();
}

void trel_channel_controller::receive_record(trel_tag tag, int, const char *data, int) {
  // Only colorflash records are registered, but any other tag is ignored; data is the flash list,
  // passed on as it is.
  if (tag != trel_tag::colorflash)
    return;
  // The flash belongs to the pane that receives stream text now.
  if (trel_text_target *pane = output.current())
    pane->target_colorflash(data);
}

void trel_channel_controller::set_divert_channel(const char *selection) {
  channels->set_divert_channel(selection);
}

void trel_channel_controller::clear_divert_channel() {
  channels->clear_divert_channel();
}

void trel_channel_controller::channel_text(const char *text, int length) {
  channels->display_socket_data(text, length);
}

void trel_channel_controller::channel_batch_begin() {
  channels->clear_received_flags();
}

void trel_channel_controller::channel_batch_end() {
  channels->refresh_received();
}

bool trel_channel_controller::duplicate_to_main() {
  const trel_config_store &c = trel_config();
  // With the window enabled and duplication off this gives false, so the text goes to the channel
  // window alone; a disabled window always gives true.
  return !c.get_channel_window_enable() || c.get_channel_window_dupe();
}

void trel_channel_controller::place(int x, int y, int width, int height, bool shown) {
  // The rectangle is applied only when shown; a hidden window keeps its old place.
  if (shown)
    channels->set_position(x, y, width, height);
  // A change of visibility goes through set_shown; an unchanged shown window gets show(true) after
  // the move.
  if (shown != channels->is_shown())
    channels->set_shown(shown);
  else if (shown)
    channels->show(true);
}

void trel_channel_controller::clear_channels() {
  channels->clear_channels();
}

void trel_channel_controller::set_fonts(const trel_glyph_table *text_font, int compact,
                                        const trel_glyph_table *label) {
  // Fonts are compared by pointer, so only a different label table rebuilds the tab images, lays
  // out and reshows the window.
  const bool label_changed = context.label_font != label;
  context.label_font = label;
  channels->set_channel_font(text_font, compact);
  if (label_changed) {
    channels->rebuild_images();
    channels->layout();
    channels->show(channels->is_shown());
  }
}

void trel_channel_controller::set_transfer_focus(std::function<bool(wxWindow *)> transfer) {
  context.transfer_focus = transfer;
  // Each pane's callback reads context.transfer_focus at call time, so a later set_transfer_focus
  // reaches existing panes too; with no function set it returns false.
  auto hand_over = [this](trel_ansi_display *pane) {
    pane->transfer_focus = [this, pane] {
      return context.transfer_focus && context.transfer_focus(pane);
    };
  };
  hand_over(channels->shown_pane());
  // Panes created later get the same wrapping.
  channels->on_pane_created = hand_over;
}

bool trel_channel_controller::shown_is_locked() {
  // Locked means the shown pane no longer follows the end of its text.
  return !channels->shown_pane()->is_following();
}

void trel_channel_controller::shown_unlock() {
  channels->shown_pane()->ensure_following();
}

void trel_channel_controller::shown_clear_selection() {
  channels->shown_pane()->clear_selection();
}
