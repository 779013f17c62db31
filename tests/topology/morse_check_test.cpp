#include "topology/morse_check.h"

#include <gtest/gtest.h>

using namespace nerovix;

TEST(MorseCheck, MoleculesNeedOneAndCrystalCellsZero) {
  struct Case {
    MorseCheck check;
    long long sum;
    bool holds;
  };
  const Case cases[] = {
      {{3, 2, 0, 0, false}, 1, true},     // water
      {{12, 12, 1, 0, false}, 1, true},   // benzene
      {{3, 1, 0, 0, false}, 2, false},    // water with a bond point missed
      {{8, 24, 24, 8, true}, 0, true},    // rock salt cell
      {{8, 24, 24, 8, false}, 0, false},  // the same counts taken for a molecule
      {{8, 24, 18, 8, true}, -6, false},  // rings missed in a cell
      {{0, 16, 12, 4, true, 8}, 0, true},  // a valence density of silicon: its maxima off the atoms
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.check.sum(), c.sum);
    EXPECT_EQ(c.check.holds(), c.holds);
  }
}

TEST(MorseCheck, FailureTextGivesTheCountsAndWhatWasNeeded) {
  EXPECT_EQ(morse_failure_text({3, 1, 0, 0, false}, "water.cube"),
            "the critical points of water.cube break the Morse relation: 3 nuclei - 1 bonds + 0 rings - 0 cages = 2, "
            "a molecule needs 1");
  EXPECT_EQ(morse_failure_text({8, 24, 18, 8, true}, "CHGCAR"),
            "the critical points of CHGCAR break the Morse relation: 8 nuclei - 24 bonds + 18 rings - 8 cages = -6, "
            "a crystal cell needs 0");
  EXPECT_EQ(morse_failure_text({0, 16, 12, 2, true, 8}, "si.xsf"),
            "the critical points of si.xsf break the Morse relation: 0 nuclei + 8 non-nuclear maxima - 16 bonds + 12 "
            "rings - 2 cages = 2, a crystal cell needs 0");
}
