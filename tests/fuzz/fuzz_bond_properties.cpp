// Topology outputs of any bytes through every reading step of the critical
// point stage, the grid mapping and the workbook sheets: each is done or
// fails with a Failure.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "figures/scene/grid_mapping.h"
#include "figures/workbook/report_workbook.h"
#include "readers/bond_properties.h"
#include "run/critical_points.h"
#include "base/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    nerovix::CriticalPointTables tables = nerovix::read_critical_point_tables(
        text, "fuzz", nerovix::structure_kind(text), nerovix::has_open_shell_marker(text));
    nerovix::map_to_grid(tables, nerovix::GridMapping({-5, 5, 0.1, -5, 5, 0.1, -2, 2, 4}, 20));
    nerovix::XlsxWriter workbook;
    workbook.add_sheet("properties");
    nerovix::write_table_sheet(workbook, tables.properties);
  } catch (const nerovix::Failure&) {
  }
  return 0;
}
