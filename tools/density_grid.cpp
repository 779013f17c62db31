/*
 * Samples the promolecular density on a regular grid and writes it as text, a cube file for a
 * molecule or an XSF cell for a crystal. Both writers choose steps and counts, build a Promolecule
 * for the region and call sampled, which fills one array with the first axis fastest. The XSF text
 * lists that array as it stands, while the cube text walks it in another order. Each writer throws
 * Failure when given the other's kind of structure.
 */
#include "tools/density_grid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/failure.h"
#include "base/number_text.h"
#include "base/parallel_for.h"
#include "readers/plot_window.h"
#include "tools/promolecule.h"

namespace nerovix::standin {

namespace {

// rho at origin + i steps[0] + j steps[1] + k steps[2], the first axis fastest.
std::vector<double> sampled(const Promolecule& density, const Vec3& origin, const std::array<Vec3, 3>& steps,
                            const std::array<long long, 3>& counts, unsigned threads) {
  std::vector<double> values(static_cast<std::size_t>(counts[0] * counts[1] * counts[2]));
  // Each task fills one layer of constant k, a separate stretch of values, so the threads never
  // write to the same element and need no lock.
  parallel_for(static_cast<std::size_t>(counts[2]), threads, [&](std::size_t layer) {
    const auto k = static_cast<long long>(layer);
    for (long long j = 0; j < counts[1]; ++j) {
      for (long long i = 0; i < counts[0]; ++i) {
        const Vec3 r = origin + static_cast<double>(i) * steps[0] + static_cast<double>(j) * steps[1] +
                       static_cast<double>(k) * steps[2];
        // With counts {3, 4, 5}, the point i = 1, j = 2, k = 3 goes to 1 + 3 * (2 + 4 * 3) = 43.
        // The cube writer reads with the same formula, so the two must change together.
        values[static_cast<std::size_t>(i + counts[0] * (j + counts[1] * k))] = density.with_laplacian_at(r).rho;
      }
    }
  });
  return values;
}

std::string vector_text(const Vec3& v, double scale = 1.0) {
  return number_text(v.x * scale) + " " + number_text(v.y * scale) + " " + number_text(v.z * scale);
}

}  // namespace

std::string density_cube_text(const Structure& structure, double spacing, double margin, unsigned threads) {
  if (structure.lattice) throw Failure("a cube file of the stand-in's density is for molecules; a crystal goes to XSF");
  Vec3 low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
  for (const auto& atom : structure.atoms) {
    for (int a = 0; a < 3; ++a) low[a] = std::min(low[a], atom.position[a]), high[a] = std::max(high[a], atom.position[a]);
  }
  std::array<long long, 3> counts{};
  for (int a = 0; a < 3; ++a) {
    low[a] -= margin;
    high[a] += margin;
    // Rounds the number of intervals up and adds one for the end point, so the grid reaches at
    // least to high: 10 bohr at a spacing of 3 gives 4 intervals and 5 points, the last at 12.
    counts[static_cast<std::size_t>(a)] = static_cast<long long>(std::ceil((high[a] - low[a]) / spacing)) + 1;
  }
  const std::array<Vec3, 3> steps = {Vec3{spacing, 0, 0}, Vec3{0, spacing, 0}, Vec3{0, 0, spacing}};
  // Uses counts rather than counts - 1, so the region ends one step past the last sample.
  const Promolecule density(structure, low, low + Vec3{spacing * counts[0], spacing * counts[1], spacing * counts[2]});
  const std::vector<double> values = sampled(density, low, steps, counts, threads);

  std::string text = "Promolecular density of " + structure.title + "\nstand-in density, bohr\n";
  // The header gives the atom count and origin, then a point count and step vector for each axis.
  // Positive counts mean bohr in a cube file, so nothing is scaled.
  text += std::to_string(structure.atoms.size()) + " " + vector_text(low) + "\n";
  for (std::size_t a = 0; a < 3; ++a) text += std::to_string(counts[a]) + " " + vector_text(steps[a]) + "\n";
  for (const auto& atom : structure.atoms) {
    text += std::to_string(atom.atomic_number) + " " + number_text(atom.atomic_number) + " " + vector_text(atom.position) + "\n";
  }
  // The third axis fastest.
  std::size_t on_line = 0;
  for (long long i = 0; i < counts[0]; ++i) {
    for (long long j = 0; j < counts[1]; ++j) {
      for (long long k = 0; k < counts[2]; ++k) {
        text += number_text_e(values[static_cast<std::size_t>(i + counts[0] * (j + counts[1] * k))]);
        text += ++on_line % 6 == 0 ? "\n" : " ";
      }
    }
  }
  text += "\n";
  return text;
}

std::string density_xsf_text(const Structure& structure, double spacing, unsigned threads) {
  if (!structure.lattice) throw Failure("an XSF cell of the stand-in's density needs a crystal");
  const auto& lattice = *structure.lattice;
  std::array<long long, 3> cells{};
  std::array<Vec3, 3> steps;
  for (std::size_t a = 0; a < 3; ++a) {
    // Rounding up keeps the real spacing at or below the one asked for: an axis of 10 bohr at 0.3
    // gets 34 cells of about 0.294 bohr. A short axis still gets 4.
    cells[a] = std::max<long long>(4, static_cast<long long>(std::ceil(norm(lattice[a]) / spacing)));
    steps[a] = (1.0 / static_cast<double>(cells[a])) * lattice[a];
  }
  const std::array<long long, 3> counts = {cells[0] + 1, cells[1] + 1, cells[2] + 1};
  Vec3 high;
  for (const auto& v : lattice) high += v;
  const Promolecule density(structure, Vec3{std::min(0.0, high.x), std::min(0.0, high.y), std::min(0.0, high.z)},
                            Vec3{std::max(0.0, high.x), std::max(0.0, high.y), std::max(0.0, high.z)});
  const std::vector<double> values = sampled(density, Vec3{}, steps, counts, threads);

  // XSF lengths are in angstrom. Only the vectors and positions are scaled, and only as they are
  // written; the density values go out as sampled.
  const double to_angstrom = bohr_to_ang;
  std::string text = "# Promolecular density of " + structure.title + " (stand-in)\nCRYSTAL\nPRIMVEC\n";
  for (const auto& v : lattice) text += " " + vector_text(v, to_angstrom) + "\n";
  text += "PRIMCOORD\n " + std::to_string(structure.atoms.size()) + " 1\n";
  for (const auto& atom : structure.atoms) {
    text += " " + std::to_string(atom.atomic_number) + " " + vector_text(atom.position, to_angstrom) + "\n";
  }
  text += "BEGIN_BLOCK_DATAGRID_3D\n promolecular_density\n BEGIN_DATAGRID_3D_rho\n";
  text += " " + std::to_string(counts[0]) + " " + std::to_string(counts[1]) + " " + std::to_string(counts[2]) + "\n";
  text += " 0.0 0.0 0.0\n";
  for (const auto& v : lattice) text += " " + vector_text(v, to_angstrom) + "\n";
  std::size_t on_line = 0;
  // An XSF grid also runs with its first axis fastest, so the array needs no reordering.
  for (const double value : values) {
    text += number_text_e(value);
    text += ++on_line % 6 == 0 ? "\n" : " ";
  }
  text += "\n END_DATAGRID_3D\nEND_BLOCK_DATAGRID_3D\n";
  return text;
}

}  // namespace nerovix::standin
