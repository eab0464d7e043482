/*
 * Follows frames from commit to screen. ask() creates a feedback object that stays in waiting_
 * until the compositor answers presented or discarded, and either answer destroys it. A presented
 * time is carried over to the clock device's time and kept with the one before it, and shownAt()
 * measures the beat between those two. ask() has to come before the commit it is meant for.
 */
#include "device/wayland/presentation_times.h"

#include <time.h>

#include <algorithm>
#include <wayland-client.h>

#include "device/clock_device.h"
#include "presentation-time-client.h"

namespace qj {

PresentationTimes::~PresentationTimes() {
  // Answers still outstanding must not reach this object once it is gone.
  for (struct wp_presentation_feedback* f : waiting_) wp_presentation_feedback_destroy(f);
}

void PresentationTimes::ask(wp_presentation* presentation, wl_surface* surface, int clockId) {
  if (!presentation || clockId < 0) return;
  clockId_ = clockId;
  static const wp_presentation_feedback_listener listener = {
      .sync_output = [](void*, struct wp_presentation_feedback*, wl_output*) {},
      .presented = &PresentationTimes::presented,
      .discarded = &PresentationTimes::discarded};
  struct wp_presentation_feedback* f = wp_presentation_feedback(presentation, surface);
  wp_presentation_feedback_add_listener(f, &listener, this);
  waiting_.push_back(f);
}

bool PresentationTimes::shownAt(std::uint64_t periodMicros) const {
  // Zero until a second frame has been shown: one time alone gives no beat.
  if (beforeMicros_ == 0) return false;
  const std::uint64_t beat = lastMicros_ - beforeMicros_;
  // For a period of 16667 the bounds are 15000 and 18333, both excluded.
  return beat > periodMicros * 9 / 10 && beat < periodMicros * 11 / 10;
}

void PresentationTimes::notePresented(std::uint64_t shownMicros, std::uint64_t refreshMicros) {
  // Keeps lastMicros_ above beforeMicros_, so the unsigned difference in shownAt() cannot wrap.
  if (shownMicros <= lastMicros_) return;  // out of order: not a later frame
  beforeMicros_ = lastMicros_;
  lastMicros_ = shownMicros;
  // A refresh of 0 means the compositor does not know it; the period told earlier stays.
  if (refreshMicros > 0) refreshMicros_ = refreshMicros;
}

// The time comes on the presentation clock: it is taken over to the clock device's by
// how long ago it was on its own clock.
void PresentationTimes::presented(void* data, struct wp_presentation_feedback* feedback, std::uint32_t secondsHigh,
                                  std::uint32_t secondsLow, std::uint32_t nanoseconds, std::uint32_t refresh,
                                  std::uint32_t, std::uint32_t, std::uint32_t) {
  auto* self = static_cast<PresentationTimes*>(data);
  // Done first, so that the feedback is released on the early return as well.
  self->forget(feedback);
  timespec now{};
  if (clock_gettime(static_cast<clockid_t>(self->clockId_), &now) != 0) return;
  const auto micros = [](std::uint64_t seconds, std::uint64_t nanos) { return seconds * 1'000'000 + nanos / 1000; };
  // The protocol sends the seconds as two 32-bit halves.
  const std::uint64_t shown = micros((std::uint64_t{secondsHigh} << 32) | secondsLow, nanoseconds);
  const std::uint64_t clockNow = micros(static_cast<std::uint64_t>(now.tv_sec), static_cast<std::uint64_t>(now.tv_nsec));
  // A time ahead of the clock counts as shown just now.
  const std::uint64_t ago = clockNow > shown ? clockNow - shown : 0;
  const std::uint64_t ours = self->clock_.nowMicros();
  // With ours 5000000 and ago 3000 the frame was shown at 4997000. The test keeps the subtraction
  // above zero, the value that stands for no frame. The refresh comes in nanoseconds.
  if (ago < ours) self->notePresented(ours - ago, refresh / 1000);
}

void PresentationTimes::discarded(void* data, struct wp_presentation_feedback* feedback) {
  static_cast<PresentationTimes*>(data)->forget(feedback);
}

void PresentationTimes::forget(struct wp_presentation_feedback* feedback) {
  std::erase(waiting_, feedback);
  wp_presentation_feedback_destroy(feedback);
}

}  // namespace qj
