#include "figures/picture/label_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "figures/picture/scene_picture.h"
#include "support/figure_fixtures.h"

namespace nerovix {
namespace {

using testing::FixtureWindow;
using testing::point_table;

// A table of atoms (ELEMENT, Å and grid columns) for the fixture window.
Table atom_table(const FixtureWindow& w, const std::vector<long long>& elements, const std::vector<Point3>& at,
                 long long first_label = 1) {
  std::vector<long long> labels;
  NumberColumn element_column;
  for (std::size_t n = 0; n < at.size(); ++n) {
    labels.push_back(first_label + static_cast<long long>(n));
    element_column.push_back(static_cast<double>(elements[n]));
  }
  Table table(labels);
  table.add_column("ELEMENT", element_column);
  const Table positions = point_table(w, labels, at, "pt_atom_");
  for (const auto& column : positions.columns()) table.add_column(column.name, std::get<NumberColumn>(column.values));
  return table;
}

std::vector<long long> labels_from(long long first, std::size_t count) {
  std::vector<long long> labels;
  for (std::size_t n = 0; n < count; ++n) labels.push_back(first + static_cast<long long>(n));
  return labels;
}

// Benzene in the xy plane with its twelve bond points, its ring point and
// a cage point, every overlay on.
CriticalPointTables benzene(const FixtureWindow& w) {
  std::vector<long long> elements;
  std::vector<Point3> atoms, bonds;
  for (int n = 0; n < 6; ++n) {
    const double a = n * M_PI / 3, b = (n + 0.5) * M_PI / 3;
    elements.insert(elements.end(), {6, 1});
    atoms.push_back({1.397 * std::cos(a), 1.397 * std::sin(a), 0});
    atoms.push_back({2.481 * std::cos(a), 2.481 * std::sin(a), 0});
    bonds.push_back({1.21 * std::cos(b), 1.21 * std::sin(b), 0});  // C-C
    bonds.push_back({1.85 * std::cos(a), 1.85 * std::sin(a), 0});  // C-H
  }
  CriticalPointTables t;
  t.true_atoms = atom_table(w, elements, atoms);
  t.bcp = point_table(w, labels_from(1, bonds.size()), bonds, "pt_bcp_");
  t.rcp = point_table(w, {1}, {{0, 0, 0}}, "pt_ring_");
  t.ccp = point_table(w, {1}, {{0, 0, 1.5}}, "pt_cage_");
  return t;
}

// MgO's cell (a = 4.212 Å) as the stand-in gives it, seen along y: rows of
// atoms and bond points one behind the other, so their markers fall on one
// another in the picture; its periodic images carry the same names.
CriticalPointTables mgo_cell(const FixtureWindow& w) {
  std::vector<long long> elements;
  std::vector<Point3> atoms, bonds;
  std::vector<long long> atom_labels, bond_labels;
  const double h = 2.106;
  for (int i = -1; i <= 1; ++i) {
    for (int j = -1; j <= 1; ++j) {
      for (int k = 0; k <= 0; ++k) {
        const bool mg = (i + j + k) % 2 == 0;
        elements.push_back(mg ? 12 : 8);
        atoms.push_back({h * i, h * j, h * k});
        // An image of the cell's atom at the far corner keeps its name.
        atom_labels.push_back(1 + ((i + 1) % 2) * 2 + ((j + 1) % 2));
        bonds.push_back({h * i + h / 2, h * j, 0});
        bonds.push_back({h * i, h * j + h / 2, 0});
        bonds.push_back({h * i, h * j, h / 2});
      }
    }
  }
  for (std::size_t n = 0; n < bonds.size(); ++n) bond_labels.push_back(static_cast<long long>(n % 18) + 1);
  CriticalPointTables t;
  t.true_atoms = atom_table(w, elements, atoms);
  Table relabelled(atom_labels);
  for (const auto& column : t.true_atoms.columns()) relabelled.add_column(column.name, std::get<NumberColumn>(column.values));
  t.true_atoms = relabelled;
  t.bcp = point_table(w, bond_labels, bonds, "pt_bcp_");
  return t;
}

TEST(LabelLayout, NoLabelLiesOverAnotherForMgOsCellAndBenzeneWithEveryOverlay) {
  const FixtureWindow w;
  const long long nptx = 101, npty = 101;
  const std::vector<double> values = testing::shell_volume(nptx, npty, w.n_planos + 1);
  const VolumeGrid volume{nptx, npty, w.n_planos + 1, values};
  SceneSettings s;
  s.title_name = "labels";
  s.surf = "SURFRHOO";
  s.n_planos = w.n_planos;
  s.qtd = 3;
  s.opac = 0.5;
  s.min_iso = 0.1;
  s.max_iso = 0.5;
  s.overlays = {true, true, true, true, true};
  const struct {
    const char* name;
    CriticalPointTables tables;
    std::array<double, 3> eye;
    std::size_t names;  // distinct names of markers in the window
  } cases[] = {{"MgO from the side", mgo_cell(w), {0, 20, 0}, 4 + 18},
               {"MgO from above", mgo_cell(w), {0, 0, 20}, 4 + 18},
               {"benzene from above", benzene(w), {0, 0, 20}, 12 + 12 + 2},
               {"benzene from the side", benzene(w), {0, 20, 0}, 12 + 12 + 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s.camera_eye = c.eye;
    PictureSettings picture;
    picture.width = 1200;
    picture.height = 900;
    const std::vector<PixelBox> boxes = scene_picture_label_boxes(volume, s, w.window, c.tables, picture);
    EXPECT_GE(boxes.size(), c.names * 3 / 4) << "most labels find a place";
    EXPECT_LE(boxes.size(), c.names) << "each name once";
    for (std::size_t a = 0; a < boxes.size(); ++a) {
      EXPECT_GT(boxes[a].width(), 0);
      for (std::size_t b = a + 1; b < boxes.size(); ++b) {
        EXPECT_FALSE(boxes_overlap(boxes[a], boxes[b])) << "labels " << a << " and " << b;
      }
    }
  }
}

TEST(LabelLayout, ANameIsLabelledOnceBesideItsMarkerOrFurtherOutWithALeaderOrNotAtAll) {
  const auto width_of = [](std::string_view text) { return 8.0 * static_cast<double>(text.size()); };
  const PixelBox bounds{0, 0, 400, 300};
  // Three markers on one spot, and the image of the first one elsewhere.
  const std::vector<LabelMarker> markers = {{"Mg1", {200, 150}, 6}, {"O2", {200, 150}, 6}, {"BCP3", {200, 150}, 3},
                                            {"Mg1", {50, 50}, 6}};
  const LabelLayout layout = lay_out_labels(markers, 12, width_of, bounds);
  ASSERT_EQ(layout.placed.size(), 3u);
  EXPECT_EQ(layout.dropped, 0u);
  std::set<std::size_t> labelled;
  for (const PlacedLabel& l : layout.placed) labelled.insert(l.marker);
  EXPECT_EQ(labelled, (std::set<std::size_t>{0, 1, 2})) << "the image of Mg1 is not labelled again";
  // The first goes above its marker, as on the page; the others beside it.
  const PixelBox& first = layout.placed[0].box;
  EXPECT_LT(first.bottom, 150 - 6);
  EXPECT_NEAR((first.left + first.right) / 2, 200, 1e-9);
  EXPECT_FALSE(layout.placed[0].leader);

  // Crowded: a row of markers fills a narrow strip, so labels move out with
  // leaders, and those with no free place near are counted.
  std::vector<LabelMarker> crowd;
  for (int n = 0; n < 40; ++n) crowd.push_back({"P" + std::to_string(n), {10.0 + n * 10, 20}, 4});
  const LabelLayout crowded = lay_out_labels(crowd, 12, width_of, {0, 0, 410, 60});
  EXPECT_GT(crowded.dropped, 0u);
  EXPECT_EQ(crowded.placed.size() + crowded.dropped, 40u);
  EXPECT_TRUE(std::any_of(crowded.placed.begin(), crowded.placed.end(), [](const PlacedLabel& l) { return l.leader; }));
  for (const PlacedLabel& l : crowded.placed) {
    for (const LabelMarker& m : crowd) {
      const PixelBox disc{m.at.x - m.radius, m.at.y - m.radius, m.at.x + m.radius, m.at.y + m.radius};
      EXPECT_FALSE(boxes_overlap(l.box, disc)) << "a label over a marker";
    }
  }
}

}  // namespace
}  // namespace nerovix
