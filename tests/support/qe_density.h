#pragma once
// A real valence density nobody here wrote: silicon in the diamond
// structure from Debian's Quantum ESPRESSO (test-only): ld1.x makes a
// norm-conserving pseudopotential, pw.x runs the SCF and pp.x writes the
// pseudo-valence density as an XSF crystal cell. Seconds in all, computed
// the first time a test asks and kept in the build tree.

#include <string>

namespace nerovix::testing {

// The XSF file's path. Throws a std::runtime_error with the program's
// output when one is missing or fails.
std::string qe_silicon_density_xsf();

}  // namespace nerovix::testing
