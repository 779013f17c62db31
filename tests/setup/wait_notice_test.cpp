/*
 * Checks the line a terminal shows during a wait: it is redrawn in place at an interval and
 * replaced by a closing line when the notice is destroyed.
 */
#include "setup/wait_notice.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

using namespace nerovix;

TEST(WaitNotice, ATerminalIsToldWhatIsAwaitedRedrawnInPlaceAndHowLongItTook) {
  std::ostringstream terminal;
  {
    // 80 ms leave room for several redraws, but only a second one is required below.
    const WaitNotice notice(&terminal, "the topology run in /calc/trho", std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
  }
  const std::string shown = terminal.str();
  const std::string drawn = "\r\x1b[Kwaiting for the topology run in /calc/trho: 0:00";
  EXPECT_TRUE(shown.starts_with(drawn)) << shown;
  // Redrawn while waiting: the line comes again, each time from its start.
  EXPECT_NE(shown.find(drawn, drawn.size()), std::string::npos) << shown;
  EXPECT_TRUE(shown.ends_with("\r\x1b[Kwaited 0:00 for the topology run in /calc/trho\n")) << shown;
  EXPECT_EQ(shown.find('\n'), shown.size() - 1) << shown;
}
