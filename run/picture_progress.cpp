/*
 * Keeps one progress line on a terminal, erasing and redrawing it in place. A negative drawn_at_
 * means no line stands; show sets it and finish resets it.
 */
#include "run/picture_progress.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "base/duration_text.h"

namespace nerovix {

namespace {

// Often enough to see it move, seldom enough to cost nothing.
constexpr double redraw_every = 0.2;  // seconds

// The start is captured by value, so the returned clock counts from this call.
std::function<double()> steady_seconds() {
  const auto start = std::chrono::steady_clock::now();
  return [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
}

}  // namespace

PictureProgressLine::PictureProgressLine(std::ostream* terminal, std::function<double()> seconds)
    : terminal_(terminal), seconds_(seconds ? std::move(seconds) : steady_seconds()) {}

void PictureProgressLine::show(std::string_view step, double done) {
  if (terminal_ == nullptr) return;
  const double now = seconds_();
  if (now < picture_progress_after) return;
  // After a drawing at 3.0 s, a call at 3.1 s is skipped unless the step is complete, so its 100 %
  // is not lost.
  if (drawn_at_ >= 0 && now - drawn_at_ < redraw_every && done < 1) return;
  const long percent = std::lround(std::clamp(done, 0.0, 1.0) * 100);
  *terminal_ << "\r\x1b[K" << "picture: " << step << " " << percent << " %, " << duration_text(now) << " elapsed";
  terminal_->flush();
  drawn_at_ = now;
}

void PictureProgressLine::finish(const std::string& file) {
  // A picture finished before any line was drawn ends without a message.
  if (terminal_ == nullptr || drawn_at_ < 0) return;
  *terminal_ << "\r\x1b[K" << "picture: " << file << " written in " << duration_text(seconds_()) << "\n";
  terminal_->flush();
  drawn_at_ = -1;
}

}  // namespace nerovix
