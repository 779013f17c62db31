#pragma once
// The four charts that classify the bond critical points by |V|/G
// (`ADIM_RATIO`), the Laplacian (`LAP`) and H/rho (`BOND_DEGREE`) of the
// `properties` table: chart 1 shows the three pairings side by side, charts
// 2 to 4 one pairing each, grouped by `BCP_ELEM`, with marginal box plots and
// a key picture in the free corner.

#include <string>

#include "figures/plotly/plotly_figure.h"
#include "figures/charts/png_picture.h"
#include "readers/report_columns.h"
#include "readers/table.h"

namespace nerovix {

PlotlyFigure evaluation_set_chart(const Table& properties);

struct GroupedChartKind {
  std::string_view x_column;
  std::string_view y_column;
  std::string_view title;
  const char* picture_file;  // the key picture, read from the assets directory
};

// The kind of chart 2, 3 or 4.
const GroupedChartKind& grouped_chart_kind(int chart);

PlotlyFigure grouped_chart(const Table& properties, const GroupedChartKind& kind, const PngPicture& picture);

}  // namespace nerovix
