// The explore page's "Copy command": the words the page keeps as they are,
// from the run's own options, around those it writes from its state.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/page_json.h"
#include "support/temp_dir.h"
#include "volume_project.h"

using namespace nerovix;
using namespace nerovix::testing;

namespace {

std::string page_in(const std::string& directory) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().extension() == ".html") return read_file(entry.path().string());
  }
  ADD_FAILURE() << "no page in " << directory;
  return "";
}

// With --nci the page writes its one level as --nci-s, and the run's field
// and levels go with the options it keeps: every field the page shows.
TEST(ExploreCommand, WithNciTheRunKeepsEveryFieldOfThePage) {
  TempDir project;
  volume_project::write_gaussian_project(project, {"SURFRHOO", "SURFLAPP"});
  RunSettings settings = volume_project::viewer_settings(project.path(), "20");
  settings.html_sav = true;
  volume_project::NoBrowser browser;
  ViewingServices services{browser, NEROVIX_SOURCE_DIR "/assets", false};
  services.explore = true;
  services.explore_request.more_fields = {"SURFLAPP"};
  services.colouring.nci = true;
  run_viewing_stages(settings, services);

  const nlohmann::json data = explore_json_of_page(page_in(project.path()));
  ASSERT_EQ(data["fields"].size(), 2u);
  const std::vector<std::string> start = data["command"]["start"];
  const auto field = std::find(start.begin(), start.end(), "--field");
  ASSERT_NE(field, start.end()) << data["command"]["start"].dump();
  ASSERT_NE(field + 1, start.end());
  EXPECT_EQ(*(field + 1), "SURFRHOO,SURFLAPP");
  EXPECT_EQ(data["colouring"]["level_option"], "--nci-s");
}

}  // namespace
