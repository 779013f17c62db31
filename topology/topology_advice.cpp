/*
 * Composes the lines as text and leaves the printing to the caller. The counts come first in every
 * case, then each warning whose condition holds, then the bond points in the order of the
 * topology's list. The names come from point_names.h, and the digits shown for a bond point's
 * properties depend on their error estimates.
 */
#include "topology/topology_advice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "topology/point_names.h"
#include "topology/uncertain_digits.h"

namespace nerovix {

namespace {

// Only a count of exactly 1 takes the singular, so 0 reads as a plural.
std::string plural(long long count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The last maximum's name ends in the count itself because the names are numbered from one. Bond,
// ring and cage stay singular for any count, as they qualify the "critical points" at the end of
// the line.
std::string counts_line(const GridTopology& t, const std::string& file) {
  const MorseCheck& m = t.morse;
  std::string line = file + ": " + std::to_string(m.nuclei) + " nuclei, ";
  if (m.non_nuclear_maxima > 0) {
    line += plural(m.non_nuclear_maxima, "non-nuclear maximum (NNA1)", "non-nuclear maxima (NNA1 to NNA" +
                                                                          std::to_string(m.non_nuclear_maxima) + ")") +
            ", ";
  }
  return line + std::to_string(m.bonds) + " bond, " + std::to_string(m.rings) + " ring and " + std::to_string(m.cages) +
         " cage critical points on the grid";
}

// Two significant digits, e.g. 0.18897 gives "0.19"; snprintf() cuts the text at the buffer's size
// if it were ever longer.
std::string step_text(double bohr) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2g", bohr);
  return text;
}

}  // namespace

std::vector<std::string> topology_advice(const Volume& volume, const GridTopology& t, const std::string& file,
                                         long long close_pairs) {
  std::vector<std::string> lines{counts_line(t, file)};
  if (!t.atoms_without_maximum.empty()) {
    lines.push_back(file + ": the density has no maximum at " + std::to_string(t.atoms_without_maximum.size()) + " of its " +
                    plural(static_cast<long long>(volume.atoms.size()), "atom", "atoms") +
                    ": a valence density, whose maxima are not the nuclei; topology needs the all-electron density "
                    "(for a VASP run, the sum of AECCAR0 and AECCAR2)");
  }
  // Only a density's critical points must add up as Morse's sum says.
  if (!t.morse.holds() && volume.quantity == VolumeQuantity::density) lines.push_back(morse_failure_text(t.morse, file));
  if (close_pairs > 0) {
    lines.push_back(file + ": " +
                    (close_pairs == 1 ? std::string("1 close atom pair has no bond point")
                                      : std::to_string(close_pairs) + " close atom pairs have no bond point") +
                    "; the grid step of " + step_text(t.grid_step) + " bohr may be too coarse");
  }
  const auto cusps = std::count_if(t.points.begin(), t.points.end(), [](const GridCriticalPoint& p) { return p.at_cusp; });
  if (cusps > 0) {
    // Both forms end in "are" because the verb belongs to the properties: "the properties at 1
    // nucleus are left empty".
    lines.push_back(file + ": the properties at " + plural(cusps, "nucleus are", "nuclei are") +
                    " left empty: no grid resolves the density's cusp there");
  }
  // Counts bond points only, so the second bond is BCP2 even when nuclei or rings stand before it
  // in the list.
  long long bond = 0;
  for (const GridCriticalPoint& p : t.points) {
    if (p.kind != CriticalPointKind::bond) continue;
    // A NaN position error means there is no estimate to show, and the position part is then left
    // out.
    lines.push_back(file + ": BCP" + std::to_string(++bond) + " " + path_end_name(volume, p, 0) + " " +
                    path_end_name(volume, p, 1) + ": rho " + uncertain_digits(p.rho, p.errors.rho) + ", laplacian " +
                    uncertain_digits(p.laplacian, p.errors.laplacian) + ", ellipticity " +
                    uncertain_digits(p.ellipticity, p.errors.ellipticity) + " a.u." +
                    (std::isnan(p.errors.position) ? "" : ", position ± " + step_text(p.errors.position) + " bohr"));
  }
  return lines;
}

}  // namespace nerovix
