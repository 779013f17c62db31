/*
 * Builds explore pages from a small fixture and reads the HTML back to see what they carry. The
 * embedded figure must equal the scene the program builds from the same settings, and the JSON,
 * volumes, worker and scripts are pulled out of their elements and compared with their sources.
 * Further tests change one thing in the fixture and expect a refusal with a given message, or a
 * changed value in the page's data. A page is a snapshot, so explore_page is called again after a
 * change to the settings.
 */
#include "figures/explore/explore_page.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "figures/explore/explore_scripts.h"
#include "figures/plotly/figure_json.h"
#include "support/failure_of.h"
#include "support/figure_fixtures.h"
#include "support/page_json.h"

using namespace nerovix;
using nlohmann::json;

namespace {

// The text of the script element `id` of a page.
std::string element_text(const std::string& page, const std::string& id) {
  // The marker ends in the closing bracket of the tag, so id has to be the element's last
  // attribute. The text runs up to the first closing script tag after it.
  const std::string marker = "id=\"" + id + "\">";
  const auto begin = page.find(marker);
  if (begin == std::string::npos) throw std::runtime_error("no element " + id);
  const auto end = page.find("</script>", begin);
  return page.substr(begin + marker.size(), end - begin - marker.size());
}

// The order of the members matters: tables is built from w, and second takes its size from shells,
// so each must be declared after what it uses.
struct Fixture {
  nerovix::testing::FixtureWindow w;
  CriticalPointTables tables = nerovix::testing::fixture_tables(w);
  std::vector<double> shells = nerovix::testing::shell_volume(101, 81, 21);
  std::vector<double> second = std::vector<double>(shells.size());
  ExplorePage page;

  Fixture() {
    // Scaled and turned negative, so the second field's range differs from the first's and a
    // mix-up of the two volumes would show.
    for (std::size_t n = 0; n < shells.size(); ++n) second[n] = -shells[n] / 3;
    SceneSettings& s = page.settings;
    s.title_name = "fixture";
    s.surf = "SURFRHOO";
    s.n_planos = 20;
    // Three levels from 0.3 to 0.9 put the middle one at 0.6.
    s.qtd = 3;
    s.opac = 0.4;
    s.min_iso = 0.3;
    s.max_iso = 0.9;
    // Three of the five are switched on, which gives the three overlay entries checked in the
    // first test.
    s.overlays = {true, false, true, false, true};
    page.fields.push_back({"SURFRHOO", grid(shells), 0.3, 0.9});
    page.command_start = {"nerovix-viewer", "view", "/p", "--slices", "20"};
    page.command_end = {"--dark"};
  }
  VolumeGrid grid(const std::vector<double>& values) const { return {101, 81, 21, values}; }
};

}  // namespace

TEST(ExplorePage, CarriesTheProgramsSceneAndEachVolumeOnceExactly) {
  Fixture f;
  f.page.fields.push_back(field_over_its_range("SURFLAPP", f.grid(f.second)));
  f.page.section = SectionPlane{'y', 40};
  const std::string page = explore_page(f.page, f.w.window, f.tables);

  // Its overlays are switched trace by trace, so the names ride on the traces.
  SceneSettings settings = f.page.settings;
  settings.names_on_traces = true;
  // Made outside the page from the same inputs, as the standard that the embedded figure is
  // compared with.
  const PlotlyFigure scene = isosurface_scene(f.grid(f.shells), settings, f.w.window, f.tables, SurfaceTraces::meshes);
  const json figure = nerovix::testing::figure_json_of_page(page);
  // Both sides are parsed first, so spacing and the order of keys do not count, while values and
  // the order of traces do.
  EXPECT_EQ(figure.at("data"), json::parse(figure_json_text(scene.data)));
  EXPECT_EQ(figure.at("layout"), json::parse(figure_json_text(scene.layout)));

  const json data = json::parse(element_text(page, "explore-json"));
  EXPECT_EQ(data.at("grid"), json({{"nptx", 101}, {"npty", 81}, {"layers", 21}}));
  EXPECT_EQ(data.at("surface_traces"), 4) << "three levels and the caps";
  EXPECT_EQ(data.at("fields").size(), 2u);
  const json& first = data.at("fields")[0];
  EXPECT_EQ(first.at("levels"), json({0.3, 0.6, 0.9}));
  EXPECT_EQ(first.at("isomin"), 0.3);
  EXPECT_EQ(first.at("isomax"), 0.9);
  // The page must give these two bounds exactly, without rounding, so they are taken straight from
  // the samples.
  const auto [lowest, highest] = std::minmax_element(f.second.begin(), f.second.end());
  const json& other = data.at("fields")[1];
  EXPECT_EQ(other.at("keyword"), "SURFLAPP");
  EXPECT_EQ(other.at("isomin"), *lowest) << "a further field opens over its own range";
  EXPECT_EQ(other.at("isomax"), *highest);
  EXPECT_EQ(other.at("count"), 3);
  EXPECT_EQ(data.at("section"), json({{"axis", "y"}, {"index", 40}}));
  EXPECT_EQ(data.at("command").at("start"), json({"nerovix-viewer", "view", "/p", "--slices", "20"}));
  EXPECT_EQ(data.at("command").at("end"), json({"--dark"}));

  // The overlays in the order of their traces, after the surfaces: four
  // atoms inside the window, the bond paths kept, one cage point.
  const json& overlays = data.at("overlays");
  ASSERT_EQ(overlays.size(), 3u);
  // The surfaces take traces 0 to 3, so the atoms start at 4. Four of them put the bond paths at
  // 8.
  EXPECT_EQ(overlays[0], json({{"label", "Atoms"}, {"option", "--atoms"}, {"first", 4}, {"count", 4}}));
  EXPECT_EQ(overlays[1].at("option"), "--bond-paths");
  EXPECT_EQ(overlays[1].at("first"), 8);
  EXPECT_EQ(overlays[2].at("option"), "--ccps");
  // The last overlay must end where the traces end, so no trace is left without a switch.
  EXPECT_EQ(overlays[2].at("first").get<int>() + overlays[2].at("count").get<int>(), figure.at("data").size());
  for (const json& overlay : overlays) {
    // Each range may hold nothing but scatter traces; an offset wrong by one would reach into the
    // surfaces.
    for (int t = overlay.at("first"); t < overlay.at("first").get<int>() + overlay.at("count").get<int>(); ++t) {
      EXPECT_EQ(figure.at("data")[t].at("type"), "scatter3d") << overlay;
    }
  }

  // Each volume once, every double as it is.
  EXPECT_EQ(nerovix::testing::typed_array_values(json::parse(element_text(page, "volume-0"))), f.shells);
  EXPECT_EQ(nerovix::testing::typed_array_values(json::parse(element_text(page, "volume-1"))), f.second);
  // Two fields are numbered 0 and 1, so a third element would mean a volume stored twice.
  EXPECT_EQ(page.find("id=\"volume-2\""), std::string::npos);
  EXPECT_EQ(page.find("\"isosurface\""), std::string::npos) << "no isosurface trace carries the volume again";

  const std::string module = nerovix::testing::base64_decode(element_text(page, "surface-cuts-wasm"));
  EXPECT_EQ(module, surface_cuts_wasm());
  // A WebAssembly module begins with a zero byte and "asm". The length is given because the
  // literal would otherwise count as empty.
  EXPECT_EQ(module.substr(0, 4), std::string("\0asm", 4));
  EXPECT_EQ(element_text(page, "surface-worker"), surface_worker_js());
  // Every script of the page in its own element, in the order the page runs them.
  std::size_t after = 0;
  // Each search starts where the last script was found, so a script placed too early is missed and
  // reported. After a miss the position stays, and the later scripts are still checked.
  for (const PageScript& script : explore_page_scripts()) {
    const std::size_t at = page.find("<script>\n" + std::string(script.text) + "</script>", after);
    EXPECT_NE(at, std::string::npos) << script.name;
    after = at == std::string::npos ? after : at;
  }
  EXPECT_NE(page.find("<script src=\"plotly.min.js\"></script>"), std::string::npos);
  EXPECT_EQ(data.at("signed"), false);
  // The first page was made with this off; the setting is changed and a second page made to see
  // the flag follow it.
  f.page.settings.signed_field = true;
  const json signed_data = json::parse(element_text(explore_page(f.page, f.w.window, f.tables), "explore-json"));
  EXPECT_EQ(signed_data.at("signed"), true) << "the page's script takes the diverging colours";
}

TEST(ExplorePage, RefusesPagesItCannotDraw) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> change;
    std::string message;
  };
  // One row fewer than the fixture's 81, with as many values as its own grid needs, so the
  // mismatch between grids is what gets refused.
  const std::vector<double> smaller(101 * 80 * 21, 1.0);
  // Indices count from 0, so 101 columns end at 100 and x:101 is the first one outside. The y and
  // z cases stand just past the other limits, and the w case has a good index on an unknown axis.
  const Case cases[] = {
      {"no field", [](Fixture& f) { f.page.fields.clear(); }, "explore page: no field to show"},
      {"another grid",
       [&](Fixture& f) { f.page.fields.push_back({"SURFLAPP", {101, 80, 21, smaller}, 0, 1}); },
       "explore page: the volume of SURFLAPP has another grid than that of SURFRHOO"},
      {"a colouring field on another grid",
       [&](Fixture& f) { f.page.colouring = ExploreColouring{{101, 80, 21, smaller}, {}}; },
       "explore page: the field colouring the surfaces has another grid than that of SURFRHOO"},
      {"x past the last column", [](Fixture& f) { f.page.section = SectionPlane{'x', 101}; },
       "explore page: the section x:101 lies outside the grid of 101 x 81 x 21 samples"},
      {"y below the first row", [](Fixture& f) { f.page.section = SectionPlane{'y', -1}; }, "the section y:-1 lies outside"},
      {"z past the last layer", [](Fixture& f) { f.page.section = SectionPlane{'z', 21}; }, "the section z:21 lies outside"},
      {"no such axis", [](Fixture& f) { f.page.section = SectionPlane{'w', 0}; }, "the section w:0 lies outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, so one change cannot cause the failure expected of the next.
    Fixture f;
    c.change(f);
    // The message is searched for as a part of the whole, which is why some cases give just its
    // telling words.
    EXPECT_NE(nerovix::testing::failure_of([&] { explore_page(f.page, f.w.window, f.tables); }).find(c.message), std::string::npos);
  }
  Fixture edge;
  // Layers run from 0 to 20, so this is the accepted neighbour of the z:21 refused above.
  edge.page.section = SectionPlane{'z', 20};
  EXPECT_NO_THROW(explore_page(edge.page, edge.w.window, edge.tables)) << "the last layer is a section too";
}

// What the page's script takes from the program rather than working out
// itself: the title's fixed part, the style of the surfaces it cuts, and on
// which side each opening level counts the samples at it.
TEST(ExplorePage, GivesThePageWhatTheProgramDecides) {
  Fixture f;
  // Subtracted names are joined to the title in order, each after a true minus sign (U+2212)
  // rather than a hyphen.
  f.page.settings.subtracted = {"A", "B"};
  json data = json::parse(element_text(explore_page(f.page, f.w.window, f.tables), "explore-json"));
  EXPECT_EQ(data.at("title").at("start"), "fixture \u2212 A \u2212 B, 20 slices");
  f.page.volume_file = true;
  f.page.settings.title_name = "blob.cube";
  f.page.settings.surf = "";
  data = json::parse(element_text(explore_page(f.page, f.w.window, f.tables), "explore-json"));
  EXPECT_EQ(data.at("title").at("start"), "blob.cube \u2212 A \u2212 B") << "a volume file's has no slice count";

  const json figure = nerovix::testing::figure_json_of_page(explore_page(f.page, f.w.window, f.tables));
  const json& style = data.at("surface_style");
  EXPECT_EQ(style.at("type"), "mesh3d");
  for (std::size_t n = 0; n < data.at("surface_traces").get<std::size_t>(); ++n) {
    json trace = figure.at("data")[n];
    // These keys differ from surface to surface. Each is checked before it is erased, because
    // erasing a missing key passes silently, and what remains must equal the shared style.
    for (const char* key : {"name", "x", "y", "z", "i", "j", "k", "intensity"}) {
      EXPECT_TRUE(trace.contains(key)) << key;
      trace.erase(key);
    }
    EXPECT_EQ(trace, style) << "surface trace " << n;
  }

  // The face rule for each set of corners above: on a saddle (corners 0 and
  // 2 above) each corner above is cut off on its own.
  ASSERT_EQ(data.at("face_joins").size(), 16u);
  // The index is a set of bits, bit n standing for corner n above, so four corners give 16
  // entries. Each entry names, for sides 0 to 3, the side the line is joined to, or -1 where none
  // crosses. With no corner above there is no line.
  EXPECT_EQ(data.at("face_joins")[0], json({-1, -1, -1, -1}));
  // Index 5 is binary 0101, corners 0 and 2. Side 0 joins side 3 round corner 0, and side 2 joins
  // side 1 round corner 2.
  EXPECT_EQ(data.at("face_joins")[5], json({3, -1, 1, -1}));
  // Index 3 is corners 0 and 1, so a single line separates them from the other two and runs
  // between sides 1 and 3.
  EXPECT_EQ(data.at("face_joins")[3], json({-1, 3, -1, -1}));

  // Values 0 to 7: a level nearer the maximum counts the samples at it below.
  const std::vector<double> ramp = {0, 1, 2, 3, 4, 5, 6, 7};
  ExplorePage small = f.page;
  // The eight values fill a grid of 2 by 2 by 2, and the levels 1, 4 and 7 each equal a sample, so
  // the side given to equal samples matters.
  small.fields = {{"SURFRHOO", {2, 2, 2, ramp}, 1, 7}};
  small.settings.min_iso = 1;
  small.settings.max_iso = 7;
  small.settings.qtd = 3;
  data = json::parse(element_text(explore_page(small, f.w.window, f.tables), "explore-json"));
  EXPECT_EQ(data.at("fields")[0].at("levels"), json({1.0, 4.0, 7.0}));
  // The values' halfway point is 3.5. Level 1 lies nearer the minimum and counts its sample above;
  // 4 and 7 lie nearer the maximum and count theirs below.
  EXPECT_EQ(data.at("fields")[0].at("samples_above"), json({true, false, false}));
}
