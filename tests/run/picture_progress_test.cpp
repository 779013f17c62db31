/*
 * Drives the progress line with a clock set by hand and compares every byte it sends to the
 * terminal, so both the timing and the text are fixed without real waiting.
 */
#include "run/picture_progress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace nerovix {
namespace {

// A clock the test moves.
struct FakeClock {
  double now = 0;
  std::function<double()> seconds() {
    // The function reads this object through its pointer, so the clock must outlive the line and
    // stay where it is.
    return [this] { return now; };
  }
};

TEST(PictureProgressLine, AQuickPictureShowsNothing) {
  std::ostringstream terminal;
  FakeClock clock;
  PictureProgressLine line(&terminal, clock.seconds());
  clock.now = 0.5;
  line.show("cutting the surfaces", 0);
  clock.now = 1.9;
  line.show("laying the surfaces", 0.9);
  line.finish("a.png");
  EXPECT_EQ(terminal.str(), "");
}

TEST(PictureProgressLine, AfterTwoSecondsOneLineIsRewrittenInPlaceAndEndsWithTheTime) {
  std::ostringstream terminal;
  FakeClock clock;
  PictureProgressLine line(&terminal, clock.seconds());
  clock.now = 1;
  line.show("cutting the surfaces", 0);
  clock.now = 2.5;
  line.show("laying the surfaces", 0.25);
  clock.now = 2.55;  // too soon to draw again
  line.show("laying the surfaces", 0.3);
  clock.now = 3.2;
  line.show("laying the surfaces", 0.5);
  clock.now = 4;
  line.finish("a.png");
  // Elapsed time drops the fraction: 2.5 s prints as 0:02 and 3.2 s as 0:03. The 30 % step leaves
  // no trace.
  EXPECT_EQ(terminal.str(),
            "\r\x1b[Kpicture: laying the surfaces 25 %, 0:02 elapsed"
            "\r\x1b[Kpicture: laying the surfaces 50 %, 0:03 elapsed"
            "\r\x1b[Kpicture: a.png written in 0:04\n");
}

}  // namespace
}  // namespace nerovix
