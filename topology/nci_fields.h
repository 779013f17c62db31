#pragma once
// The two fields of a non-covalent interaction picture, on the grid of a
// density: the reduced density gradient
//   s = |∇ρ| / (2 (3π²)^{1/3} ρ^{4/3})
// and sign(λ₂) ρ, the density signed by the middle eigenvalue of its Hessian
// (negative where density accumulates between two atoms, as in a hydrogen
// bond; positive where it is depleted, as in a crowded ring). Both come from
// the density's smooth interpolant (tricubic_spline.h, on the logarithmic
// scale), each grid point on its own, shared out over the cores.
//
// On a grid that is not periodic the clamped spline flattens the density
// within a step or so of the box's faces, which makes s fall to zero there:
// points within 1.5 grid steps of a face hold NaN in both fields.

#include <array>
#include <vector>

#include "readers/volume.h"

namespace nerovix {

struct NciFields {
  std::vector<double> s;                 // laid out as Volume::values
  std::vector<double> sign_lambda2_rho;  // a.u.
};

// s of a density and its gradient (any units, as long as they agree).
double reduced_density_gradient(double rho, const std::array<double, 3>& gradient);

// The middle eigenvalue of a symmetric 3 × 3 matrix.
double middle_eigenvalue(const std::array<std::array<double, 3>, 3>& matrix);

// Fails (naming the file) for grids with fewer than 4 points along an axis,
// as the spline does. `threads` 0: every hardware thread.
NciFields nci_fields(const Volume& density, unsigned threads = 0);

}  // namespace nerovix
