/*
 * Builds the charts whose switches are on and hands each to the display before the next is built.
 * The first has a builder of its own; the other three share one, told apart by their chart kind,
 * and need a picture read from the assets directory first.
 */
#include "run/chart_stage.h"

#include "figures/charts/bcp_charts.h"
#include "figures/charts/chart_texts.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "bond critical point charts";

// A chart title as a browser tab shows it: without the figure markup.
std::string page_title_of(std::string_view title) {
  std::string plain(title);
  // The tag's 12 characters become one sign that holds no tag itself, so the search ends.
  for (std::size_t at; (at = plain.find("<sup>2</sup>")) != std::string::npos;) plain.replace(at, 12, "\u00b2");
  return plain;
}

}  // namespace

void show_bcp_charts(const RunSettings& settings, const Table& properties, const std::string& assets_directory,
                     FigureDisplay& display) {
  if (settings.fig1_plt.get(stage)) {
    display.show_figure("chart1", evaluation_set_chart(properties), chart_texts::evaluation_set_title);
  }
  // Indexed by chart - 2, so the order must follow the chart numbers.
  const Setting<bool>* switches[] = {&settings.fig2_plt, &settings.fig3_plt, &settings.fig4_plt};
  for (int chart = 2; chart <= 4; ++chart) {
    if (!switches[chart - 2]->get(stage)) continue;
    const GroupedChartKind& kind = grouped_chart_kind(chart);
    const PngPicture picture = read_png_picture(assets_directory + "/" + kind.picture_file);
    display.show_figure("chart" + std::to_string(chart), grouped_chart(properties, kind, picture),
                        page_title_of(kind.title));
  }
}

}  // namespace nerovix
