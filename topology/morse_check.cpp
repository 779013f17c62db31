/*
 * Words the one-line message from the counts in a MorseCheck; it does not test the relation, so
 * the caller asks holds() first, and the sum printed is the same sum() that holds() compares.
 */
#include "topology/morse_check.h"

namespace nerovix {

std::string morse_failure_text(const MorseCheck& check, const std::string& file) {
  return "the critical points of " + file + " break the Morse relation: " + std::to_string(check.nuclei) +
         " nuclei" +
         (check.non_nuclear_maxima > 0 ? " + " + std::to_string(check.non_nuclear_maxima) + " non-nuclear maxima" : "") +
         " - " + std::to_string(check.bonds) + " bonds + " + std::to_string(check.rings) + " rings - " +
         std::to_string(check.cages) + " cages = " + std::to_string(check.sum()) + ", " +
         (check.periodic ? "a crystal cell needs 0" : "a molecule needs 1");
}

}  // namespace nerovix
