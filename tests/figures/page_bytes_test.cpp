// The pages written for small projects, byte for byte against pages kept in
// tests/fixtures/pages. Those pages are this writer's own output, checked by
// eye and in the browser tests when they were kept: this test is a change
// detector, not a proof that a page is right. Any change to the page writer
// that moves a byte shows here; a page that differs is written to
// build/tests/pages-that-differ. When the change is meant, look at the new
// pages (and run the browser tests), then regenerate the kept ones with
//   cp build/tests/pages-that-differ/*.html tests/fixtures/pages/
// and say in the commit why they changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "figures/charts/bcp_charts.h"
#include "figures/charts/chart_texts.h"
#include "figures/plotly/html_page.h"
#include "figures/scene/isosurface_scene.h"
#include "support/figure_fixtures.h"
#include "support/temp_dir.h"

using namespace nerovix;
namespace fixtures = nerovix::testing;
using fixtures::read_file;

namespace {

struct SceneCase {
  std::string fixture;
  long long nptx, npty;
  bool dark;
  OverlaySwitches overlays;
};

// The fixture window sampled every 0.5 Å and 4 slice steps: 21 x 17 x 5.
fixtures::FixtureWindow coarse_window() {
  fixtures::FixtureWindow w;
  w.x_inc = 0.5;
  w.y_inc = 0.5;
  w.n_planos = 4;
  return w;
}

SceneSettings scene_settings(const fixtures::FixtureWindow& w, const SceneCase& c) {
  SceneSettings s;
  s.title_name = "/data/fixture <&> \"page\"";
  s.surf = "SURFRHOO";
  s.n_planos = w.n_planos;
  s.qtd = 3;
  s.opac = 0.6;
  s.min_iso = 0.3;
  s.max_iso = 0.9;
  s.bcg_color = c.dark;
  s.overlays = c.overlays;
  return s;
}

void expect_page_is_fixture(const std::string& page, const std::string& fixture) {
  const std::string kept = NEROVIX_SOURCE_DIR "/tests/fixtures/pages/" + fixture;
  const std::string expected = std::filesystem::exists(kept) ? read_file(kept) : std::string();
  if (page == expected) return;
  const std::string actual_dir = NEROVIX_BINARY_DIR "/tests/pages-that-differ";
  std::filesystem::create_directories(actual_dir);
  std::ofstream(actual_dir + "/" + fixture, std::ios::binary) << page;
  std::size_t first = 0;
  while (first < page.size() && first < expected.size() && page[first] == expected[first]) ++first;
  ADD_FAILURE() << fixture << ": " << page.size() << " bytes against " << expected.size()
                << ", first difference at byte " << first << "; the page is in " << actual_dir;
}

// Written as the program writes it: into a file, read back. The page text
// for small pages is the same.
std::string written_page(const PlotlyFigure& figure, std::string_view title) {
  const fixtures::TempDir dir;
  const std::string file = dir.path() + "/page.html";
  write_html_page({file}, figure, title);
  const std::string page = read_file(file);
  EXPECT_EQ(html_page(figure, title), page);
  return page;
}

}  // namespace

TEST(PageBytes, ScenePagesAreTheKeptPages) {
  const SceneCase cases[] = {
      // Every overlay, light back planes, u1 positions.
      {"scene_overlays.html", 21, 17, false, {true, true, true, true, true}},
      // Rows longer than 256 samples take u2 positions; no overlays, dark.
      {"scene_wide_dark.html", 300, 2, true, {}},
  };
  for (const SceneCase& c : cases) {
    const fixtures::FixtureWindow w = coarse_window();
    const SceneSettings s = scene_settings(w, c);
    const std::vector<double> values = fixtures::shell_volume(c.nptx, c.npty, w.n_planos + 1);
    const PlotlyFigure scene =
        isosurface_scene({c.nptx, c.npty, w.n_planos + 1, values}, s, w.window, fixtures::fixture_tables(w));
    expect_page_is_fixture(written_page(scene, scene_title(s)), c.fixture);
  }
}

TEST(PageBytes, ChartPagesAreTheKeptPages) {
  const Table properties = fixtures::fixture_tables(fixtures::FixtureWindow{}).properties;
  expect_page_is_fixture(written_page(evaluation_set_chart(properties), chart_texts::evaluation_set_title),
                         "chart_evaluation_set.html");
  // A picture travels as a data URL: a long text that is not plain base64.
  const GroupedChartKind& kind = grouped_chart_kind(2);
  const PngPicture picture = read_png_picture(std::string(NEROVIX_SOURCE_DIR "/assets/") + kind.picture_file);
  expect_page_is_fixture(written_page(grouped_chart(properties, kind, picture), kind.title), "chart_grouped.html");
}
