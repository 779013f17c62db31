// The chart and scene stages inside the viewing stages, on a small project
// written to disk and read back by the real readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "run/chart_stage.h"
#include "figures/plotly/plotly_script.h"
#include "run/scene_stage.h"
#include "base/failure.h"
#include "base/slice_numbers.h"
#include "run/viewing_stages.h"
#include "support/figure_fixtures.h"
#include "support/page_json.h"
#include "support/temp_dir.h"
#include "support/failure_of.h"

using namespace nerovix;
using nerovix::testing::names_in;
using nerovix::testing::failure_of;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;

namespace {

const std::string source = NEROVIX_SOURCE_DIR;

// Stands in for the browser and keeps the path and title of each opened page, in order. The
// destructor deletes the whole directory around each page, so a page must be opened from a
// directory of its own and never from the project itself. Tests have to read the shown files while
// this object lives.
class RecordingBrowser : public BrowserOpener {
 public:
  void open_page(const std::string& html_file) override {
    pages.push_back(html_file);
    // The title is read from disk at the moment of opening, so the page must be complete by then.
    // A page whose title text is no string throws here.
    titles.push_back(nerovix::testing::figure_json_of_page(read_file(html_file))["layout"]["title"]["text"]);
  }
  ~RecordingBrowser() override {
    // Pages that share a directory do no harm, since remove_all on a path already gone just
    // removes nothing.
    for (const auto& page : pages) std::filesystem::remove_all(std::filesystem::path(page).parent_path());
  }
  std::vector<std::string> pages;
  std::vector<std::string> titles;
};

// A project of 21 slices of a 3 x 2 grid with the plot window outputs and
// a topology output.
void write_project(const TempDir& dir) {
  dir.write("trho/trho.out", read_file(source + "/tests/fixtures/trho.out"));
  dir.write("slice000/pl2d.out", read_file(source + "/tests/fixtures/pl2d_slice000.out"));
  dir.write("slice100/pl2d.out", read_file(source + "/tests/fixtures/pl2d_slice100.out"));
  // Slices in steps of 5 are what a count of 20 reads. A count of 50 would need slices 002, 004
  // and so on, which have no grid here.
  for (long long s = 0; s <= 100; s += 5) {
    // The first of the six samples is the slice number and the other five are alike in every
    // slice, so that one value tells which slice a layer came from.
    dir.write(slice_directory_name(s) + "/SURFRHOO.DAT",
              "DSAA\n3 2\n0 1\n0 1\n0 1\n" + std::to_string(s) + " 1 2 3 4 5\n");
  }
}

// Rewrites the project's grids as `n` x `n` samples rising along x.
void write_square_grids(const TempDir& dir, int n) {
  std::string row;
  // The remainder keeps each sample a single digit, within the range 0 to 9 that the header gives.
  for (int j = 0; j < n; ++j) row += std::to_string(j % 10) + " ";
  // The blank after the last sample becomes the line end. This needs n to be at least 1, as an
  // empty row has no last character.
  row.back() = '\n';
  std::string grid = "DSAA\n" + std::to_string(n) + " " + std::to_string(n) + "\n0 1\n0 1\n0 9\n";
  for (int i = 0; i < n; ++i) grid += row;
  // Replaces the grids in place, so it has to run after write_project, which would otherwise put
  // the 3 x 2 grids back.
  for (long long s = 0; s <= 100; s += 5) dir.write(slice_directory_name(s) + "/SURFRHOO.DAT", grid);
}

// The numbers stay as typed strings, because run_viewing_stages takes the settings unconverted. No
// run name is set, so scene titles start with the project path.
RunSettings viewer_settings(const std::string& project) {
  RunSettings s;
  set_defaults(s);
  s.local = project;
  s.typiso = "SURFRHOO";
  s.numpl = "20";
  s.opac = "0.5";
  s.mindin = "0.01";
  s.maxdin = "0.3";
  s.num = "5";
  return s;
}

}  // namespace

TEST(ViewingStages, ChartsInOrderThenTheScene) {
  TempDir project;
  write_project(project);
  RunSettings settings = viewer_settings(project.path());
  for (auto* chart : {&settings.fig1_plt, &settings.fig2_plt, &settings.fig3_plt, &settings.fig4_plt}) *chart = true;
  settings.atom_plt = true;
  settings.bcp_plt = true;
  RecordingBrowser browser;
  ViewingServices services{browser, source + "/assets", true};
  run_viewing_stages(settings, services);
  // Four charts and the scene, in that order, so the scene is page 4 and chart 2 is page 1.
  ASSERT_EQ(browser.pages.size(), 5u);
  EXPECT_EQ(browser.titles[0], "BCPs evaluation set:");
  EXPECT_EQ(browser.titles[4], project.path() + ", 20 slices, 5 isosurfaces, SURFRHOO, Min=0.01 a.u., Max=0.3 a.u.");
  const auto scene = nerovix::testing::figure_json_of_page(read_file(browser.pages[4]));
  // The layers follow one another in the flat array with 3 x 2 = 6 samples each. Index 6 is
  // therefore the first sample of layer 1, where write_project put the slice number 5.
  EXPECT_EQ(nerovix::testing::typed_array_values(scene["data"][0]["value"])[6], 5.0) << "slice005 is layer 1";
  std::vector<std::string> overlay_names;
  // Trace 0 is the isosurface, so the overlays start at 1.
  for (std::size_t i = 1; i < scene["data"].size(); ++i) overlay_names.push_back(scene["data"][i]["name"]);
  // The oxygen 4 of the slab stands at z = 2.106 Å, above the window's 2 Å
  // plus the 0.1 Å margin.
  EXPECT_EQ(overlay_names, (std::vector<std::string>{"Mg1", "O2", "BCP1", "BCP2", "BCP3"}));
  const auto chart2 = nerovix::testing::figure_json_of_page(read_file(browser.pages[1]));
  EXPECT_EQ(chart2["data"][0]["name"], "MG-O");
  EXPECT_EQ(names_in(project.path()), (std::vector<std::string>{"slice000", "slice005", "slice010", "slice015",
                                                                "slice020", "slice025", "slice030", "slice035",
                                                                "slice040", "slice045", "slice050", "slice055",
                                                                "slice060", "slice065", "slice070", "slice075",
                                                                "slice080", "slice085", "slice090", "slice095",
                                                                "slice100", "trho"}))
      << "without html_sav nothing is written into the project";
}

TEST(ViewingStages, OnlyTheAskedChartsPictureIsRead) {
  TempDir project, assets;
  write_project(project);
  // Chart 3 uses this picture, and it is the only one in the directory. Reading the picture of a
  // chart that was not asked for would fail the run.
  assets.write("BCPs_Evaluation2.png", read_file(source + "/assets/BCPs_Evaluation2.png"));
  RunSettings settings = viewer_settings(project.path());
  settings.fig3_plt = true;
  RecordingBrowser browser;
  ViewingServices services{browser, assets.path(), true};
  run_viewing_stages(settings, services);
  ASSERT_EQ(browser.pages.size(), 2u);
  EXPECT_EQ(std::filesystem::path(browser.pages[0]).filename(), "chart3.html");
  EXPECT_EQ(std::filesystem::path(browser.pages[1]).filename(), "scene.html");
}

TEST(ViewingStages, AMissingPictureStopsBeforeItsChartAndTheScene) {
  TempDir project, assets;
  write_project(project);
  RunSettings settings = viewer_settings(project.path());
  settings.fig1_plt = true;
  settings.fig2_plt = true;
  RecordingBrowser browser;
  // The asset directory is empty. Chart 1 needs no picture and opens, then chart 2 looks for its
  // own and fails. Pictures are thus read as each chart comes up, not all of them before the
  // first.
  ViewingServices services{browser, assets.path(), true};
  const std::string message = failure_of([&] { run_viewing_stages(settings, services); });
  EXPECT_NE(message.find(assets.path() + "/BCPs_Evaluation1.png"), std::string::npos) << message;
  ASSERT_EQ(browser.pages.size(), 1u) << "chart 1, shown before, stays; nothing follows";
  EXPECT_EQ(browser.titles[0], "BCPs evaluation set:");
}

// The windows store any count typed; the scene refuses one above the limit,
// naming it, and shows nothing.
TEST(ViewingStages, ASurfaceCountAboveTheLimitFailsTheScene) {
  TempDir project;
  write_project(project);
  RunSettings settings = viewer_settings(project.path());
  settings.num = "10000";
  settings.html_sav = true;
  RecordingBrowser browser;
  ViewingServices services{browser, source + "/assets", true};
  // The count is typed into `num`, but the message names `qtd`, the converted setting that the
  // scene reads.
  const std::string message = failure_of([&] { run_viewing_stages(settings, services); });
  EXPECT_EQ(message, "isosurface scene: `qtd` is 10000, above the limit of 256 isosurfaces");
  EXPECT_TRUE(browser.pages.empty());
  // Saving was asked for, so the missing file shows that the limit is checked before the page is
  // written.
  EXPECT_FALSE(std::filesystem::exists(project.path() + "/ MgO_SURFRHOO.html"));
}

TEST(ViewingStages, SavedPageGoesBesideTheScriptAndIsReplacedNextTime) {
  TempDir project;
  write_project(project);
  RunSettings settings = viewer_settings(project.path());
  settings.html_sav = true;
  RecordingBrowser browser;
  // The same services serve both runs below; only the settings are made anew.
  ViewingServices services{browser, source + "/assets", false};
  run_viewing_stages(settings, services);
  EXPECT_TRUE(browser.pages.empty()) << "show off opens nothing";
  // The run title keeps its blanks, and they reach the file name.
  const std::string page = project.path() + "/ MgO_SURFRHOO.html";
  const auto saved = nerovix::testing::figure_json_of_page(read_file(page));
  EXPECT_EQ(saved["data"][0]["type"], "isosurface");
  EXPECT_EQ(read_file(project.path() + "/plotly.min.js"), plotly_min_js());

  // A marker in place of the script tells whether the second run writes it again. The page is
  // replaced, while a script already there is left alone.
  project.write("plotly.min.js", "kept");
  settings = viewer_settings(project.path());
  settings.html_sav = true;
  // The run name changes the title inside the page but not the file name, which still comes from
  // the run title of the topology output. That is why the second run lands on the same page.
  settings.proj_name = "second run";
  run_viewing_stages(settings, services);
  // The twelve characters are the run name and the comma and blank that part it from the slice
  // count.
  EXPECT_EQ(nerovix::testing::figure_json_of_page(read_file(page))["layout"]["title"]["text"].get<std::string>().substr(0, 12),
            "second run, ");
  EXPECT_EQ(read_file(project.path() + "/plotly.min.js"), "kept");
}

TEST(ViewingStages, TheSavedAndTheShownSceneAreOnePage) {
  TempDir project;
  write_project(project);
  RunSettings settings = viewer_settings(project.path());
  settings.html_sav = true;
  RecordingBrowser browser;
  ViewingServices services{browser, source + "/assets", true};
  run_viewing_stages(settings, services);
  ASSERT_EQ(browser.pages.size(), 1u);
  const std::string saved = read_file(project.path() + "/ MgO_SURFRHOO.html");
  // The shown page is a copy in another directory, equal byte for byte to the saved one, and each
  // of the two directories gets its own script.
  EXPECT_EQ(read_file(browser.pages[0]), saved);
  EXPECT_EQ(nerovix::testing::figure_json_of_page(saved)["data"][0]["type"], "isosurface");
  EXPECT_EQ(read_file(std::filesystem::path(browser.pages[0]).parent_path() / "plotly.min.js"), plotly_min_js());
  EXPECT_EQ(read_file(project.path() + "/plotly.min.js"), plotly_min_js());
}

// The report replaces an earlier one only when asked for.
TEST(ViewingStages, TheReportIsWrittenOnlyWhenAsked) {
  TempDir project;
  write_project(project);
  const std::string report = project.write("final_report.xlsx", "from an earlier run");
  RecordingBrowser browser;
  // The order matters: the run without a report comes first, while the old text is still there.
  // After the other run the file would be an archive and the check for false could not hold.
  for (const bool asked : {false, true}) {
    RunSettings settings = viewer_settings(project.path());
    settings.report_prt = asked;
    ViewingServices services{.browser = browser, .assets_directory = source + "/assets", .show = false};
    run_viewing_stages(settings, services);
    // An xlsx file is a zip archive and so begins with PK, which the earlier text does not.
    EXPECT_EQ(read_file(report).rfind("PK", 0) == 0, asked) << "a zip archive once asked for";
  }
}

TEST(ScenePage, TheRunNameMustNameAFileInTheProjectDirectory) {
  Setting<std::string> name{"name"};
  // The setting has no value yet, and the failure names it by the name it was constructed with.
  EXPECT_NE(failure_of([&] { saved_page_file("/p", name, "SURFRHOO"); }).find("`name`"), std::string::npos);
  name = "MgO bulk";
  EXPECT_EQ(saved_page_file("/p", name, "SURFLAPP"), "/p/MgO bulk_SURFLAPP.html");
  // A slash would lead into another directory, and a NUL would end the path early in a system
  // call. The length 5 keeps the NUL inside the string; without it the literal would stop at MgO,
  // a valid name.
  for (const std::string& bad : {std::string("../MgO"), std::string("a/b"), std::string("MgO\0x", 5)}) {
    name = bad;
    EXPECT_NE(failure_of([&] { saved_page_file("/p", name, "SURFRHOO"); }).find("run name"), std::string::npos) << bad;
  }
}

// A page that cannot be written (a directory stands at its name) fails the
// run before any figure is shown.
TEST(ScenePage, AnUnwritablePageFailsAndShowsNoScene) {
  TempDir project;
  write_project(project);
  // A directory cannot be opened for writing as a file, so this makes the write fail whatever the
  // permissions are.
  std::filesystem::create_directory(project.path() + "/ MgO_SURFRHOO.html");
  RecordingBrowser browser;
  RunSettings settings = viewer_settings(project.path());
  settings.html_sav = true;
  ViewingServices services{.browser = browser, .assets_directory = source + "/assets"};
  const std::string message = failure_of([&] { run_viewing_stages(settings, services); });
  EXPECT_NE(message.find(project.path() + "/ MgO_SURFRHOO.html"), std::string::npos) << message;
  EXPECT_TRUE(browser.pages.empty());
}

TEST(ScenePage, OverlaysOfTheTopologyAreSavedWithTheScene) {
  TempDir project;
  write_project(project);
  RecordingBrowser browser;
  RunSettings settings = viewer_settings(project.path());
  settings.html_sav = true;
  // Atoms are not asked for, so the first trace after the isosurface has to be a bond critical
  // point.
  settings.bcp_plt = true;
  ViewingServices services{.browser = browser, .assets_directory = source + "/assets", .show = false};
  run_viewing_stages(settings, services);
  const auto saved = nerovix::testing::figure_json_of_page(read_file(project.path() + "/ MgO_SURFRHOO.html"));
  ASSERT_GE(saved["data"].size(), 2u);
  EXPECT_EQ(saved["data"][0]["type"], "isosurface");
  // A trace without a name gives an empty string here, so the test fails at the check below and
  // does not throw.
  const std::string name = saved["data"][1].value("name", "");
  EXPECT_EQ(name.rfind("BCP", 0), 0u) << name;
}

TEST(ScenePage, MeshesAskedForGiveMeshTracesInThePage) {
  TempDir project;
  write_project(project);
  RunSettings settings = viewer_settings(project.path());
  settings.html_sav = true;
  settings.atom_plt = true;
  RecordingBrowser browser;
  std::ostringstream advice;
  // With meshes on, each of the five levels is a trace of its own, where the default is a single
  // isosurface trace.
  ViewingServices services{.browser = browser, .assets_directory = source + "/assets", .show = false, .meshes = true, .advice = &advice};
  run_viewing_stages(settings, services);
  const auto saved = nerovix::testing::figure_json_of_page(read_file(project.path() + "/ MgO_SURFRHOO.html"));
  std::vector<std::string> types;
  for (const auto& trace : saved["data"]) types.push_back(trace["type"]);
  EXPECT_EQ(types, (std::vector<std::string>{"mesh3d", "mesh3d", "mesh3d", "mesh3d", "mesh3d", "mesh3d", "scatter3d",
                                             "scatter3d"}))
      << "five levels, the caps, then the two atoms";
  // The colour axis belongs to the layout because the levels are separate traces that have to
  // share one colour scale.
  EXPECT_TRUE(saved["layout"].contains("coloraxis"));
  EXPECT_EQ(advice.str().find("may take long"), std::string::npos);
}

// Above a million samples the browser's own cutting takes long: one line says
// so, unless the meshes are cut here or no page is written or shown.
TEST(ScenePage, BigVolumesWithoutMeshesGetOneLineOfAdvice) {
  TempDir project;
  write_project(project);
  // A side of 218 would give 998004 samples, still below a million.
  write_square_grids(project, 220);  // 21 x 220 x 220 = 1016400 samples
  struct Case {
    const char* name;
    bool meshes, save, show;
    bool advised;
  };
  // Advice needs a page that is saved or shown and no meshes. The third case both saves and shows,
  // so only the meshes can keep it silent; the last has neither a page nor meshes.
  const Case cases[] = {{"saved", false, true, false, true},
                        {"shown", false, false, true, true},
                        {"meshes", true, true, true, false},
                        {"neither saved nor shown", false, false, false, false}};
  for (const Case& c : cases) {
    RunSettings settings = viewer_settings(project.path());
    settings.html_sav = c.save;
    RecordingBrowser browser;
    // A new stream for each case keeps the advice of one out of the next.
    std::ostringstream advice;
    ViewingServices services{.browser = browser, .assets_directory = source + "/assets", .show = c.show, .meshes = c.meshes, .advice = &advice};
    run_viewing_stages(settings, services);
    if (c.advised) {
      // The whole stream is compared, so advice given twice in one run would fail as well.
      EXPECT_EQ(advice.str(),
                "nerovix-viewer: the volume holds 1016400 samples, so the browser may take long to draw its "
                "isosurfaces; --meshes draws them in seconds\n")
          << c.name;
    } else {
      EXPECT_EQ(advice.str(), "") << c.name;
    }
  }
}

TEST(ScenePage, SmallVolumesGetNoAdvice) {
  TempDir project;
  write_project(project);
  RunSettings settings = viewer_settings(project.path());
  RecordingBrowser browser;
  std::ostringstream advice;
  ViewingServices services{.browser = browser, .assets_directory = source + "/assets", .show = true, .advice = &advice};
  // The volume holds 21 x 3 x 2 = 126 samples, far below the million.
  run_viewing_stages(settings, services);
  EXPECT_EQ(advice.str(), "");
  // The page was opened without meshes, so the silence is due to the size alone.
  ASSERT_EQ(browser.pages.size(), 1u);
}

// These fields are the converted ones, filled in by hand, so neither a project nor a conversion is
// needed. The path serves as the title only while no run name is set.
TEST(SceneSettings, TitleFallsBackToThePathAndUnsetValuesFail) {
  RunSettings r;
  set_defaults(r);
  r.path = "/data/MgO";
  r.surf = "SURFLAPP";
  r.n_planos = 20;
  r.qtd = 3;
  r.opac_value = 0.4;
  r.min_iso = -1.0;
  r.max_iso = 1.0;
  EXPECT_EQ(scene_settings_of(r).title_name, "/data/MgO");
  r.proj_name = "slab";
  EXPECT_EQ(scene_settings_of(r).title_name, "slab");
  RunSettings unset;
  set_defaults(unset);
  // With the path given, the title has its fallback, and the failure is about the unset surface,
  // which it must name.
  unset.path = "/data";
  try {
    scene_settings_of(unset);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    // Only a Failure is caught; an exception of another type would leave the test body and fail
    // the test.
    EXPECT_NE(std::string(failure.what()).find("surf"), std::string::npos) << failure.what();
  }
}

