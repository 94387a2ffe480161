// trel_socket_watch: a readable-descriptor watch in the toolkit's event loop,
// so that an idle client sleeps until the server sends something instead of
// polling its socket from a timer.
#pragma once
#include <wx/evtloopsrc.h>

#include <functional>

class trel_socket_watch : private wxEventLoopSourceHandler {
public:
  // on_ready runs on the GUI thread when the watched descriptor has data,
  // an end of stream or an error waiting.
  explicit trel_socket_watch(std::function<void()> on_ready) : ready(std::move(on_ready)) {}
  ~trel_socket_watch() override { watch(-1); }
  trel_socket_watch(const trel_socket_watch &) = delete;
  trel_socket_watch &operator=(const trel_socket_watch &) = delete;

  // Watches descriptor from now on (-1: nothing); the same descriptor again
  // changes nothing. Returns 1 when a descriptor is watched afterwards.
  int watch(int descriptor);
  int watched() const { return source ? watched_descriptor : -1; }

private:
  void OnReadWaiting() override;
  void OnWriteWaiting() override {}
  void OnExceptionWaiting() override;

  std::function<void()> ready;
  wxEventLoopSource *source = nullptr;
  int watched_descriptor = -1;
};
