// The readable-descriptor watch of the main window's connection.
#include "app/socket_watch.h"

#include "support/debug_log.h"

#include <wx/evtloop.h>

int trel_socket_watch::watch(int descriptor) {
  if (source && descriptor == watched_descriptor)
    return 1;
  // Removing the source is safe from inside its own callback: the event
  // loop skips a source destroyed during its dispatch.
  delete source;
  source = nullptr;
  watched_descriptor = -1;
  if (descriptor < 0)
    return 0;
  source = wxEventLoopBase::AddSourceForFD(descriptor, this,
                                           wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION);
  if (!source) {
    if (debug_level >= 1)
      trel_client_debug_printf("trel_socket_watch::watch() - cannot watch descriptor %d.\n",
                               descriptor);
    return 0;
  }
  watched_descriptor = descriptor;
  return 1;
}

void trel_socket_watch::OnReadWaiting() {
  if (ready)
    ready();
}

void trel_socket_watch::OnExceptionWaiting() {
  // A hang-up or an error: the next read reports it.
  if (ready)
    ready();
}
