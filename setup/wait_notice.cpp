/*
 * Draws the waiting line at once, redraws it from a thread at each interval, and puts the closing
 * line in its place on destruction.
 */
#include "setup/wait_notice.h"

#include "base/duration_text.h"

namespace nerovix {

WaitNotice::WaitNotice(std::ostream* terminal, std::string what, std::chrono::milliseconds redraw)
    : terminal_(terminal), what_(std::move(what)), redraw_(redraw), begin_(std::chrono::steady_clock::now()) {
  if (terminal_ == nullptr) return;
  draw(false);
  ticker_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    while (!stop_.wait_for(lock, redraw_, [this] { return stopping_; })) draw(false);
  });
}

WaitNotice::~WaitNotice() {
  if (terminal_ == nullptr) return;
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so the ticker cannot miss it between testing the flag and going to
    // sleep.
    stopping_ = true;
  }
  stop_.notify_one();
  // After the join no other thread of this object writes to the terminal.
  ticker_.join();
  draw(true);
}

void WaitNotice::draw(bool last) {
  const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - begin_;
  // Carriage return and "erase to the end of the line": redrawn in place.
  *terminal_ << "\r\x1b[K";
  if (last) {
    *terminal_ << "waited " << duration_text(waited.count()) << " for " << what_ << "\n";
  } else {
    *terminal_ << "waiting for " << what_ << ": " << duration_text(waited.count());
  }
  terminal_->flush();
}

}  // namespace nerovix
