#pragma once
// While a set-up waits for a long step (the topology run), a terminal shows
// what it waits for and for how long, redrawn in place once a second; at the
// end one line says how long it took. Shown only on a terminal: a log gets
// nothing.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace nerovix {

class WaitNotice {
 public:
  // `terminal` null: shows nothing. `what` completes "waiting for ...".
  WaitNotice(std::ostream* terminal, std::string what,
             std::chrono::milliseconds redraw = std::chrono::milliseconds(1000));
  ~WaitNotice();
  WaitNotice(const WaitNotice&) = delete;
  WaitNotice& operator=(const WaitNotice&) = delete;

 private:
  void draw(bool last);

  std::ostream* terminal_;
  std::string what_;
  std::chrono::milliseconds redraw_;
  std::chrono::steady_clock::time_point begin_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread ticker_;
};

}  // namespace nerovix
