// The audio controller: the output's lifecycle, "sound" records and cues.
#include "audio/audio_controller.h"

#include "support/debug_log.h"

// The engine is declared before the pack, so it is constructed first and the pack is handed a
// reference to a live engine.
trel_audio_controller::trel_audio_controller(const std::string &pack_directory)
    : pack(pack_directory, engine) {}

trel_audio_controller::~trel_audio_controller() {
  stop();
}

int trel_audio_controller::start(bool system_audio_on) {
  if (!system_audio_on) {
    stop();
    return 0;
  }
  if (engine.running())
    return 1;
  if (!engine.start_audio()) {
    if (debug_level >= 1)
      trel_client_debug_printf("trel_audio_controller::start() - no audio output, sound is off.\n");
    return 0;
  }
  // The cues are installed only once the output really runs, so the panes' button ticks and wall
  // bumps go nowhere while audio is off.
  trel_set_sound_cues(this);
  return 1;
}

void trel_audio_controller::stop() {
  // The cues are cleared only when this controller is the one installed, which leaves any other
  // installed cue object in place.
  if (&trel_sounds() == this)
    trel_set_sound_cues(nullptr);
  if (engine.running())
    engine.stop_audio();
  // Release and reap run even when the output was not running: with the engine stopped, the reap
  // destroys every sound still on either list.
  engine.release_audio();
  engine.reap_finished_sounds();
}

void trel_audio_controller::reap() {
  engine.reap_finished_sounds();
}

void trel_audio_controller::register_receivers(trel_record_router &router) {
  router.add(trel_tag::sound, this);
}

void trel_audio_controller::receive_record(trel_tag tag, int, const char *data, int) {
  if (tag != trel_tag::sound || !engine.running())
    return;
  pack.parse_audio_tag(data);
}

void trel_audio_controller::button_tick() {
  if (engine.running())
    engine.add_sound(std::make_unique<trel_audio_noise_tick>());
}

void trel_audio_controller::wall_bump() {
  if (engine.running())
    engine.add_sound(std::make_unique<trel_audio_wall_bump>());
}

int trel_audio_controller::sound_test(const char *rest) {
  if (!engine.running())
    return 0;
  // A null rest is passed as an empty line, so the pack always gets a string to parse.
  return pack.parse_audio_tag(rest ? rest : "");
}
