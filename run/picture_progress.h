#pragma once
// The progress line of a picture that takes a while: on a terminal, once the
// drawing has run for two seconds, one line rewritten in place with the step
// and its share done, as `status --wait` draws its bar; a log (no terminal)
// gets nothing.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace nerovix {

inline constexpr double picture_progress_after = 2.0;  // seconds

class PictureProgressLine {
 public:
  // `terminal`: where the line goes, null for none. `seconds`: the time
  // since the drawing began (the steady clock when not given).
  explicit PictureProgressLine(std::ostream* terminal, std::function<double()> seconds = {});

  // What the drawing is doing and the share of that step done, 0 to 1.
  void show(std::string_view step, double done);
  // The line ends (when it was drawn) with the time the picture took.
  void finish(const std::string& file);

 private:
  std::ostream* terminal_;
  std::function<double()> seconds_;
  double drawn_at_ = -1;  // when the line was last drawn; below 0: never
};

}  // namespace nerovix
