#pragma once
// A Plotly figure as its JSON: the traces in drawing (and legend) order and
// the layout.

#include <nlohmann/json.hpp>

namespace nerovix {

struct PlotlyFigure {
  nlohmann::json data = nlohmann::json::array();
  nlohmann::json layout = nlohmann::json::object();

  void add_trace(nlohmann::json trace) { data.push_back(std::move(trace)); }
};

// The default colour sequence of Plotly.js, for traces that must share a
// colour (a group's points and its marginal boxes).
inline constexpr const char* plotly_colorway[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
                                                  "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};

}  // namespace nerovix
