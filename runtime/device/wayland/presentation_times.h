// When the compositor put a window's frames on the screen and the output's refresh
// period, from presentation-time feedback: each commit asks for it, and the compositor
// answers when that frame is shown (or that it never was, replaced first).
#pragma once

#include <cstdint>
#include <vector>

struct wl_surface;
struct wp_presentation;
struct wp_presentation_feedback;

namespace qj {

class ClockDevice;

class PresentationTimes {
 public:
  explicit PresentationTimes(ClockDevice& clock) : clock_(clock) {}
  PresentationTimes(const PresentationTimes&) = delete;
  PresentationTimes& operator=(const PresentationTimes&) = delete;
  ~PresentationTimes();

  // Feedback for the surface's next commit; `clockId` is the presentation clock's.
  void ask(wp_presentation* presentation, wl_surface* surface, int clockId);

  // The output's refresh period as the compositor last told it; 0 when not told.
  std::uint64_t refreshMicros() const { return refreshMicros_; }
  // True when the last two frames shown came one refresh period apart (within a tenth):
  // the compositor shows this window's presents at its refresh.
  bool shownAt(std::uint64_t periodMicros) const;
  // When the last frame was shown, on the clock device's time; 0 before any.
  std::uint64_t lastShownMicros() const { return lastMicros_; }

  // What a presented frame says (public for the listener and for tests).
  void notePresented(std::uint64_t shownMicros, std::uint64_t refreshMicros);

 private:
  static void presented(void* data, wp_presentation_feedback* feedback, std::uint32_t secondsHigh,
                        std::uint32_t secondsLow, std::uint32_t nanoseconds, std::uint32_t refresh,
                        std::uint32_t, std::uint32_t, std::uint32_t);
  static void discarded(void* data, wp_presentation_feedback* feedback);
  void forget(wp_presentation_feedback* feedback);

  ClockDevice& clock_;
  int clockId_ = -1;
  std::vector<wp_presentation_feedback*> waiting_;
  std::uint64_t lastMicros_ = 0, beforeMicros_ = 0, refreshMicros_ = 0;
};

}  // namespace qj
