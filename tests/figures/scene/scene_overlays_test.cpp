/*
 * Checks which Plotly traces add_scene_overlays appends to a figure, and the two filters on its
 * own terms: inside_window, which judges points, and bond_path_kept, which judges paths. Tables
 * come filled from fixture_tables or are built by hand with point_table, go through overlays(),
 * and are then compared mostly by the trace names that names_of reads out, so both the choice and
 * the order of traces are fixed. OverlaySwitches is filled by position: atoms, bond critical
 * points, bond paths, then the two for ring and cage points. Tables and window must come from the
 * same FixtureWindow for positions to agree.
 */
#include "figures/scene/scene_overlays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/failure.h"
#include "support/figure_fixtures.h"

using namespace nerovix;
using nerovix::testing::FixtureWindow;
using nerovix::testing::fixture_tables;
using nerovix::testing::point_table;
using nlohmann::json;

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

std::vector<std::string> names_of(const PlotlyFigure& figure) {
  std::vector<std::string> names;
  // A trace without a name is listed as "(line)", so that unnamed bond paths still take their
  // place when the order is compared.
  for (const json& trace : figure.data) names.push_back(trace.value("name", std::string("(line)")));
  return names;
}

// The figure starts empty, so its data holds just what this one call added and indices count from
// the first overlay trace.
PlotlyFigure overlays(const OverlaySwitches& switches, const CriticalPointTables& tables) {
  PlotlyFigure figure;
  add_scene_overlays(figure, switches, tables, FixtureWindow{}.window);
  return figure;
}

}  // namespace

TEST(BoxTest, BoundsAreInclusiveWidenedByTheMarginAndNaNNeverPasses) {
  const PlotWindow w = FixtureWindow{}.window;  // x -5..5, y -4..4, z -2..2
  struct Case {
    double margin, x, y, z;
    bool inside;
  };
  // The margin moves every bound outwards: with 0.1 x passes up to 5.1 and 5.1000001 fails, with
  // 0.0 the window ends at 5.0 and 5.05 fails. NaN compares false with every number, so a check
  // that asks whether a point is below or above the bounds would let it through; one row for each
  // axis guards against that.
  const Case cases[] = {
      {0.1, 0.0, 0.0, 0.0, true},
      {0.1, -5.1, 4.1, 2.1, true},      // on the widened bounds (computed as -5 - 0.1 etc.)
      {0.1, -5.0 - 0.1, 0.0, 0.0, true},
      {0.1, 5.1000001, 0.0, 0.0, false},
      {0.1, 0.0, -4.11, 0.0, false},
      {0.1, 0.0, 0.0, 2.2, false},
      {0.0, 5.0, -4.0, 2.0, true},      // on the border itself
      {0.0, 5.05, 0.0, 0.0, false},     // inside the atom margin but outside the window
      {0.0, 0.0, 0.0, -2.0000001, false},
      {0.1, not_a_number, 0.0, 0.0, false},
      {0.1, 0.0, not_a_number, 0.0, false},
      {0.0, 0.0, 0.0, not_a_number, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(inside_window(w, c.margin, c.x, c.y, c.z), c.inside)
        << "margin " << c.margin << " at (" << c.x << ", " << c.y << ", " << c.z << ")";
  }
}

TEST(BondPathTest, DropsPathsLongerThanHalfTheWindowOrAQuarterOfTheSlices) {
  CriticalPointTables t;
  t.xce_plt = 100;  // limit 50 along x
  t.yce_plt = 80;   // limit 40 along y
  t.zce_plt = 10;   // n_planos 20: limit 5 along z
  struct Case {
    Point3 a, b;
    bool kept;
  };
  // Each axis is judged alone by the absolute difference of the ends, not by the path's length:
  // (0, 0, 0) to (50, 40, 5) is about 64 long and still kept, because no single component exceeds
  // its own limit. The direction does not matter, as the rows with falling or negative coordinates
  // show.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, true},   // zero length, as for ends left at the origin
      {{0, 0, 0}, {50, 40, 5}, true}, // equal to every limit: kept
      {{60, 0, 0}, {10, 0, 0}, true},
      {{0, 0, 0}, {50.0001, 0, 0}, false},
      {{0, 40.5, 0}, {0, 0, 0}, false},
      {{0, 0, 12}, {0, 0, 6.9}, false},  // 5.1 slice steps: dropped though far below half the height
      {{0, 0, 0}, {-50, -40, -5}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bond_path_kept(t, c.a, c.b), c.kept)
        << "(" << c.a.x << ", " << c.a.y << ", " << c.a.z << ") to (" << c.b.x << ", " << c.b.y << ", " << c.b.z << ")";
  }
}

TEST(SceneOverlays, AllSwitchesOffAddNothing) {
  // The fixture tables are filled, so the empty figure is the work of the switches alone.
  EXPECT_TRUE(overlays({}, fixture_tables(FixtureWindow{})).data.empty());
}

TEST(SceneOverlays, MarkersInLegendOrderWithTheirNamesAndStyles) {
  const PlotlyFigure figure = overlays({true, true, true, true, true}, fixture_tables(FixtureWindow{}));
  // The carbon labelled 16 lies far outside the window; the bond paths have
  // no name and come between the bond and the ring critical points.
  EXPECT_EQ(names_of(figure), (std::vector<std::string>{"C12", "C13", "H14", "H15", "BCP1", "BCP2", "BCP3", "(line)",
                                                       "(line)", "(line)", "RCP1", "CCP1"}));
  const FixtureWindow w;
  const json& carbon = figure.data[0];
  const Point3 at = nerovix::testing::fixture_grid_point(w, -1.2, 0.0, 0.0);
  EXPECT_EQ(carbon["type"], "scatter3d");
  EXPECT_EQ(carbon["mode"], "markers");
  // An array of one value: each marker is a trace of its own, which gives it its own name in the
  // legend.
  EXPECT_EQ(carbon["x"], json::array({at.x}));
  EXPECT_EQ(carbon["y"], json::array({at.y}));
  EXPECT_EQ(carbon["z"], json::array({at.z}));
  EXPECT_FALSE(carbon.contains("text")) << "the scene's annotations label the markers";
  EXPECT_EQ(carbon["marker"],
            (json{{"size", 3}, {"color", "blue"}, {"opacity", 1}, {"line", {{"width", 1}, {"color", "DarkSlateGrey"}}}}));
  // Indices follow the name list above: 0 to 3 atoms, 4 to 6 bond points, 7 to 9 paths, 10 the
  // ring point and 11 the cage point. A change in the drawing order shifts them all.
  const std::pair<std::size_t, const char*> colours[] = {{4, "red"}, {10, "orange"}, {11, "lightgreen"}};
  for (const auto& [index, colour] : colours) EXPECT_EQ(figure.data[index]["marker"]["color"], colour);

  const json& line = figure.data[7];
  EXPECT_EQ(line["mode"], "lines");
  EXPECT_EQ(line["line"], (json{{"width", 2}, {"color", "black"}, {"dash", "dash"}}));
  EXPECT_EQ(line["showlegend"], false);
  EXPECT_FALSE(line.contains("text"));
  const Point3 from = nerovix::testing::fixture_grid_point(w, -1.2, 0.0, 0.0);
  const Point3 to = nerovix::testing::fixture_grid_point(w, 1.2, 0.0, 0.0);
  EXPECT_EQ(line["x"], (json{from.x, to.x}));
}

TEST(SceneOverlays, AtomsMayStandAMarginOutsideButRingsAndCagesMayNot) {
  const FixtureWindow w;
  // With x ending at 5 and y at -4, the margin of 0.1 lets the atom at 5.05 and the bond point at
  // -4.1 in and keeps 5.2 and -4.2 out. Rings and cages get no margin, so 5.05 and z 2.05 fail
  // while the corner (5, 4, 2) passes.
  CriticalPointTables t = fixture_tables(w);
  t.true_atoms = point_table(w, {1, 2}, {{5.05, 0, 0}, {5.2, 0, 0}}, "pt_atom_");
  t.true_atoms.add_column("ELEMENT", NumberColumn{8.0, 8.0});
  t.bcp = point_table(w, {1, 2}, {{0, -4.1, 0}, {0, -4.2, 0}}, "pt_bcp_");
  t.rcp = point_table(w, {1, 2, 3}, {{5.05, 0, 0}, {5.0, 4.0, 2.0}, {0, 0, not_a_number}}, "pt_ring_");
  t.ccp = point_table(w, {1}, {{0, 0, 2.05}}, "pt_cage_");
  // The number in a name is the row's label, not a count of drawn points: the one ring point left
  // is RCP2.
  EXPECT_EQ(names_of(overlays({true, true, false, true, true}, t)), (std::vector<std::string>{"O1", "BCP1", "RCP2"}));
}

TEST(SceneOverlays, AtomNamesUseTheWholePartOfElement) {
  const FixtureWindow w;
  CriticalPointTables t;
  t.true_atoms = Table({7, 112});
  // 26.9 is cut to 26, Fe; rounding would give 27, Co. 112 is the highest number with a symbol
  // here.
  t.true_atoms.add_column("ELEMENT", NumberColumn{26.9, 112.0});
  // point_table makes a table of its own, so its columns are copied beside ELEMENT; both tables
  // need the same rows in the same order.
  const Table points = point_table(w, {7, 112}, {{0, 0, 0}, {1, 1, 1}}, "pt_atom_");
  for (const auto& c : points.columns()) t.true_atoms.add_column(c.name, std::get<NumberColumn>(c.values));
  EXPECT_EQ(names_of(overlays({true, false, false, false, false}, t)), (std::vector<std::string>{"Fe7", "Uub112"}));
}

TEST(SceneOverlays, ADrawnAtomWithoutAChemicalSymbolFails) {
  const FixtureWindow w;
  // 0 and 113 lie just outside the range that has symbols. NaN needs a check before the
  // conversion, because casting it to an integer is undefined in C++.
  for (double element : {0.0, 113.0, -6.0, not_a_number}) {
    CriticalPointTables t;
    t.true_atoms = Table({3});
    t.true_atoms.add_column("ELEMENT", NumberColumn{element});
    const Table points = point_table(w, {3}, {{0, 0, 0}}, "pt_atom_");
    for (const auto& c : points.columns()) t.true_atoms.add_column(c.name, std::get<NumberColumn>(c.values));
    try {
      overlays({true, false, false, false, false}, t);
      // ADD_FAILURE does not leave the test, so the remaining elements are still tried.
      ADD_FAILURE() << "no failure for ELEMENT " << element;
    } catch (const Failure& failure) {
      EXPECT_NE(std::string(failure.what()).find("atom 3"), std::string::npos) << failure.what();
    }
  }
}

TEST(SceneOverlays, EmptyTablesAndMissingBondsAddNothing) {
  CriticalPointTables t;  // every table empty, without columns
  // All five switches are on, so nothing may demand a column of a table that has no rows.
  EXPECT_TRUE(overlays({true, true, true, true, true}, t).data.empty());
}

TEST(SceneOverlays, LongBondPathsAreDroppedAndOthersKeptOutsideTheWindow) {
  CriticalPointTables t;
  t.xce_plt = 100;
  t.yce_plt = 100;
  t.zce_plt = 10;
  // Ends pair up by index. The first path climbs 6 along z against a limit of 5 and is dropped;
  // the second is 10 long far outside the window and stays, since paths are not held to the
  // window; the third has no length and stays. The second path therefore becomes data[0].
  t.list_i_elem = {{0, 0, 0}, {-300, 0, 0}, {0, 0, 0}};
  t.list_j_elem = {{0, 0, 6}, {-290, 0, 0}, {0, 0, 0}};
  const PlotlyFigure figure = overlays({false, false, true, false, false}, t);
  ASSERT_EQ(figure.data.size(), 2u);
  EXPECT_EQ(figure.data[0]["x"], (json{-300.0, -290.0}));
  EXPECT_EQ(figure.data[1]["x"], (json{0.0, 0.0}));
}

TEST(SceneOverlays, NonNuclearMaximaStandWithTheAtomsAndWhereBondPathsEnd) {
  const FixtureWindow w;
  CriticalPointTables t = fixture_tables(w);
  t.nna = point_table(w, {1, 2}, {{0.5, 0, 0}, {0, 0.5, 0}}, "pt_nna_");
  struct Case {
    OverlaySwitches switches;
    std::vector<std::string> names;
  };
  // Either the atom switch or the path switch is enough to bring the maxima in; the last case has
  // both off and shows none of them.
  const Case cases[] = {
      {{true, false, false, false, false}, {"C12", "C13", "H14", "H15", "NNA1", "NNA2"}},
      {{false, false, true, false, false}, {"NNA1", "NNA2", "(line)", "(line)", "(line)"}},
      {{false, true, false, true, true}, {"BCP1", "BCP2", "BCP3", "RCP1", "CCP1"}},
  };
  for (const auto& c : cases) {
    const PlotlyFigure figure = overlays(c.switches, t);
    EXPECT_EQ(names_of(figure), c.names);
    for (const json& trace : figure.data) {
      if (trace.value("name", std::string()).rfind("NNA", 0) == 0) {
        EXPECT_EQ(trace["marker"]["color"], "purple");
      }
    }
  }
}
