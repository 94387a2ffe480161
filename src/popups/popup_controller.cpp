// The popups module: records in, the bar placed, popups ended with the
// connection.
#include "popups/popup_controller.h"

#include "config/config_store.h"

// The manager gets a pointer to output_router, and output is then pointed back at the manager, so
// output can find popups by name.
trel_popup_controller::trel_popup_controller(wxWindow *parent, trel_command_sink &sink,
                                             trel_output_router &output_router,
                                             const trel_glyph_table *text_font,
                                             const trel_glyph_table *label_font)
    : output(output_router), manager(std::make_unique<trel_popup_manager>(
                                 parent, sink, text_font, label_font, &output_router)) {
  output.set_popups(manager.get());
}

// The receivers are removed from the router and output is unhooked from the manager before the
// manager is freed. This way neither the router nor output keeps a pointer to freed objects.
trel_popup_controller::~trel_popup_controller() {
  if (router) {
    router->remove(this);
    router->remove(&settings);
  }
  output.set_popups(nullptr);
  manager.reset();
}

// The router is remembered only so the destructor can remove both receivers.
void trel_popup_controller::register_receivers(trel_record_router &new_router) {
  router = &new_router;
  router->add(trel_tag::window_create, this);
  settings.register_receivers(new_router);
}

void trel_popup_controller::connection_ended() {
  manager->destroy_all();
}

void trel_popup_controller::apply_settings() {
  manager->rebuild_images();
  manager->show(trel_config().get_popup_display() != 0);
}

void trel_popup_controller::receive_record(trel_tag tag, int, const char *data, int length) {
  if (tag == trel_tag::window_create)
    manager->create_window(data, length);
}

// When shown is false, only the visibility changes and the earlier position is kept.
void trel_popup_controller::place_bar(bool shown, int x, int y, int width, int height) {
  if (shown) {
    manager->set_position(x, y, width, height);
    manager->show(true);
  } else {
    manager->show(false);
  }
}
