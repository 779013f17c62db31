/*
 * Samples the promolecular density over a plane window and writes one text grid for each requested
 * field. run_map sets up the plane, echoes the request, gathers the sites that matter and
 * evaluates every point once; the field files are then all formatted from that one Grid. The
 * keyword index ties map_keywords, the request's switches, field_value and field_name together, so
 * their orders must change together. The request is not checked again here: steps above 0 and
 * plane points off one line are preconditions, which read_map enforces.
 */
#include "tools/map_output.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

#include "readers/plot_window.h"
#include "base/failure.h"
#include "tools/density_fields.h"
#include "tools/fortran_numbers.h"
#include "tools/promolecule.h"

namespace nerovix::standin {

namespace {

const std::string rule(79, '*');

// Column j of row i is at i * nptx + j. Each entry holds the derived fields of its point together,
// so asking for more maps costs no further density evaluations.
struct Grid {
  long long nptx = 0, npty = 0;
  std::vector<DerivedFields> values;  // x fastest
};

// The cases follow the first nine entries of map_keywords. Other indices give 0, but run_map does
// not send them here.
double field_value(std::size_t keyword, const DerivedFields& f) {
  switch (keyword) {
    case 0: return f.rho;
    case 1: return 0.0;  // spin density: the promolecule is closed shell
    case 2: return f.laplacian;
    case 3: return -f.laplacian;
    case 4: return f.gradient_norm;
    case 5: return f.k;
    case 6: return f.g;
    case 7: return f.v;
    case 8: return f.elf;
  }
  return 0.0;
}

// `keyword` must be below 9, the length of the table; run_map keeps to this.
const char* field_name(std::size_t keyword) {
  constexpr const char* names[] = {"ELECTRON DENSITY", "SPIN DENSITY", "LAPLACIAN OF THE DENSITY",
                                   "NEGATIVE LAPLACIAN", "GRADIENT OF THE DENSITY",
                                   "HAMILTONIAN KINETIC ENERGY DENSITY K", "LAGRANGIAN KINETIC ENERGY DENSITY G",
                                   "VIRIAL FIELD DENSITY", "ELECTRON LOCALIZATION FUNCTION"};
  return names[keyword];
}

// Every site that reaches the part of the plane the map covers.
Promolecule density_for(const Structure& s, const MapRequest& r, const MapPlane& plane) {
  // Starts inverted, so the first corner sets both bounds. The window is a flat rectangle, so the
  // box around its four corners covers it; on a tilted plane the box is larger than the window and
  // may only bring in extra sites.
  Vec3 low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
  for (double x : {r.x_min, r.x_max}) {
    for (double y : {r.y_min, r.y_max}) {
      const Vec3 p = plane.at(x, y);
      for (int i = 0; i < 3; ++i) low[i] = std::min(low[i], p[i]), high[i] = std::max(high[i], p[i]);
    }
  }
  return Promolecule(s, low, high);
}

Grid compute_grid(const Promolecule& density, const MapRequest& r, const MapPlane& plane) {
  Grid grid;
  grid.nptx = axis_points(r.x_min, r.x_max, r.x_inc);
  grid.npty = axis_points(r.y_min, r.y_max, r.y_inc);
  grid.values.reserve(static_cast<std::size_t>(grid.nptx * grid.npty));
  // The outer loop runs over y and the inner over x, which gives the order that grid_text indexes.
  // Coordinates come from the index and not from a running sum, so rounding does not build up
  // along an axis.
  for (long long i = 0; i < grid.npty; ++i) {
    for (long long j = 0; j < grid.nptx; ++j) {
      const auto d = density.with_laplacian_at(plane.at(r.x_min + j * r.x_inc, r.y_min + i * r.y_inc));
      grid.values.push_back(derived_fields(d.rho, d.gradient, d.laplacian));
    }
  }
  return grid;
}

// Written beside the final name and renamed over it, so a reader never meets
// half a grid.
void write_file(const std::string& path, const std::string& content) {
  const std::string partial = path + ".partial";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << content;
    // Closed before the check, because buffered output may reach the disk only now and a full disk
    // would otherwise go unnoticed.
    file.close();
    if (!file) throw Failure("cannot write " + partial);
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) throw Failure("cannot rename " + partial + " to " + path);
}

// Makes one pass for the lowest and highest value, which the header needs ahead of the data, and a
// second for the rows.
std::string grid_text(const Grid& grid, const MapRequest& r, std::size_t keyword) {
  double low = 1e300, high = -1e300;
  for (const auto& v : grid.values) low = std::min(low, field_value(keyword, v)), high = std::max(high, field_value(keyword, v));
  std::string text = "DSAA\n" + std::to_string(grid.nptx) + " " + std::to_string(grid.npty) + "\n";
  // The upper end is the last point's coordinate, not the requested maximum: 0 to 1 in steps of
  // 0.3 has 4 points and ends at 0.9. Readers that derive the spacing from the range and the count
  // then get the true step.
  text += scaled_e(r.x_min) + " " + scaled_e(r.x_min + (grid.nptx - 1) * r.x_inc) + "\n";
  text += scaled_e(r.y_min) + " " + scaled_e(r.y_min + (grid.npty - 1) * r.y_inc) + "\n";
  text += scaled_e(low) + " " + scaled_e(high) + "\n";
  // Sixteen characters cover the blank, a sign and the 14 characters of a value such as
  // 0.12345678E-04. This only saves reallocations.
  text.reserve(text.size() + grid.values.size() * 16 + static_cast<std::size_t>(grid.npty) * 2);
  for (long long i = 0; i < grid.npty; ++i) {
    for (long long j = 0; j < grid.nptx; ++j) {
      text += ' ';
      text += fortran_e(field_value(keyword, grid.values[static_cast<std::size_t>(i * grid.nptx + j)]));
      // A row of 10 values breaks after 8 and again after 2. A row of exactly 8 meets both
      // conditions at once and still gets a single line end.
      if (j % 8 == 7 || j == grid.nptx - 1) text += '\n';
    }
  }
  return text;
}

// Plane points, origin and lattice vectors are printed in bohr, the ranges in Å as requested.
// Point C appears as given, although the y axis uses only its part at right angles to B - A.
void write_echo(const Structure& s, const MapRequest& r, const MapPlane& plane, std::ostream& out) {
  out << " " << rule << "\n"
      << " *  PROPERTIES STAND-IN OF NEROVIX VIEWER: PROMOLECULAR DENSITY" << std::string(14, ' ') << "*\n"
      << " " << rule << "\n"
      << " MAP RUN STARTING\n"
      << " TOPO\n"
      << " PL2D\n"
      << r.title << "\n"
      << " " << rule << "\n\n";
  if (s.lattice) {
    out << " DIRECT LATTICE VECTORS COMPONENTS (BOHR)\n";
    for (const auto& v : *s.lattice) out << "        " << scaled_e(v.x, 7, 16) << scaled_e(v.y, 7, 16) << scaled_e(v.z, 7, 16) << "\n";
    out << "\n";
  }
  // Seven significant digits of the plane points keep the height to 1e-7 bohr.
  auto point = [](const Vec3& p) { return scaled_e(p.x) + " " + scaled_e(p.y) + " " + scaled_e(p.z); };
  out << " COORD.,AT. N., CELL OF ATOMS A,B,C :" << point(r.a) << "      0      0     0     0\n"
      << "                                     " << point(r.b) << "      0      0     0     0\n"
      << "                                     " << point(r.c) << "      0      0     0     0\n"
      << " ORIGIN AT ( AU; SYSTEM REF. FRAME) :" << point(plane.origin) << "\n"
      << " X AXIS RANGES AND INCREMENTS (ANG) :" << scaled_e(r.x_min) << " " << scaled_e(r.x_max) << " "
      << scaled_e(r.x_inc) << "\n"
      << " Y AXIS RANGES AND INCREMENTS (ANG) :" << scaled_e(r.y_min) << " " << scaled_e(r.y_max) << " "
      << scaled_e(r.y_inc) << "\n\n";
}

}  // namespace

// Removes from C - A its part along B - A, then scales to unit length. With A = (0,0,0), B =
// (2,0,0), C = (1,3,0): along is (1,0,0), the rest of C is (0,3,0) and across is (0,1,0). Points
// on one line would make a length 0 and the division meaningless.
MapPlane::MapPlane(const MapRequest& r) : origin(r.a) {
  const Vec3 b = r.b - r.a;
  along = (1.0 / norm(b)) * b;
  Vec3 c = r.c - r.a;
  c -= dot(c, along) * along;
  across = (1.0 / norm(c)) * c;
}

// The offsets arrive in Å and are converted here, since the origin is in bohr.
Vec3 MapPlane::at(double x_ang, double y_ang) const {
  return origin + (x_ang / bohr_to_ang) * along + (y_ang / bohr_to_ang) * across;
}

void run_map(const Structure& s, const MapRequest& r, const std::string& directory, std::ostream& out) {
  const MapPlane plane(r);
  write_echo(s, r, plane, out);
  const Promolecule density = density_for(s, r, plane);
  const Grid grid = compute_grid(density, r, plane);
  out << " GRID OF " << grid.nptx << " X " << grid.npty << " POINTS (X FASTEST)\n";
  for (std::size_t k = 0; k < map_keywords.size(); ++k) {
    if (!r.maps[k]) continue;
    const std::string file = std::string(map_keywords[k]) + ".DAT";
    // The boundary at 9 must match field_value and field_name, which know only the first nine
    // keywords.
    if (k < 9) {
      // A failed write throws out of the loop; files finished before it stay in the directory.
      write_file(directory + "/" + file, grid_text(grid, r, k));
      out << " MAP OF THE " << field_name(k) << " WRITTEN TO " << file << "\n";
    } else {
      write_file(directory + "/" + file,
                 std::string(map_keywords[k]) + ": placeholder of the stand-in, which draws no gradient paths\n");
      out << " " << map_keywords[k] << " IS A PLACEHOLDER IN THE STAND-IN: " << file << "\n";
    }
  }
  out << "\n PL2D RUN COMPLETE\n";
}

}  // namespace nerovix::standin
