// trel_channel_controller: the channels module. It owns the channel window,
// takes the diverted text from the output router (as its channel sink),
// answers the "event colorflash" records by flashing the pane that receives
// stream text, and gives the main window what the input line asks of the
// channel pane shown (its scroll lock and selection).
#pragma once
#include "session/output_router.h"
#include "session/panel_module.h"
#include "text/channel_window.h"
#include "widgets/image_button.h"

#include <functional>
#include <memory>

class wxWindow;
class trel_command_sink;
class trel_glyph_table;

class trel_channel_controller : public trel_panel_module,
                                public trel_record_receiver,
                                public trel_channel_sink {
public:
  // Creates the window's panes as children of parent (hidden until placed)
  // and installs itself as output's channel sink. sink and output are not
  // owned and must outlive the controller.
  trel_channel_controller(wxWindow *parent, trel_command_sink &sink, trel_output_router &output);
  ~trel_channel_controller() override;
  trel_channel_controller(const trel_channel_controller &) = delete;
  trel_channel_controller &operator=(const trel_channel_controller &) = delete;

  // trel_panel_module: takes the colorflash pseudo-tag.
  void register_receivers(trel_record_router &router) override;
  void connect_started() override {}
  void connection_ended() override {}
  // Redraws the tabs in the current button theme.
  void apply_settings() override;

  // trel_record_receiver: trel_tag::colorflash with the flash list.
  void receive_record(trel_tag tag, int number, const char *data, int length) override;
  // A flash goes to the current text target, which finishes its own text first.
  bool runs_beside_text() const override { return true; }

  // trel_channel_sink
  void set_divert_channel(const char *selection) override;
  void clear_divert_channel() override;
  void channel_text(const char *text, int length) override;
  void channel_batch_begin() override;
  void channel_batch_end() override;
  // True when the channel window is off or duplication is on.
  bool duplicate_to_main() override;

  // The placement's channel_window rectangle: shown there when shown is true.
  void place(int x, int y, int width, int height, bool shown);
  // "//cclear".
  void clear_channels();
  // The text font of the channel panes and the tabs' label font.
  void set_fonts(const trel_glyph_table *text_font, int compact, const trel_glyph_table *label);
  // Where a click on a tab or pane hands the keyboard focus.
  void set_transfer_focus(std::function<bool(wxWindow *)> transfer);

  // The channel pane shown, for the input line's keys.
  bool shown_is_locked();
  void shown_unlock();
  void shown_clear_selection();

  trel_channel_window &window() { return *channels; }

private:
  trel_output_router &output;
  trel_button_context context;
  std::unique_ptr<trel_channel_window> channels;
  trel_record_router *router = nullptr;
};
