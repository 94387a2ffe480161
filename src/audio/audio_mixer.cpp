// The mixer and the soft limiter.
#include "audio/audio_mixer.h"

// Each segment starts where the previous one ends: 16384 maps to 4096 + 12288 = 16384 and 32768 to
// 4096 + 16384 = 20480. For example, 20000 maps to 5000 + 12288 = 17288, and 262143 maps to 8191 +
// 24576 = 32767.
int16_t trel_soft_limit(int sum) {
  // Right shifts of negative numbers are arithmetic here (C++20 makes that
  // the rule; g++ and clang always did), which rounds toward minus infinity.
  int v;
  if (sum >= 0) {
    if (sum <= 16383)
      v = sum;
    else if (sum <= 32767)
      v = (sum >> 2) + 12288;
    else if (sum <= 65535)
      v = (sum >> 3) + 16384;
    else if (sum <= 131071)
      v = (sum >> 4) + 20480;
    else if (sum <= 262143)
      v = (sum >> 5) + 24576;
    else
      v = 32767;
  } else {
    if (sum >= -16383)
      v = sum;
    else if (sum >= -32767)
      v = (sum >> 2) - 12288;
    else if (sum >= -65535)
      v = (sum >> 3) - 16384;
    else if (sum >= -131071)
      v = (sum >> 4) - 20480;
    else if (sum >= -262143)
      v = (sum >> 5) - 24575;
    else
      v = -32767;
  }
  // Every branch keeps v within -32767 to 32767, so the narrowing cast cannot wrap.
  return static_cast<int16_t>(v);
}

trel_audio_mixer::~trel_audio_mixer() {
  destroy_list(active);
  destroy_list(finished);
}

void trel_audio_mixer::add(std::unique_ptr<trel_audio_object> object) {
  if (!object)
    return;
  std::lock_guard<std::mutex> lock(active_mutex);
  // Ownership passes from the unique_ptr to the raw list only while the lock is held, so the
  // callback never sees a half-linked object.
  trel_audio_object *o = object.release();
  o->next = active;
  active = o;
}

void trel_audio_mixer::mix_sample(int16_t *left, int16_t *right) {
  int left_sum = 0, right_sum = 0;
  {
    std::lock_guard<std::mutex> lock(active_mutex);
    trel_audio_object **link = &active;
    while (*link) {
      trel_audio_object *o = *link;
      int16_t l = 0, r = 0;
      // The sample returned with 0 is the object's last one and is still added to the sums before
      // the object is unlinked.
      int more = o->next_sample(&l, &r);
      left_sum += l;
      right_sum += r;
      if (more) {
        link = &o->next;
        continue;
      }
      *link = o->next;
      // finished_mutex is taken while active_mutex is held, which is the lock order every other
      // path must follow to avoid deadlock.
      std::lock_guard<std::mutex> finished_lock(finished_mutex);
      o->next = finished;
      finished = o;
    }
  }
  *left = trel_soft_limit(left_sum);
  *right = trel_soft_limit(right_sum);
}

void trel_audio_mixer::mix(int16_t *out, unsigned long frames) {
  // out must hold 2 * frames samples: left at even indices and right at odd ones.
  for (unsigned long i = 0; i < frames; i++)
    mix_sample(&out[2 * i], &out[2 * i + 1]);
}

int trel_audio_mixer::destroy_list(trel_audio_object *head) {
  int count = 0;
  while (head) {
    trel_audio_object *next = head->next;
    delete head;
    head = next;
    count++;
  }
  return count;
}

int trel_audio_mixer::reap(bool audio_running) {
  int count = 0;
  // With the output stopped, the active sounds are destroyed too, since no callback will ever
  // finish them.
  if (!audio_running) {
    // Unlink under the lock, destroy outside it: a destructor takes its sound
    // data's guard, and the callback should not wait for that.
    trel_audio_object *all;
    {
      std::lock_guard<std::mutex> lock(active_mutex);
      all = active;
      active = nullptr;
    }
    count += destroy_list(all);
  }
  trel_audio_object *done;
  {
    std::lock_guard<std::mutex> lock(finished_mutex);
    done = finished;
    finished = nullptr;
  }
  // Finished objects are detached under their lock and deleted outside it, so the callback is
  // never kept waiting while they are destroyed.
  count += destroy_list(done);
  return count;
}

int trel_audio_mixer::active_count() {
  // The count holds active_mutex, so it briefly competes with the callback's mixing.
  std::lock_guard<std::mutex> lock(active_mutex);
  int n = 0;
  for (trel_audio_object *o = active; o; o = o->next)
    n++;
  return n;
}
