// The outputs of the stand-in, taken apart by the rules the viewer's readers
// follow: markers, field positions, line counts.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "readers/plot_window.h"
#include "readers/slice_volume.h"
#include "readers/text_lines.h"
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

bool contains(std::string_view line, std::string_view marker) { return line.find(marker) != std::string_view::npos; }

double number(std::string_view field) {
  const auto value = parse_number(field);
  if (!value) throw std::runtime_error("not a number: " + std::string(field));
  return *value;
}

// What the atom, critical point and property readers take from trho.out.
struct TopologyReading {
  long long atom_count = 0;
  std::set<long long> unit_cell;
  std::vector<std::pair<int, Vec3>> primitive;  // atomic number, bohr
  long long signature_fields = 0;
  std::vector<std::pair<std::string, Vec3>> rows;  // signature, Å
  std::vector<std::pair<std::string, std::string>> pairs;
  std::vector<std::array<double, 4>> blocks;  // RHO, LAP, GKIN, VIRIAL
  bool crystal = false, open_shell = false;
};

TopologyReading read_topology(const std::string& text) {
  const auto lines = split_lines(text);
  TopologyReading r;
  for (auto line : lines) {
    const auto f = split_fields(line);
    if (contains(line, "N. OF ATOMS PER CELL")) r.atom_count = *parse_integer(f.at(5));
    if (contains(line, "IN THE UNIT CELL")) r.unit_cell.insert(*parse_integer(f.at(f.at(3).size() > 1 ? 4 : 5)));
    r.crystal |= contains(line, "DIRECT LATTICE");
    r.open_shell |= contains(line, "OPEN SHELL");
  }
  const char* signatures[] = {"(3,-1)", "(3,+1)", "(3,+3)", "(3,-3)"};
  std::size_t summary = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (contains(lines[i], "ATOM  SHEL    X(AU)     Y(AU)     Z(AU)")) {
      r.primitive.clear();
      for (long long k = 0; k < r.atom_count; ++k) {
        const auto f = split_fields(lines.at(i + 2 + static_cast<std::size_t>(k)));
        r.primitive.push_back({static_cast<int>(number(f.at(0))), {number(f.at(3)), number(f.at(4)), number(f.at(5))}});
      }
    }
    if (contains(lines[i], " CP TYPE                        :  (3,-1)")) {
      const std::size_t first = i + (r.crystal ? 3 : 2);
      const auto density = split_fields(lines.at(first));
      const auto kinetic = split_fields(lines.at(first + 1));
      const auto virial = split_fields(lines.at(first + 2));
      r.blocks.push_back({number(density.at(3)), number(density.at(5)), number(kinetic.at(5)), number(virial.at(3))});
    }
    if (summary == lines.size() && contains(lines[i], "********** C R I T I C A L  P O I N T S  F O U N D **********")) {
      summary = i;
    }
  }
  for (std::size_t i = summary + 6; i < lines.size(); ++i) {
    const auto f = split_fields(lines[i]);
    std::string kind;
    for (auto field : f) {
      for (const char* s : signatures) {
        if (field == s) ++r.signature_fields;
        if (contains(field, s)) kind = s;
      }
    }
    if (f.size() <= 5 || kind.empty()) continue;
    r.rows.push_back({kind, {number(f.at(1)), number(f.at(2)), number(f.at(3))}});
    if (kind != "(3,-1)") continue;
    const auto first = split_fields(lines.at(i + 2)), second = split_fields(lines.at(i + 3));
    r.pairs.push_back({std::string(first.at(1)) + "-" + std::string(first.at(2)),
                       std::string(second.at(1)) + "-" + std::string(second.at(2))});
    i += 3;
  }
  return r;
}

}  // namespace

TEST(TopologyOutput, GivesTheReadersAtomsPointsPairsAndProperties) {
  for (const char* name : {"water", "mgo"}) {
    SCOPED_TRACE(name);
    const Structure s = example(name);
    const auto box = search_box(s);
    const Promolecule density(s, box[0], box[1]);
    const auto points = find_critical_points(density);
    std::ostringstream out;
    write_topology_output(density, points, out);
    const TopologyReading r = read_topology(out.str());

    const auto sites = primitive_sites(s, points);
    EXPECT_EQ(r.atom_count, static_cast<long long>(sites.size()));
    std::set<long long> cell;
    for (std::size_t i = 1; i <= s.atoms.size(); ++i) cell.insert(static_cast<long long>(i));
    EXPECT_EQ(r.unit_cell, cell);
    ASSERT_EQ(r.primitive.size(), sites.size());
    for (std::size_t k = 0; k < sites.size(); ++k) {
      EXPECT_EQ(r.primitive[k].first, s.atoms[static_cast<std::size_t>(sites[k].atom)].atomic_number);
      EXPECT_LT(norm(r.primitive[k].second - site_position(s, sites[k].atom, sites[k].cell)), 1e-9);
    }
    EXPECT_EQ(r.crystal, s.lattice.has_value());
    EXPECT_FALSE(r.open_shell);

    EXPECT_EQ(r.signature_fields, static_cast<long long>(points.size()));
    ASSERT_EQ(r.rows.size(), points.size());
    std::size_t bond = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
      EXPECT_EQ(r.rows[k].first, signature_of(points[k].kind));
      EXPECT_LT(norm(r.rows[k].second - bohr_to_ang * points[k].position), 1e-9);
      if (points[k].kind != CriticalKind::bond) continue;
      ASSERT_LT(bond, r.blocks.size());
      const auto f = derived_fields(points[k].density.rho, points[k].density.gradient, points[k].density.hessian.trace());
      const auto& block = r.blocks[bond];
      EXPECT_NEAR(block[0], f.rho, 1e-9 * f.rho);
      EXPECT_NEAR(block[1], f.laplacian, 1e-9 * std::fabs(f.laplacian));
      EXPECT_NEAR(block[2], f.g, 1e-9 * std::fabs(f.g));
      EXPECT_NEAR(block[3], f.v, 1e-9 * std::fabs(f.v));
      // The pair labels name the primitive atoms the bond path joins.
      for (int end = 0; end < 2; ++end) {
        const std::string label = end == 0 ? r.pairs[bond].first : r.pairs[bond].second;
        const long long number_of_atom = *parse_integer(label.substr(label.find('-') + 1));
        ASSERT_GE(number_of_atom, 1);
        ASSERT_LE(number_of_atom, r.atom_count);
        EXPECT_TRUE(sites[static_cast<std::size_t>(number_of_atom - 1)] == points[k].bonded[static_cast<std::size_t>(end)]);
      }
      ++bond;
    }
    EXPECT_EQ(r.blocks.size(), bond);
    EXPECT_EQ(r.pairs.size(), bond);
  }
  const Structure water = example("water");
  const auto box = search_box(water);
  const Promolecule density(water, box[0], box[1]);
  std::ostringstream out;
  write_topology_output(density, find_critical_points(density), out);
  const auto pairs = read_topology(out.str()).pairs;
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"O-1", "H-2"}, {"O-1", "H-3"}}));
}

TEST(MapOutput, EchoesThePlotWindowAndWritesOneGridPerField) {
  TempDir dir;
  for (const char* name : {"water", "mgo"}) {
    SCOPED_TRACE(name);
    const Structure s = example(name);
    MapRequest r;
    const double height = -0.7 / bohr_to_ang;
    r.a = {0, 0, height};
    r.b = {1.0 / bohr_to_ang, 0, height};
    r.c = {0, 1.0 / bohr_to_ang, height};
    r.x_min = -2, r.x_max = 2, r.x_inc = 0.5;     // 9 values per row
    r.y_min = -1, r.y_max = 0.5, r.y_inc = 0.25;  // 7 rows
    r.maps = {true, true, true, true, false, false, false, false, true, true, false, false};
    r.title = "Run title";
    const std::string slice = dir.path() + "/" + name;
    std::filesystem::create_directories(slice);
    std::ostringstream out;
    run_map(s, r, slice, out);

    const std::string echo = out.str();
    const Dimensoes window = plot_window_from_texts({echo}, {echo});
    EXPECT_EQ(window.name.get("test"), "Run title");
    EXPECT_EQ(window.xmi, -2.0);
    EXPECT_EQ(window.xma, 2.0);
    EXPECT_EQ(window.x_inc, 0.5);
    EXPECT_EQ(window.ymi, -1.0);
    EXPECT_EQ(window.y_inc, 0.25);
    EXPECT_EQ(window.zmi, -0.7);
    EXPECT_EQ(window.zma, -0.7);

    const Promolecule density(s, {-10, -10, -10}, {10, 10, 10});
    const MapPlane plane(r);
    std::vector<double> rho, laplacian, elf;
    for (const char* field : {"SURFRHOO", "SURFLAPP", "SURFLAPM", "SURFSPDE", "SURFELFB"}) {
      SCOPED_TRACE(field);
      const std::string text = read_file(slice + "/" + field + ".DAT");
      const GridSize size = read_grid_size(text, field);
      EXPECT_EQ(size.nptx, 9);
      EXPECT_EQ(size.npty, 7);
      std::vector<double> values;
      append_grid_values(text, field, 63, values);
      // Each row of 9 starts on a new line: 8 + 1 values.
      EXPECT_EQ(split_lines(text).size(), 5u + 7u * 2u);
      for (long long i = 0; i < 7; ++i) {
        for (long long j = 0; j < 9; ++j) {
          const auto d = density.with_laplacian_at(plane.at(r.x_min + j * r.x_inc, r.y_min + i * r.y_inc));
          const auto f = derived_fields(d.rho, d.gradient, d.laplacian);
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
    EXPECT_FALSE(std::filesystem::exists(slice + "/SURFGRHO.DAT"));
    EXPECT_NE(read_file(slice + "/TRAJGRAD.DAT").find("placeholder"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(slice + "/MOLGRAPH.DAT"));
    EXPECT_EQ(contains(echo, "(BOHR)"), s.lattice.has_value());
  }
}
