/*
 * Builds Plotly figures from a table of properties: one with three scatter panels side by side,
 * and one of a single pair of columns with points coloured by group and box strips along both
 * margins. Columns are read from the table and turned into traces, and the layout is completed
 * afterwards. Traces and layout meet only through axis names, so a trace's x2 has to match the
 * layout's xaxis2. A table without rows gives figures without points rather than a failure over
 * absent columns.
 */
#include "figures/charts/bcp_charts.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "figures/charts/chart_texts.h"

namespace nerovix {

using nlohmann::json;

namespace {

// A table without rows may also have no columns: it gives no points.
NumberColumn numbers_or_none(const Table& table, std::string_view name) {
  return table.row_count() == 0 ? NumberColumn{} : table.numbers(name);
}

TextColumn texts_or_none(const Table& table, std::string_view name) {
  return table.row_count() == 0 ? TextColumn{} : table.texts(name);
}

// Plotly takes NaN as null, an empty value that is not drawn; nlohmann
// writes non-finite doubles as null.
json number_array(const std::vector<double>& values) { return json(values); }

// A fresh object to merge into an axis. Points beyond -3 to 3 stay in the trace but outside the
// initial view.
json zero_line_range() {
  return {{"range", {-3, 3}}, {"zeroline", true}, {"zerolinewidth", 2}, {"zerolinecolor", "DarkSlateGrey"}};
}

json axis_title(std::string_view text) { return {{"text", text}}; }

// Domains of a row of equal subplots, spaced as Plotly's make_subplots does.
std::vector<std::pair<double, double>> row_domains(int count) {
  // For 3 panels the gap is 0.0667 and the width 0.2889, so the domains begin at 0, 0.3556 and
  // 0.7111 and the last ends at 1.
  const double spacing = 0.2 / count;
  const double width = (1.0 - spacing * (count - 1)) / count;
  std::vector<std::pair<double, double>> domains;
  for (int i = 0; i < count; ++i) {
    const double begin = i * (width + spacing);
    domains.emplace_back(begin, begin + width);
  }
  return domains;
}

}  // namespace

// Plots three quantities against each other in pairs, one point per row. The panel order is fixed:
// the titles and ranges set after the loop rely on the first two panels having the ratio on x, and
// the last two having h_over_rho on y.
PlotlyFigure evaluation_set_chart(const Table& properties) {
  const NumberColumn ratio = numbers_or_none(properties, column::adim_ratio.name);
  const NumberColumn laplacian = numbers_or_none(properties, column::lap.name);
  const NumberColumn h_over_rho = numbers_or_none(properties, column::bond_degree.name);
  const TextColumn first = texts_or_none(properties, column::elem1.name);
  const TextColumn second = texts_or_none(properties, column::elem2.name);
  std::vector<std::string> pair_names;
  for (std::size_t i = 0; i < first.size(); ++i) pair_names.push_back(first[i] + "/" + second[i]);

  // Holds references, so the columns read above must stay alive while the panels are used.
  struct Panel {
    std::string_view title;
    const NumberColumn& x;
    const NumberColumn& y;
  };
  const Panel panels[] = {{chart_texts::ratio_against_laplacian, ratio, laplacian},
                          {chart_texts::ratio_against_h_over_rho, ratio, h_over_rho},
                          {chart_texts::laplacian_against_h_over_rho, laplacian, h_over_rho}};

  PlotlyFigure figure;
  const auto domains = row_domains(3);
  json annotations = json::array();
  for (int i = 0; i < 3; ++i) {
    // Plotly leaves the number off the first axis: x, x2, x3 in traces, and xaxis, xaxis2, xaxis3
    // in the layout.
    const std::string suffix = i == 0 ? "" : std::to_string(i + 1);
    figure.add_trace({{"type", "scatter"},
                      {"mode", "markers"},
                      {"name", panels[i].title},
                      {"x", number_array(panels[i].x)},
                      {"y", number_array(panels[i].y)},
                      {"hovertext", pair_names},
                      {"marker", {{"size", 10}, {"line", {{"width", 1}, {"color", "DarkSlateGrey"}}}}},
                      {"xaxis", "x" + suffix},
                      {"yaxis", "y" + suffix}});
    figure.layout["xaxis" + suffix] = {{"domain", {domains[i].first, domains[i].second}}, {"anchor", "y" + suffix}};
    figure.layout["yaxis" + suffix] = {{"domain", {0.0, 1.0}}, {"anchor", "x" + suffix}};
    // Panel titles are annotations in paper coordinates, centred on the domain and standing on its
    // top edge; the middle one sits at x 0.5.
    annotations.push_back({{"text", panels[i].title},
                           {"x", (domains[i].first + domains[i].second) / 2},
                           {"y", 1.0},
                           {"xref", "paper"},
                           {"yref", "paper"},
                           {"xanchor", "center"},
                           {"yanchor", "bottom"},
                           {"showarrow", false},
                           {"font", {{"size", 16}}}});
  }
  json& layout = figure.layout;
  for (const char* ratio_axis : {"xaxis", "xaxis2"}) {
    layout[ratio_axis]["title"] = axis_title(chart_texts::ratio_axis);
    layout[ratio_axis]["tickmode"] = "array";
    layout[ratio_axis]["tickvals"] = {1, 2};
  }
  // update merges keys into the axis, so the domain and anchor set in the loop survive; assigning
  // would drop them and the panel would lose its place.
  layout["xaxis3"].update(zero_line_range());
  layout["xaxis3"]["title"] = axis_title(chart_texts::laplacian_axis);
  layout["yaxis"].update(zero_line_range());
  layout["yaxis"]["title"] = axis_title(chart_texts::laplacian_axis);
  for (const char* h_axis : {"yaxis2", "yaxis3"}) {
    layout[h_axis].update(zero_line_range());
    layout[h_axis]["title"] = axis_title(chart_texts::h_over_rho_axis);
  }
  layout["annotations"] = annotations;
  layout["width"] = 1800;
  layout["height"] = 600;
  layout["title"] = {{"text", chart_texts::evaluation_set_title}};
  return figure;
}

// Subtracts 2 from the chart number to index the table, so chart 3 gives the ratio against the
// bond degree column and BCPs_Evaluation2.png. The table is static, so the returned reference
// stays valid after the call.
const GroupedChartKind& grouped_chart_kind(int chart) {
  static const GroupedChartKind kinds[] = {
      {column::lap.name, column::bond_degree.name, chart_texts::laplacian_against_h_over_rho, "BCPs_Evaluation1.png"},
      {column::adim_ratio.name, column::bond_degree.name, chart_texts::ratio_against_h_over_rho,
       "BCPs_Evaluation2.png"},
      {column::adim_ratio.name, column::lap.name, chart_texts::ratio_against_laplacian, "BCPs_Evaluation3.png"},
  };
  if (chart < 2 || chart > 4) throw std::invalid_argument("grouped charts are 2, 3 and 4");
  return kinds[chart - 2];
}

// Gathers rows into groups by their text in the bcp_elem column, then gives every group three
// traces: its points, a horizontal box of x and a vertical box of y. The picture is embedded
// through its data URL.
PlotlyFigure grouped_chart(const Table& properties, const GroupedChartKind& kind, const PngPicture& picture) {
  const NumberColumn x = numbers_or_none(properties, kind.x_column);
  const NumberColumn y = numbers_or_none(properties, kind.y_column);
  const TextColumn group_of = texts_or_none(properties, column::bcp_elem.name);

  struct Group {
    std::string name;
    std::vector<double> x, y;
    std::vector<long long> labels;
  };
  std::vector<Group> groups;  // in order of first appearance
  for (std::size_t row = 0; row < group_of.size(); ++row) {
    auto found = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.name == group_of[row]; });
    if (found == groups.end()) found = groups.insert(groups.end(), Group{group_of[row], {}, {}, {}});
    found->x.push_back(x[row]);
    found->y.push_back(y[row]);
    // The row label travels with its point into customdata, since a position within a group no
    // longer tells the row.
    found->labels.push_back(properties.labels()[row]);
  }

  const json marker_outline = {{"width", 2}, {"color", "DarkSlateGrey"}};
  // Plotly fills in the placeholders for each point; the empty extra tag suppresses the side box
  // with the trace name, which the first line already gives.
  const std::string hover = std::string(column::bcp_elem.name) + "=%{fullData.name}<br>" + std::string(kind.x_column) +
                            "=%{x}<br>" + std::string(kind.y_column) + "=%{y}<br>label=%{customdata}<extra></extra>";
  PlotlyFigure figure;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const Group& group = groups[g];
    const char* colour = plotly_colorway[g % std::size(plotly_colorway)];
    const json marker = {{"color", colour}, {"size", 14}, {"line", marker_outline}};
    figure.add_trace({{"type", "scatter"},
                      {"mode", "markers"},
                      {"name", group.name},
                      {"legendgroup", group.name},
                      {"showlegend", true},
                      {"x", number_array(group.x)},
                      {"y", number_array(group.y)},
                      {"customdata", group.labels},
                      {"hovertemplate", hover},
                      {"marker", marker},
                      {"xaxis", "x"},
                      {"yaxis", "y"}});
    // Sharing legendgroup lets a click on the one legend entry hide or show the points and both
    // boxes together.
    figure.add_trace({{"type", "box"},
                      {"name", group.name},
                      {"legendgroup", group.name},
                      {"showlegend", false},
                      {"x", number_array(group.x)},
                      {"orientation", "h"},
                      {"marker", marker},
                      {"xaxis", "x2"},
                      {"yaxis", "y2"}});
    figure.add_trace({{"type", "box"},
                      {"name", group.name},
                      {"legendgroup", group.name},
                      {"showlegend", false},
                      {"y", number_array(group.y)},
                      {"orientation", "v"},
                      {"marker", marker},
                      {"xaxis", "x3"},
                      {"yaxis", "y3"}});
  }

  // The main plot takes 0.74 of each direction, the strips the rest, as
  // plotly express lays out a coloured chart with both margins.
  constexpr double main_share = 0.74;
  constexpr double column_gap = 0.005;
  constexpr double row_gap = 0.01;
  // Gives 0.7363 across and, below, 0.7326 up; the right strip begins at 0.7413 and the upper one
  // at 0.7426.
  const double main_width = (1.0 - column_gap) * main_share;
  const double main_height = (1.0 - row_gap) * main_share;
  const json hidden_ticks = {{"showticklabels", false}, {"ticks", ""}, {"showline", false}};
  json& layout = figure.layout;
  layout["xaxis"] = {{"domain", {0.0, main_width}}, {"anchor", "y"}, {"title", axis_title(kind.x_column)}};
  layout["yaxis"] = {{"domain", {0.0, main_height}}, {"anchor", "x"}, {"title", axis_title(kind.y_column)}};
  // matches ties the strip to the main x axis, so zooming either one keeps the boxes aligned with
  // their points.
  layout["xaxis2"] = {{"domain", {0.0, main_width}}, {"anchor", "y2"}, {"matches", "x"}, {"showticklabels", false}};
  layout["yaxis2"] = {{"domain", {main_height + row_gap, 1.0}}, {"anchor", "x2"}};
  layout["yaxis2"].update(hidden_ticks);
  layout["xaxis3"] = {{"domain", {main_width + column_gap, 1.0}}, {"anchor", "y3"}};
  layout["xaxis3"].update(hidden_ticks);
  layout["yaxis3"] = {{"domain", {0.0, main_height}}, {"anchor", "x3"}, {"matches", "y"}, {"showticklabels", false}};
  layout["legend"] = {{"title", {{"text", column::bcp_elem.name}}}, {"tracegroupgap", 0}};
  layout["title"] = {{"text", kind.title}};
  // Placed in the upper right corner, which both strips leave free: the picture reaches from y
  // 1.02 down to 0.77 at most, above the right strip's top at 0.7326.
  layout["images"] = json::array({{{"source", picture.data_url},
                                   {"xref", "paper"},
                                   {"yref", "paper"},
                                   {"x", 0.81},
                                   {"y", 1.02},
                                   {"sizex", 0.25},
                                   {"sizey", 0.25},
                                   {"xanchor", "left"},
                                   {"yanchor", "top"},
                                   {"sizing", "contain"},
                                   {"layer", "above"}}});
  return figure;
}

}  // namespace nerovix
