// The process-wide sound cues.
#include "support/sound_cues.h"

namespace {
// A base-class instance whose cues do nothing, in force until others are installed.
trel_sound_cues silent;
// Never null, so trel_sounds can dereference it without a check.
trel_sound_cues *installed = &silent;
} // namespace

trel_sound_cues &trel_sounds() { return *installed; }

void trel_set_sound_cues(trel_sound_cues *cues) { installed = cues ? cues : &silent; }
