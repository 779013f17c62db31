/*
 * Checks the Plotly figures built from a table of bond critical points by reading the JSON of
 * their traces and layout. evaluation_set_chart puts every point into three fixed panels, while
 * grouped_chart splits the rows by pair kind and adds box strips and a key picture for the chart
 * number chosen through grouped_chart_kind. Expected titles come from chart_texts, whose own
 * strings are pinned byte for byte by the first test, so the later tests can compare against the
 * constants. Tables are either the shared fixture or one filled by hand.
 */
#include "figures/charts/bcp_charts.h"

#include <gtest/gtest.h>

#include "figures/charts/chart_texts.h"
#include "support/figure_fixtures.h"

using namespace nerovix;
using nlohmann::json;

namespace {

// Ends in a slash so that a picture's file name can be appended directly; the build has to define
// NEROVIX_SOURCE_DIR.
const std::string assets = std::string(NEROVIX_SOURCE_DIR) + "/assets/";

Table fixture_properties() { return nerovix::testing::fixture_tables(nerovix::testing::FixtureWindow{}).properties; }

}  // namespace

// The two Greek letters are spelled as UTF-8 bytes, four each, so the comparison does not depend
// on how this source file is encoded or on an ordinary Greek letter that looks alike.
TEST(ChartTexts, UseTheMathematicalItalicLettersAndKeepTheirBlanks) {
  const std::string nabla = "\xF0\x9D\x9B\xBB";  // U+1D6FB
  const std::string rho = "\xF0\x9D\x9C\x8C";    // U+1D70C
  EXPECT_EQ(chart_texts::ratio_against_laplacian, "|V|/G (a.u.) x " + nabla + "<sup>2</sup>" + rho + " (a.u.)");
  EXPECT_EQ(chart_texts::ratio_against_h_over_rho, "|V|/G (a.u.) x H/" + rho + " (a.u.)");
  EXPECT_EQ(chart_texts::laplacian_against_h_over_rho, nabla + "<sup>2</sup>" + rho + " (a.u.) x H/" + rho + " (a.u.)");
  // The runs of blanks are written as counts because they space the two regime names along the
  // axis; an editor that collapsed them in a literal would go unnoticed.
  EXPECT_EQ(chart_texts::ratio_axis,
            "|V|/G (a.u.)<br><<Closed Shell" + std::string(2, ' ') + "Transit Region" + std::string(28, ' ') +
                "Shared Shell>>");
  EXPECT_EQ(chart_texts::laplacian_axis,
            nabla + "<sup>2</sup>" + rho + " (a.u.)<br><<Shared Shell" + std::string(35, ' ') + "Closed Shell>>");
  EXPECT_EQ(chart_texts::h_over_rho_axis,
            "H/" + rho + " (a.u.)<br><<Covalent Degree" + std::string(30, ' ') + "Softness Degree>>");
}

// Expects one trace per pairing, each holding the same three points in table order. The
// coordinates are compared exactly, so the values must reach the JSON without rounding or
// rescaling.
TEST(EvaluationSetChart, ThreePanelsOfTheThreePairings) {
  const PlotlyFigure chart = evaluation_set_chart(fixture_properties());
  ASSERT_EQ(chart.data.size(), 3u);
  const struct {
    std::string_view title;
    std::vector<double> x, y;
    const char* xaxis;
    const char* yaxis;
  } panels[] = {
      {chart_texts::ratio_against_laplacian, {2.6, 2.9, 2.85}, {-0.8, -1.1, -1.05}, "x", "y"},
      {chart_texts::ratio_against_h_over_rho, {2.6, 2.9, 2.85}, {-1.2, -1.6, -1.55}, "x2", "y2"},
      {chart_texts::laplacian_against_h_over_rho, {-0.8, -1.1, -1.05}, {-1.2, -1.6, -1.55}, "x3", "y3"},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const json& trace = chart.data[i];
    EXPECT_EQ(trace["type"], "scatter");
    EXPECT_EQ(trace["mode"], "markers");
    EXPECT_EQ(trace["name"], panels[i].title);
    EXPECT_EQ(trace["x"], json(panels[i].x));
    EXPECT_EQ(trace["y"], json(panels[i].y));
    EXPECT_EQ(trace["xaxis"], panels[i].xaxis);
    EXPECT_EQ(trace["yaxis"], panels[i].yaxis);
    // Three plain strings in braces make a JSON array, whereas the key and value pairs of the
    // marker below make an object.
    EXPECT_EQ(trace["hovertext"], (json{"C12/C13", "C12/H14", "C13/H15"}));
    EXPECT_EQ(trace["marker"], (json{{"size", 10}, {"line", {{"width", 1}, {"color", "DarkSlateGrey"}}}}));
    EXPECT_EQ(chart.layout["annotations"][i]["text"], panels[i].title);
  }
  const json& layout = chart.layout;
  EXPECT_EQ(layout["width"], 1800);
  EXPECT_EQ(layout["height"], 600);
  EXPECT_EQ(layout["title"]["text"], "BCPs evaluation set:");

  // The inner {-3, 3} becomes an array, as its first element is not a string. Only these keys are
  // compared, so an axis may carry further settings.
  const json zero_line = {{"range", {-3, 3}}, {"zeroline", true}, {"zerolinewidth", 2}, {"zerolinecolor", "DarkSlateGrey"}};
  for (const char* ratio : {"xaxis", "xaxis2"}) {
    EXPECT_EQ(layout[ratio]["title"]["text"], chart_texts::ratio_axis);
    EXPECT_EQ(layout[ratio]["tickvals"], (json{1, 2}));
    EXPECT_FALSE(layout[ratio].contains("range")) << "the ratio axes adapt to the data";
  }
  const std::pair<const char*, std::string_view> fixed[] = {{"xaxis3", chart_texts::laplacian_axis},
                                                            {"yaxis", chart_texts::laplacian_axis},
                                                            {"yaxis2", chart_texts::h_over_rho_axis},
                                                            {"yaxis3", chart_texts::h_over_rho_axis}};
  for (const auto& [axis, title] : fixed) {
    EXPECT_EQ(layout[axis]["title"]["text"], title) << axis;
    for (const auto& [key, value] : zero_line.items()) EXPECT_EQ(layout[axis][key], value) << axis << " " << key;
  }
  // Three side-by-side panels that do not overlap, left to right.
  double right_edge = -1;
  // Starting right_edge at -1 lets the first panel begin at 0 and still pass the strict
  // comparison; from then on each panel must leave a gap after the one before.
  for (const char* axis : {"xaxis", "xaxis2", "xaxis3"}) {
    const double begin = layout[axis]["domain"][0];
    const double end = layout[axis]["domain"][1];
    EXPECT_GT(begin, right_edge);
    EXPECT_LT(begin, end);
    right_edge = end;
  }
  EXPECT_DOUBLE_EQ(right_edge, 1.0);
}

// The pair kinds alternate, so grouping has to collect rows that are not neighbours: rows 0 and 2
// form Mg-O, rows 1 and 3 form O-O. Mg-O comes first because row 0 has it.
TEST(GroupedChart, GroupsByPairKindInOrderOfFirstAppearance) {
  Table properties({4, 5, 6, 7});
  properties.add_column("ELEM1", TextColumn{"Mg1", "O2", "Mg1", "O2"});
  properties.add_column("ELEM2", TextColumn{"O2", "O3", "O4", "O5"});
  properties.add_column("BCP_ELEM", TextColumn{"Mg-O", "O-O", "Mg-O", "O-O"});
  properties.add_column("LAP", NumberColumn{0.2, 0.05, 0.21, 0.04});
  properties.add_column("ADIM_RATIO", NumberColumn{0.8, 0.9, 0.81, 0.91});
  properties.add_column("BOND_DEGREE", NumberColumn{0.1, 0.2, 0.11, 0.21});
  properties.add_column("RHO", NumberColumn{0.03, 0.01, 0.03, 0.01});
  const PngPicture picture{3, 2, "data:image/png;base64,AAAA"};
  const PlotlyFigure chart = grouped_chart(properties, grouped_chart_kind(4), picture);

  // Per group: its points, the box of its x values above, of its y values to the right.
  ASSERT_EQ(chart.data.size(), 6u);
  const json& first = chart.data[0];
  EXPECT_EQ(first["type"], "scatter");
  EXPECT_EQ(first["name"], "Mg-O");
  EXPECT_EQ(first["x"], (json{0.8, 0.81}));  // ADIM_RATIO
  EXPECT_EQ(first["y"], (json{0.2, 0.21}));  // LAP
  // The row labels given to the table, 4 and 6, and not the row positions 0 and 2.
  EXPECT_EQ(first["customdata"], (json{4, 6}));
  EXPECT_EQ(first["hovertemplate"],
            "BCP_ELEM=%{fullData.name}<br>ADIM_RATIO=%{x}<br>LAP=%{y}<br>label=%{customdata}<extra></extra>");
  // With three traces per group, the second group's points are at index 3.
  EXPECT_EQ(chart.data[3]["name"], "O-O");
  EXPECT_EQ(chart.data[3]["x"], (json{0.9, 0.91}));

  const json& x_box = chart.data[1];
  EXPECT_EQ(x_box["type"], "box");
  EXPECT_EQ(x_box["x"], (json{0.8, 0.81}));
  EXPECT_EQ(x_box["xaxis"], "x2");
  // The points already stand for the group in the legend; a box shown there too would repeat its
  // name.
  EXPECT_EQ(x_box["showlegend"], false);
  const json& y_box = chart.data[2];
  EXPECT_EQ(y_box["y"], (json{0.2, 0.21}));
  EXPECT_EQ(y_box["xaxis"], "x3");

  for (std::size_t i = 0; i < chart.data.size(); ++i) {
    const json& marker = chart.data[i]["marker"];
    EXPECT_EQ(marker["size"], 14);
    EXPECT_EQ(marker["line"], (json{{"width", 2}, {"color", "DarkSlateGrey"}}));
    // Indices 0 to 2 belong to the first group and 3 to 5 to the second. The shared legendgroup
    // ties a group's boxes to its points when the legend is clicked.
    EXPECT_EQ(marker["color"], i < 3 ? "#1f77b4" : "#ff7f0e") << "a group's traces share one colour";
    EXPECT_EQ(chart.data[i]["legendgroup"], i < 3 ? "Mg-O" : "O-O");
  }

  const json& layout = chart.layout;
  EXPECT_EQ(layout["title"]["text"], chart_texts::ratio_against_laplacian);
  EXPECT_EQ(layout["xaxis"]["title"]["text"], "ADIM_RATIO");
  EXPECT_EQ(layout["yaxis"]["title"]["text"], "LAP");
  EXPECT_EQ(layout["legend"]["title"]["text"], "BCP_ELEM");
  // The strips sit above and to the right of the main plot, sharing its axes.
  EXPECT_EQ(layout["xaxis2"]["matches"], "x");
  EXPECT_EQ(layout["yaxis3"]["matches"], "y");
  // Domains are fractions of the plotting area, so the upper strip must start above the main
  // plot's top edge and the right strip beyond its right edge.
  EXPECT_GT(layout["yaxis2"]["domain"][0].get<double>(), layout["yaxis"]["domain"][1].get<double>());
  EXPECT_GT(layout["xaxis3"]["domain"][0].get<double>(), layout["xaxis"]["domain"][1].get<double>());
  // The key picture: the one given, placed on the page (not on the data
  // axes) in the free upper right corner, drawn over the plot. The browser
  // tests check where it lands in pixels.
  ASSERT_EQ(layout["images"].size(), 1u);
  const json& image = layout["images"][0];
  EXPECT_EQ(image["source"], "data:image/png;base64,AAAA");
  EXPECT_EQ(image["xref"], "paper");
  EXPECT_EQ(image["yref"], "paper");
  EXPECT_EQ(image["layer"], "above");
  EXPECT_EQ(image["xanchor"], "left");
  EXPECT_EQ(image["yanchor"], "top");
  // With paper references the sizes are fractions of the plotting area, and the anchors make x the
  // picture's left edge and y its top edge.
  for (const char* size : {"sizex", "sizey"}) {
    EXPECT_GT(image[size].get<double>(), 0.1) << size;
    EXPECT_LE(image[size].get<double>(), 0.5) << size << ": a corner, not the plot";
  }
  EXPECT_GT(image["x"].get<double>(), 0.5) << "on the right";
  EXPECT_LT(image["x"].get<double>(), 1.0);
  EXPECT_GE(image["y"].get<double>(), 1.0) << "from the top edge of the plotting area";
}

// Ties chart numbers 2 to 4 to their columns, title and picture file together, so a swap in any
// one of them is caught. The pictures are read from the real assets, which also requires the files
// to exist.
TEST(GroupedChart, EachChartPairsItsColumnsWithItsPicture) {
  const struct {
    int chart;
    const char* x;
    const char* y;
    std::string_view title;
    const char* picture;
  } cases[] = {
      {2, "LAP", "BOND_DEGREE", chart_texts::laplacian_against_h_over_rho, "BCPs_Evaluation1.png"},
      {3, "ADIM_RATIO", "BOND_DEGREE", chart_texts::ratio_against_h_over_rho, "BCPs_Evaluation2.png"},
      {4, "ADIM_RATIO", "LAP", chart_texts::ratio_against_laplacian, "BCPs_Evaluation3.png"},
  };
  const Table properties = fixture_properties();
  for (const auto& c : cases) {
    const GroupedChartKind& kind = grouped_chart_kind(c.chart);
    EXPECT_STREQ(kind.picture_file, c.picture);
    const PlotlyFigure chart = grouped_chart(properties, kind, read_png_picture(assets + c.picture));
    EXPECT_EQ(chart.layout["title"]["text"], c.title);
    // The fixture's first row is a group of its own, and the other two rows form the second group.
    // Going through a NumberColumn makes the single value a JSON array, as a trace holds it, and
    // not a bare number.
    EXPECT_EQ(chart.data[0]["x"], json(NumberColumn{properties.numbers(c.x)[0]}));
    EXPECT_EQ(chart.data[0]["y"], json(NumberColumn{properties.numbers(c.y)[0]}));
    EXPECT_EQ(chart.data[3]["x"], (json{properties.numbers(c.x)[1], properties.numbers(c.x)[2]}));
  }
}

// The table has no rows and no columns, so neither chart may insist on finding a column. The
// evaluation set keeps its three panels with empty traces, while the grouped chart has no groups
// and therefore no traces; the default picture is enough for it.
TEST(Charts, NoBondCriticalPointsGiveChartsWithoutPoints) {
  const Table empty;
  const PlotlyFigure chart1 = evaluation_set_chart(empty);
  ASSERT_EQ(chart1.data.size(), 3u);
  EXPECT_TRUE(chart1.data[0]["x"].empty());
  EXPECT_TRUE(grouped_chart(empty, grouped_chart_kind(2), {}).data.empty());
}
