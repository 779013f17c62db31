#pragma once
// What --colour-by, --colour-min, --colour-max and the --nci options ask for.

#include <optional>
#include <string>

namespace nerovix {

struct FieldColouringRequest {
  std::string colour_by;  // --colour-by FILE: a second volume on the same grid
  std::optional<double> colour_min, colour_max;
  bool nci = false;        // --nci: the reduced gradient surface of the density
  double nci_s = 0.5;      // --nci-s
  double nci_rho = 0.05;   // --nci-rho, a.u.
  std::string nci_plot;    // --nci-plot FILE.png|.svg

  bool colours_surfaces() const { return !colour_by.empty() || nci; }
};

}  // namespace nerovix
