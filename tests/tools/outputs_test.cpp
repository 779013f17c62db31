// The outputs of the stand-in, taken apart by the rules the viewer's readers
// follow: markers, field positions, line counts.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "readers/atom_table.h"
#include "readers/bond_properties.h"
#include "readers/critical_point_list.h"
#include "readers/plot_window.h"
#include "readers/slice_volume.h"
#include "base/text_lines.h"
#include "support/temp_dir.h"
#include "tools/critical_point_search.h"
#include "tools/density_fields.h"
#include "tools/map_output.h"
#include "tools/topology_output.h"

using namespace nerovix;
using namespace nerovix::standin;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;

namespace {

Structure example(const std::string& name) {
  const std::string path = NEROVIX_SOURCE_DIR "/examples/" + name + "/fort.9";
  return parse_structure(read_text_file(path), path);
}

}  // namespace

// Read back by the atom table, critical point list and bond property readers.
TEST(TopologyOutput, GivesTheReadersAtomsPointsPairsAndProperties) {
  // A molecule with one kind of bond, a molecule with a ring, and a crystal, whose bonds can reach
  // into neighbouring cells.
  for (const char* name : {"water", "benzene", "mgo"}) {
    SCOPED_TRACE(name);
    const Structure s = example(name);
    const auto box = search_box(s);
    const Promolecule density(s, box[0], box[1]);
    const auto points = find_critical_points(density);
    std::ostringstream out;
    write_topology_output(density, points, out);
    const std::string text = out.str();

    // The sites are the structure's own atoms followed by further ones that the points bring in,
    // and the table must list them in this order.
    const auto sites = primitive_sites(s, points);
    const AtomTables atoms = read_atom_tables(text, "trho.out");
    // Ends the test on a wrong row count, because the loop indexes the columns by site.
    ASSERT_EQ(atoms.primitive.row_count(), sites.size());
    for (std::size_t k = 0; k < sites.size(); ++k) {
      const Vec3 r = site_position(s, sites[k].atom, sites[k].cell);
      EXPECT_EQ(atoms.primitive.numbers("ELEMENT")[k], s.atoms[static_cast<std::size_t>(sites[k].atom)].atomic_number);
      EXPECT_NEAR(atoms.primitive.numbers("x_BOHR")[k], r.x, 1e-9);
      EXPECT_NEAR(atoms.primitive.numbers("z_BOHR")[k], r.z, 1e-9);
      // TRUE marks the structure's own atoms, which come first; the sites added after them carry
      // 0.
      EXPECT_EQ(atoms.primitive.numbers("TRUE")[k], k < s.atoms.size() ? 1.0 : 0.0);
    }
    EXPECT_EQ(atoms.true_atoms.row_count(), s.atoms.size());
    EXPECT_EQ(structure_kind(text), s.lattice ? "Crystal" : "Molecule");
    EXPECT_FALSE(has_open_shell_marker(text));

    const CriticalPointList list = read_critical_point_list(text, "trho.out");
    // This reader builds on the results of the two before it, the atom table and the point list,
    // so the three must run in this order.
    const BondProperties bonds =
        read_bond_properties(text, "trho.out", structure_kind(text), false, atoms.primitive, list);
    // Grouped by the numeric value of the kind, 0 to 3, in the order of the search, which the
    // tables must keep. The pointers stay valid because points is not changed again.
    std::vector<const CriticalPoint*> by_kind[4];
    for (const auto& p : points) by_kind[static_cast<int>(p.kind)].push_back(&p);
    // Nuclei have no table here; they were checked above as atoms.
    const std::pair<const Table*, CriticalKind> kinds[] = {
        {&list.bcp, CriticalKind::bond}, {&list.rcp, CriticalKind::ring}, {&list.ccp, CriticalKind::cage}};
    for (const auto& [table, kind] : kinds) {
      const auto& expected = by_kind[static_cast<int>(kind)];
      ASSERT_EQ(table->row_count(), expected.size());
      for (std::size_t k = 0; k < expected.size(); ++k) {
        // The search works in bohr, while the list gives ångström.
        EXPECT_NEAR(table->numbers("x_ANGSTROM")[k], bohr_to_ang * expected[k]->position.x, 1e-9);
        EXPECT_NEAR(table->numbers("y_ANGSTROM")[k], bohr_to_ang * expected[k]->position.y, 1e-9);
      }
    }
    const auto& bcps = by_kind[static_cast<int>(CriticalKind::bond)];
    ASSERT_EQ(bonds.properties.row_count(), bcps.size());
    for (std::size_t k = 0; k < bcps.size(); ++k) {
      const CriticalPoint& p = *bcps[k];
      // The expected values are computed afresh from the density stored with the point, the
      // Laplacian being the trace of its Hessian.
      const auto f = derived_fields(p.density.rho, p.density.gradient, p.density.hessian.trace());
      EXPECT_NEAR(bonds.properties.numbers("RHO")[k], f.rho, 1e-9 * f.rho);
      EXPECT_NEAR(bonds.properties.numbers("LAP")[k], f.laplacian, 1e-9 * std::fabs(f.laplacian));
      // The ratio |V| / G gets a wider tolerance than its two parts, as their errors add up.
      EXPECT_NEAR(bonds.properties.numbers("ADIM_RATIO")[k], std::fabs(f.v) / f.g, 1e-8 * std::fabs(f.v) / f.g);
      // The bond path ends are the atoms the gradient paths reached.
      const Vec3 i = bohr_to_ang * site_position(s, p.bonded[0].atom, p.bonded[0].cell);
      const Vec3 j = bohr_to_ang * site_position(s, p.bonded[1].atom, p.bonded[1].cell);
      EXPECT_NEAR(bonds.list_i_elem[k].x, i.x, 1e-9);
      EXPECT_NEAR(bonds.list_i_elem[k].y, i.y, 1e-9);
      EXPECT_NEAR(bonds.list_j_elem[k].x, j.x, 1e-9);
      EXPECT_NEAR(bonds.list_j_elem[k].z, j.z, 1e-9);
    }
  }
}

TEST(TopologyOutput, PairLabelsNameTheElementAndTheAtom) {
  const Structure water = example("water");
  const auto box = search_box(water);
  const Promolecule density(water, box[0], box[1]);
  std::ostringstream out;
  write_topology_output(density, find_critical_points(density), out);
  const CriticalPointList list = read_critical_point_list(out.str(), "trho.out");
  ASSERT_EQ(list.pairs.size(), 2u);
  // The number in a label is the atom's place in the structure counted from 1, not a count per
  // element, so the hydrogens are 2 and 3. The label of the bond drops the numbers.
  EXPECT_EQ(list.pairs[0].elem1 + " " + list.pairs[0].elem2, "O-1 H-2");
  EXPECT_EQ(list.pairs[1].elem1 + " " + list.pairs[1].elem2, "O-1 H-3");
  EXPECT_EQ(bcp_elem(list.pairs[0].elem1, list.pairs[0].elem2), "O-H");
}

TEST(MapOutput, EchoesThePlotWindowAndWritesOneGridPerField) {
  TempDir dir;
  for (const char* name : {"water", "mgo"}) {
    SCOPED_TRACE(name);
    const Structure s = example(name);
    MapRequest r;
    // The plane is requested in bohr but read back in ångström, where the height must be exactly
    // -0.7 again.
    const double height = -0.7 / bohr_to_ang;
    r.a = {0, 0, height};
    r.b = {1.0 / bohr_to_ang, 0, height};
    r.c = {0, 1.0 / bohr_to_ang, height};
    r.x_min = -2, r.x_max = 2, r.x_inc = 0.5;     // 9 values per row
    r.y_min = -1, r.y_max = 0.5, r.y_inc = 0.25;  // 7 rows
    // Six of the twelve switches are on, matching the six files read below; two further files must
    // not exist.
    r.maps = {true, true, true, true, false, false, false, false, true, true, false, false};
    r.title = "Run title";
    const std::string slice = dir.path() + "/" + name;
    std::filesystem::create_directories(slice);
    std::ostringstream out;
    run_map(s, r, slice, out);

    const std::string echo = out.str();
    // The one echo serves as both texts the window reader takes.
    const Dimensoes window = plot_window_from_texts({echo}, {echo});
    EXPECT_EQ(window.name.get("test"), "Run title");
    EXPECT_EQ(window.xmi, -2.0);
    EXPECT_EQ(window.xma, 2.0);
    EXPECT_EQ(window.x_inc, 0.5);
    EXPECT_EQ(window.ymi, -1.0);
    EXPECT_EQ(window.y_inc, 0.25);
    EXPECT_EQ(window.zmi, -0.7);
    EXPECT_EQ(window.zma, -0.7);

    // Built separately from the one run_map uses, with a box that covers the plane, so the
    // expected values do not depend on the box chosen there.
    const Promolecule density(s, {-10, -10, -10}, {10, 10, 10});
    const MapPlane plane(r);
    std::vector<double> rho, laplacian, elf;
    for (const char* field : {"SURFRHOO", "SURFLAPP", "SURFLAPM", "SURFSPDE", "SURFELFB"}) {
      SCOPED_TRACE(field);
      const std::string text = read_file(slice + "/" + field + ".DAT");
      const GridSize size = read_grid_size(text, field);
      EXPECT_EQ(size.nptx, 9);
      EXPECT_EQ(size.npty, 7);
      // 9 values in each of 7 rows.
      std::vector<double> values(63);
      read_grid_values(text, field, values);
      // Each row of 9 starts on a new line: 8 + 1 values.
      EXPECT_EQ(split_lines(text).size(), 5u + 7u * 2u);
      // i counts rows along y and j the values along x, which runs fastest, so point (i, j) is at
      // i * 9 + j.
      for (long long i = 0; i < 7; ++i) {
        for (long long j = 0; j < 9; ++j) {
          const auto d = density.with_laplacian_at(plane.at(r.x_min + j * r.x_inc, r.y_min + i * r.y_inc));
          const auto f = derived_fields(d.rho, d.gradient, d.laplacian);
          // SURFLAPM holds the Laplacian with its sign reversed. SURFSPDE falls through to 0, and
          // since the tolerance then is 0 as well, its values must be exactly zero.
          const double expected = field == std::string("SURFRHOO")   ? f.rho
                                  : field == std::string("SURFLAPP") ? f.laplacian
                                  : field == std::string("SURFLAPM") ? -f.laplacian
                                  : field == std::string("SURFELFB") ? f.elf
                                                                     : 0.0;
          // Eight significant digits: half a unit in the eighth.
          EXPECT_NEAR(values[static_cast<std::size_t>(i * 9 + j)], expected, 5e-8 * std::fabs(expected));
        }
      }
    }
    // A map that is switched off must leave no file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(slice + "/SURFGRHO.DAT"));
    EXPECT_NE(read_file(slice + "/TRAJGRAD.DAT").find("placeholder"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(slice + "/MOLGRAPH.DAT"));
    // The echo mentions (BOHR) for the crystal and must not do so for the molecule.
    EXPECT_EQ(echo.find("(BOHR)") != std::string::npos, s.lattice.has_value());
  }
}
