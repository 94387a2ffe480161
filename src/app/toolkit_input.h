// Whether the toolkit holds a key, click or other window event that it has
// not handled yet. The toolkit's own "pending" test also counts every timer
// and descriptor watch, which are always ready during a flood, so this asks
// GDK for its window events alone.
#pragma once

bool trel_toolkit_input_pending();
