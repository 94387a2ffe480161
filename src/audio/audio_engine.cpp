// The PortAudio output stream: start, stop, release and the callback.
#include "audio/audio_engine.h"

#include "support/debug_log.h"

#include <portaudio.h>

namespace {

int stream_callback(const void *, void *output, unsigned long frames,
                    const PaStreamCallbackTimeInfo *, PaStreamCallbackFlags, void *user) {
  auto *engine = static_cast<trel_audio_engine *>(user);
  // Once stop_audio has cleared audio_running, the callback returns 0 and PortAudio is told the
  // stream is complete instead of being asked for more buffers.
  return engine->callback(static_cast<int16_t *>(output), frames) ? paContinue : paComplete;
}

} // namespace

trel_audio_engine::~trel_audio_engine() {
  // The flag is cleared first so that a callback still running asks to complete, and so that the
  // final reap(false) destroys the active sounds as well as the finished ones.
  audio_running = false;
  release_audio();
  if (initialized) {
    Pa_Terminate();
    initialized = false;
  }
  sounds.reap(false);
}

int trel_audio_engine::callback(int16_t *out, unsigned long frames) {
  sounds.mix(out, frames);
  // The first buffer the callback fills ends the start-up, so starting() stays true from a
  // successful start until audio actually flows.
  start_pending = false;
  return audio_running.load() ? 1 : 0;
}

void trel_audio_engine::report_error(const char *function, const char *text, int code) {
  if (debug_level >= 2) {
    if (code)
      trel_client_debug_printf("Error in %s(), '%s' - err code %d '%s'.\n", function, text, code,
                               Pa_GetErrorText(code));
    else
      trel_client_debug_printf("Error in %s() - %s.\n", function, text);
  }
  // Terminating closes every stream PortAudio still has open, so no handle of
  // ours may outlive it.
  if (initialized)
    Pa_Terminate();
  // The stream handle is dropped because Pa_Terminate has closed it; keeping it would let
  // release_audio stop a stream that no longer exists.
  initialized = false;
  stream = nullptr;
}

int trel_audio_engine::fail_start(const char *text, int code) {
  report_error("start_audio_internal", text, code);
  // Both flags are reset so that a later start is not refused by may_start as already running or
  // still starting.
  start_pending = false;
  audio_running = false;
  return 0;
}

// Reports why a start cannot go ahead; 1 when it can.
int trel_audio_engine::may_start() {
  if (start_pending) {
    if (debug_level >= 2)
      trel_client_debug_printf("Error in start_audio(), startup already in progress.\n");
    return 0;
  }
  if (audio_running) {
    if (debug_level >= 2)
      trel_client_debug_printf("Error in start_audio(), audio already enabled.\n");
    return 0;
  }
  return 1;
}

int trel_audio_engine::start_without_device() {
  if (!may_start())
    return 0;
  reap_finished_sounds();
  // With no device, start_pending stays true until the caller pulls the first buffer through
  // callback().
  audio_running = true;
  start_pending = true;
  return 1;
}

int trel_audio_engine::start_audio() {
  if (!may_start())
    return 0;
  // audio_running is still false here, so this reap destroys every sound left from an earlier run,
  // active ones included.
  reap_finished_sounds();
  // Set before the stream opens, so the very first callback returns 1 and the stream keeps
  // running.
  audio_running = true;

  PaError err = Pa_Initialize();
  if (err != paNoError)
    return fail_start("unable to initialize", err);
  // From here on each failure path terminates PortAudio through report_error, pairing this
  // Pa_Initialize.
  initialized = true;
  PaDeviceIndex device = Pa_GetDefaultOutputDevice();
  if (device == paNoDevice)
    return fail_start("no device available", 0);
  const PaDeviceInfo *info = Pa_GetDeviceInfo(device);
  if (!info)
    return fail_start("bad device index", 0);

  PaStreamParameters output;
  output.device = device;
  output.channelCount = 2;
  output.sampleFormat = paInt16;
  // At 44100 Hz one buffer of 1024 frames holds about 23 ms of sound; the device's low latency is
  // only a request to the host.
  output.suggestedLatency = info->defaultLowOutputLatency;
  output.hostApiSpecificStreamInfo = nullptr;
  if (debug_level >= 2) {
    trel_client_debug_printf("Requested output latency = %.4f seconds.\n", output.suggestedLatency);
    trel_client_debug_printf("%d frames per buffer.\n.", FRAMES_PER_BUFFER);
  }

  PaStream *opened = nullptr;
  err = Pa_OpenStream(&opened, nullptr, &output, SAMPLE_RATE, FRAMES_PER_BUFFER,
                      paClipOff | paDitherOff, stream_callback, this);
  if (err != paNoError)
    return fail_start("unable to open stream", err);
  // The handle is kept before starting so that a failed Pa_StartStream still has it closed by the
  // terminate in report_error.
  stream = opened;
  err = Pa_StartStream(opened);
  if (err != paNoError)
    return fail_start("unable to start stream", err);
  start_pending = true;
  return 1;
}

void trel_audio_engine::stop_audio() {
  if (!audio_running) {
    if (debug_level >= 2)
      trel_client_debug_printf("Error in stop_audio(), audio not enabled.\n");
    return;
  }
  // Cleared before the release so that the reap below sees a stopped engine and destroys all
  // sounds, not only the finished ones.
  audio_running = false;
  release_audio();
  start_pending = false;
  reap_finished_sounds();
}

void trel_audio_engine::release_audio() {
  if (!stream)
    return;
  PaError err = Pa_StopStream(stream);
  if (err != paNoError) {
    report_error("release_audio", "unable to stop stream", err);
    // report_error has already terminated PortAudio and cleared the handle, so nothing further is
    // closed here.
    return;
  }
  err = Pa_CloseStream(stream);
  if (err != paNoError) {
    report_error("release_audio", "unable to close stream", err);
    return;
  }
  stream = nullptr;
  // Every successful start initialised PortAudio once; pair it, so that the
  // next start sees the devices as they are then.
  if (initialized)
    Pa_Terminate();
  initialized = false;
  start_pending = false;
}

void trel_audio_engine::add_sound(std::unique_ptr<trel_audio_object> object) {
  sounds.add(std::move(object));
  // While audio is stopped, this reap(false) destroys the object just added, so sounds queued with
  // no output never pile up.
  reap_finished_sounds();
}

void trel_audio_engine::reap_finished_sounds() {
  sounds.reap(audio_running.load());
}
