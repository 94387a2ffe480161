// GDK's pending-events test, found at run time: the toolkit library is
// loaded by then, and the build needs none of its development headers.
#include "app/toolkit_input.h"

#include <dlfcn.h>

bool trel_toolkit_input_pending() {
  using pending_test = int (*)();
  static const pending_test pending =
      reinterpret_cast<pending_test>(dlsym(RTLD_DEFAULT, "gdk_events_pending"));
  return pending && pending() != 0;
}
