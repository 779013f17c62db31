#include "readers/topology_output_check.h"

#include <gtest/gtest.h>

#include "support/failure_of.h"
#include "support/topology_output.h"

using namespace nerovix;
using namespace nerovix::testing;

// An output cut anywhere before its end has lost something the viewer
// reads: the atoms, the critical point list or a bond point's block.
TEST(TopologyOutputCheck, AnOutputCutShortAnywhereFailsNamingTheFile) {
  const std::string whole = small_molecule().text();
  EXPECT_EQ(failure_of([&] { check_topology_output(whole, "trho.out"); }), "no failure");
  const struct {
    const char* name;
    std::string text;
  } cuts[] = {
      {"before the atoms", whole.substr(0, whole.find(" ATOM  SHEL"))},
      {"after the atoms", whole.substr(0, whole.find(" CP TYPE"))},
      {"in the second bond block", whole.substr(0, whole.find(" VIRIAL DENSITY                 :  -0.3"))},
      {"before the summary", whole.substr(0, whole.find(" ********** C R I T I C A L"))},
      {"after the first summary row", whole.substr(0, whole.find("  2  0.26459"))},
      {"in the last pair lines", whole.substr(0, whole.find("        ATOM  H 3"))},
  };
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.name);
    const std::string message = failure_of([&] { check_topology_output(cut.text, "calc/trho/trho.out"); });
    EXPECT_TRUE(message.starts_with("calc/trho/trho.out")) << message;
  }
}

// The bond blocks are read in the layout the output itself states.
TEST(TopologyOutputCheck, OpenShellAndCrystalOutputsAreReadInTheirOwnLayout) {
  for (const bool crystal : {false, true}) {
    for (const bool open_shell : {false, true}) {
      SCOPED_TRACE(std::to_string(crystal) + std::to_string(open_shell));
      TopologyOutput output = small_molecule();
      output.crystal(crystal).open_shell(open_shell);
      EXPECT_EQ(failure_of([&] { check_topology_output(output.text(), "trho.out"); }), "no failure");
    }
  }
}
