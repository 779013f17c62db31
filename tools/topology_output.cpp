/*
 * Writes a plain-text report of the critical points of a promolecular density, in fixed columns
 * that other readers take apart, so spacing and label text are part of the format.
 * write_topology_output builds one list of atom sites and passes it to both the atom table and the
 * summary, since bond path ends are named by their row in it. Between the two, each point gets a
 * property block, in the order the caller gave. The text helpers pad but never truncate: an
 * overlong value shifts its line rather than losing characters.
 */
#include "tools/topology_output.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "readers/plot_window.h"
#include "base/atom_symbol.h"
#include "tools/density_fields.h"
#include "tools/fortran_numbers.h"

namespace nerovix::standin {

namespace {

const std::string rule(79, '*');

std::string element_text(int atomic_number) {
  std::string symbol = atom_symbol(atomic_number);
  for (char& c : symbol) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return symbol;
}

std::string numbers(std::initializer_list<double> values) {
  std::string text;
  for (double v : values) text += " " + scaled_e(v, 10, 18);
  return text;
}

// Fills on the right. The size test comes first because width - text.size() is unsigned and would
// wrap to a huge count for longer text.
std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Fills on the left, so integer(42, 5) gives three spaces and 42; a number wider than the field is
// printed whole.
std::string integer(long long value, int width) {
  std::string text = std::to_string(value);
  return text.size() >= static_cast<std::size_t>(width) ? text : std::string(width - text.size(), ' ') + text;
}

// One space, 31 columns of text and ": " make 34 characters, the same indent write_block gives the
// eigenvector rows, which have no label of their own.
std::string label(const std::string& text) { return " " + padded(text, 31) + ": "; }

void write_header(const Structure& s, std::ostream& out) {
  out << " " << rule << "\n"
      << " *" << padded("  PROPERTIES STAND-IN OF NEROVIX VIEWER: PROMOLECULAR DENSITY", 77) << "*\n"
      << " " << rule << "\n"
      << " TOPOLOGICAL ANALYSIS OF THE ELECTRON DENSITY (TOPO TRHO)\n"
      << " TITLE: " << s.title << "\n\n";
  if (s.lattice) {
    out << " DIRECT LATTICE VECTORS (BOHR)\n";
    for (const auto& vector : *s.lattice) out << "     " << numbers({vector.x, vector.y, vector.z}) << "\n";
    out << "\n";
  }
}

void write_atoms(const Promolecule& p, const std::vector<SiteRef>& sites, std::ostream& out) {
  const Structure& s = p.structure();
  out << " N. OF ATOMS PER CELL " << integer(static_cast<long long>(sites.size()), 6) << "\n\n";
  out << " ATOM  SHEL    X(AU)     Y(AU)     Z(AU)\n";
  out << " " << std::string(78, '-') << "\n";
  for (const auto& site : sites) {
    const int z = s.atoms[static_cast<std::size_t>(site.atom)].atomic_number;
    const Vec3 r = site_position(s, site.atom, site.cell);
    out << integer(z, 5) << " " << padded(element_text(z), 3) << integer(static_cast<long long>(atomic_shells(z).size()), 4)
        << numbers({r.x, r.y, r.z}) << "\n";
  }
  out << "\n";
  // i + 1 is also the atom's row in the table above, because primitive_sites puts the structure's
  // own atoms first. The images after them get no such line, which tells the two apart.
  for (std::size_t i = 0; i < s.atoms.size(); ++i) {
    out << " PRIMITIVE CELL ATOM NO. " << integer(static_cast<long long>(i + 1), 5) << " IS IN THE UNIT CELL\n";
  }
  out << "\n";
}

// For a bond point with values -0.8 and -0.5 this gives 0.6; the other kinds print 0.
double ellipticity(const CriticalPoint& p) {
  return p.kind == CriticalKind::bond ? p.eigen.values[0] / p.eigen.values[1] - 1.0 : 0.0;
}

void write_block(const Structure& s, const CriticalPoint& p, std::ostream& out) {
  // The trace of the Hessian is the Laplacian, so density, gradient and Laplacian are the only
  // inputs to the energy densities and the ELF.
  const DerivedFields f = derived_fields(p.density.rho, p.density.gradient, p.density.hessian.trace());
  const Vec3& r = p.position;
  out << " CP TYPE" << std::string(24, ' ') << ":  " << signature_of(p.kind) << "\n";
  out << label("COORD(AU)  (X  Y  Z)") << numbers({r.x, r.y, r.z}) << "\n";
  if (s.lattice) {
    const Vec3 f3 = fractional_of(*s.lattice, r);
    out << label("COORD FRACT. (A  B  C)") << numbers({f3.x, f3.y, f3.z}) << "\n";
  }
  out << label("PROPERTIES (RHO,GRHO,LAP)") << numbers({f.rho, f.gradient_norm, f.laplacian}) << "\n";
  out << label("KINETIC ENERGY DENSITIES (G,K)") << numbers({f.g, f.k}) << "\n";
  out << label("VIRIAL DENSITY") << numbers({f.v}) << "\n";
  out << label("ENERGY DENSITY H=G+V") << numbers({f.g + f.v}) << "\n";
  out << label("ELF (BECKE)") << numbers({f.elf}) << "\n";
  const auto& e = p.eigen;
  out << label("HESSIAN EIGENVALUES") << numbers({e.values[0], e.values[1], e.values[2]}) << "\n";
  out << label("EIGENVECTORS (COLUMNS)") << "\n";
  // vectors[n] belongs to values[n], so each text row takes one component from all three vectors
  // and each column stands under its eigenvalue.
  for (int row = 0; row < 3; ++row) {
    out << std::string(34, ' ') << numbers({e.vectors[0][row], e.vectors[1][row], e.vectors[2][row]}) << "\n";
  }
  out << label("|V|/G") << numbers({std::fabs(f.v) / f.g}) << "\n";
  out << label("H/RHO") << numbers({(f.g + f.v) / f.rho}) << "\n";
  out << label("ELLIPTICITY") << numbers({ellipticity(p)}) << "\n\n";
}

void write_summary(const Promolecule& p, const std::vector<CriticalPoint>& points, const std::vector<SiteRef>& sites,
                   std::ostream& out) {
  const Structure& s = p.structure();
  out << " ********** C R I T I C A L  P O I N T S  F O U N D **********\n"
      << "\n"
      << " POSITIONS IN ANGSTROM; DENSITY AND LAPLACIAN IN ATOMIC UNITS\n"
      << "    N            X(ANG)            Y(ANG)            Z(ANG)   TYPE                RHO               LAP\n"
      << " " << std::string(110, '-') << "\n"
      << "\n";
  long long row = 0;
  for (const auto& point : points) {
    // Only this table is in angstrom; the blocks above keep positions in bohr.
    const Vec3 a = bohr_to_ang * point.position;
    out << integer(++row, 5) << numbers({a.x, a.y, a.z}) << "   " << signature_of(point.kind)
        << numbers({point.density.rho, point.density.hessian.trace()}) << "\n";
    if (point.kind != CriticalKind::bond) continue;
    out << "        BOND PATH ENDS: ATOM, NUMBER IN THE PRIMITIVE CELL, DISTANCE (ANG)\n";
    for (const auto& end : point.bonded) {
      // Gives the 1-based row in the atom table. The search must succeed, which holds as long as
      // sites was built by primitive_sites from these same points; a miss would yield one past the
      // last row.
      const auto number = std::find(sites.begin(), sites.end(), end) - sites.begin() + 1;
      const Vec3 r = site_position(s, end.atom, end.cell);
      out << "        ATOM " << padded(element_text(s.atoms[static_cast<std::size_t>(end.atom)].atomic_number), 3)
          << integer(number, 6) << numbers({bohr_to_ang * norm(r - point.position)}) << "\n";
    }
  }
  out << "\n MORSE SUM (NUCLEI - BONDS + RINGS - CAGES) : " << morse_sum(points) << "\n";
}

}  // namespace

// Keeps first-seen order and adds each image once. With two atoms, bond ends (0, {0,0,0}) and (1,
// {1,0,0}) leave the first as row 1 and append the second as row 3.
std::vector<SiteRef> primitive_sites(const Structure& structure, const std::vector<CriticalPoint>& points) {
  std::vector<SiteRef> sites;
  for (std::size_t i = 0; i < structure.atoms.size(); ++i) sites.push_back({static_cast<int>(i), {0, 0, 0}});
  for (const auto& point : points) {
    if (point.kind != CriticalKind::bond) continue;
    for (const auto& end : point.bonded) {
      if (std::find(sites.begin(), sites.end(), end) == sites.end()) sites.push_back(end);
    }
  }
  return sites;
}

void write_topology_output(const Promolecule& density, const std::vector<CriticalPoint>& points, std::ostream& out) {
  const Structure& s = density.structure();
  const auto sites = primitive_sites(s, points);
  write_header(s, out);
  write_atoms(density, sites, out);
  out << " CRITICAL POINTS OF THE PROMOLECULAR DENSITY: " << points.size() << "\n\n";
  for (const auto& point : points) write_block(s, point, out);
  write_summary(density, points, sites, out);
}

}  // namespace nerovix::standin
