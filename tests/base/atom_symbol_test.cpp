/*
 * Checks that symbols read back to their atomic numbers whatever their letter case, and that
 * numbers survive the trip through atom_symbol.
 */
#include "base/atom_symbol.h"

#include <gtest/gtest.h>

using namespace nerovix;

TEST(AtomicNumberOf, ReadsSymbolsInAnyCaseAndRefusesOtherTexts) {
  const std::pair<const char*, std::optional<long long>> cases[] = {
      {"H", 1},   {"O", 8},          {"Mg", 12},        {"MG", 12},        {"mg", 12},        {"Uub", 112},
      {"Rg", 111}, {"", std::nullopt}, {"Xx", std::nullopt}, {"Mg_pv", std::nullopt}, {"8", std::nullopt}, {"Cn", std::nullopt},
  };
  for (const auto& [symbol, number] : cases) EXPECT_EQ(atomic_number_of(symbol), number) << symbol;
  // Number 112 must come back from its own symbol, which the table above spells Uub.
  for (long long z = 1; z <= 112; ++z) EXPECT_EQ(atomic_number_of(atom_symbol(z)), z);
}
