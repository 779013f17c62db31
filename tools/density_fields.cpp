/*
 * Computes the energy densities and the localisation function at one point from the density, its
 * gradient and its Laplacian.
 */
#include "tools/density_fields.h"

#include <cmath>
#include <numbers>

namespace nerovix::standin {

DerivedFields derived_fields(double rho, const Vec3& gradient, double laplacian) {
  DerivedFields f;
  f.rho = rho;
  f.laplacian = laplacian;
  f.gradient_norm = norm(gradient);
  // Where the density vanishes the ratios below lose their meaning.
  if (!(rho > 1e-100)) return f;
  const double fermi = 0.3 * std::pow(3.0 * std::numbers::pi * std::numbers::pi, 2.0 / 3.0);
  const double thomas_fermi = fermi * std::pow(rho, 5.0 / 3.0);
  const double grad2 = dot(gradient, gradient);
  f.g = thomas_fermi + grad2 / (72.0 * rho) + laplacian / 6.0;
  f.k = f.g - laplacian / 4.0;
  f.v = laplacian / 4.0 - 2.0 * f.g;
  // For a uniform density the gradient and Laplacian are zero, so g equals thomas_fermi, chi is 1
  // and elf is 0.5.
  const double chi = (f.g - grad2 / (8.0 * rho)) / thomas_fermi;
  f.elf = 1.0 / (1.0 + chi * chi);
  return f;
}

}  // namespace nerovix::standin
