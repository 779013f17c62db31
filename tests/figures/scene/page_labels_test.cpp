#include "figures/scene/page_labels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace nerovix {
namespace {

// Two atoms and a bond point between them, and an image of the first atom
// at the far end of the box; the camera looks along y with z up.
const std::vector<LabelledMarker> markers = {
    {"Mg1", {40, 50, 10}, true}, {"O2", {60, 50, 10}, true}, {"BCP1", {50, 50, 10}, false}, {"Mg1", {100, 50, 10}, true}};
const PageView view{{0, 20, 0}, {1.8, 1.8, 0.9}, {0, 0, 0}, {100, 100, 20}, {65, 50, 60, 65}};

std::vector<std::string> texts(const PageLabels& labels) {
  std::vector<std::string> out;
  for (const auto& a : labels.annotations) out.push_back(a["text"]);
  return out;
}

TEST(PageLabels, TheChoiceNamesWhichMarkersAreLabelledAndEachNameOnce) {
  const struct {
    LabelChoice choice;
    std::vector<std::string> texts;
  } cases[] = {{LabelChoice::overlays, {"Mg1", "O2", "BCP1"}},
               {LabelChoice::all, {"Mg1", "O2", "BCP1"}},
               {LabelChoice::atoms, {"Mg1", "O2"}},
               {LabelChoice::none, {}}};
  for (const auto& c : cases) {
    const PageLabels labels = page_labels(markers, c.choice, view);
    EXPECT_EQ(texts(labels), c.texts) << static_cast<int>(c.choice);
    EXPECT_EQ(labels.dropped, 0u);
  }
}

TEST(PageLabels, ALabelSitsAtItsMarkerShiftedInPixelsOrJoinedByALeader) {
  const PageLabels labels = page_labels(markers, LabelChoice::all, view);
  ASSERT_EQ(labels.annotations.size(), 3u);
  const auto& first = labels.annotations[0];
  EXPECT_EQ(first["x"], 40);
  EXPECT_EQ(first["y"], 50);
  EXPECT_EQ(first["z"], 10);
  // Above its marker (Plotly's shift counts upwards), with no leader.
  EXPECT_EQ(first["showarrow"], false);
  EXPECT_GT(first["yshift"].get<double>(), 0);
  EXPECT_EQ(first["xshift"], 0);
  // Markers 10 grid units apart fall about 66 pixels apart: room for each
  // beside its own marker.
  for (const auto& a : labels.annotations) EXPECT_EQ(a["showarrow"], false) << a["text"];

  // Three markers on one spot: the later ones go further out, with leaders.
  const std::vector<LabelledMarker> stacked = {
      {"Mg1", {50, 50, 10}, true}, {"O2", {50, 20, 10}, true}, {"BCP1", {50, 80, 10}, false}};
  const PageLabels apart = page_labels(stacked, LabelChoice::all, view);
  ASSERT_EQ(apart.annotations.size(), 3u);
  std::set<std::pair<double, double>> offsets;
  for (const auto& a : apart.annotations) {
    const bool leader = a["showarrow"];
    offsets.insert(leader ? std::pair{a["ax"].get<double>(), a["ay"].get<double>()}
                          : std::pair{a["xshift"].get<double>(), -a["yshift"].get<double>()});
  }
  EXPECT_EQ(offsets.size(), 3u) << "no two labels at one place";
}

}  // namespace
}  // namespace nerovix
