// trel_sound_cues: the short sounds that panes ask for (a button's tick, the
// automap's wall bump) without knowing about the audio engine. Until the
// audio output is set up, the cues do nothing.
#pragma once

class trel_sound_cues {
public:
  virtual ~trel_sound_cues() = default;
  virtual void button_tick() {}
  virtual void wall_bump() {}
};

// The process-wide cues (a silent instance until trel_set_sound_cues).
trel_sound_cues &trel_sounds();
// Installs cues (not owned); nullptr goes back to the silent instance.
void trel_set_sound_cues(trel_sound_cues *cues);
