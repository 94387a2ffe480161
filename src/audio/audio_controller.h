// trel_audio_controller: the audio feature as the main window sees it. It
// owns the output stream and the sound pack, takes the server's "sound"
// records, plays the panes' sound cues, and follows the system-audio setting.
#pragma once
#include "audio/audio_engine.h"
#include "audio/sound_pack.h"
#include "session/panel_module.h"
#include "support/sound_cues.h"

#include <string>

class trel_audio_controller : public trel_panel_module,
                              public trel_record_receiver,
                              public trel_sound_cues {
public:
  // pack_directory: the sound pack directory, normally
  // trel_client_get_config_directory() + "/soundpack".
  explicit trel_audio_controller(const std::string &pack_directory);
  // Stops the output and uninstalls the cues.
  ~trel_audio_controller() override;
  trel_audio_controller(const trel_audio_controller &) = delete;
  trel_audio_controller &operator=(const trel_audio_controller &) = delete;

  // Follows the system-audio setting: on opens and starts the output (a
  // no-op when it already runs), off stops it. Returns 1 when the output
  // runs afterwards. A failure (no device, a broken sound set-up) leaves
  // audio off with its message in the debug log; the caller then turns the
  // setting off.
  int start(bool system_audio_on);
  // Stops the output and destroys every sound (the setting switched off, or
  // the orderly exit). Nothing happens when it is not running.
  void stop();
  bool running() const { return engine.running(); }
  // Destroys finished sounds; call on the GUI thread every tick.
  void reap();

  // trel_panel_module: registers for trel_tag::sound. Audio does not change
  // with the connection or the character's settings.
  void register_receivers(trel_record_router &router) override;
  void connect_started() override {}
  void connection_ended() override {}
  void apply_settings() override {}

  // trel_record_receiver: a "sound" record; data is the sound record (the
  // sound's name as its first word). Dropped while the output is off.
  void receive_record(trel_tag tag, int number, const char *data, int length) override;
  // Records only queue sounds.
  bool runs_beside_text() const override { return true; }

  // trel_sound_cues: installed with trel_set_sound_cues while running.
  void button_tick() override;
  void wall_bump() override;

  // "//soundtest" with the rest of the line: plays it like a "sound" record.
  // Returns 1 when a sound started.
  int sound_test(const char *rest);

  trel_soundpack &soundpack() { return pack; }
  trel_audio_engine &audio_engine() { return engine; }

private:
  // Declared first so that it is destroyed last: the pack's playouts read
  // its samples until the engine's lists are emptied.
  trel_audio_engine engine;
  trel_soundpack pack;
};
