#pragma once
// The summary table of the topology output: the bond, ring and cage critical
// points (`bcp`, `rcp`, `ccp`) and the atom pair of every bond critical point.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/point3.h"
#include "readers/table.h"
#include "readers/table_builder.h"

namespace nerovix {

inline constexpr std::string_view summary_header_marker =
    "********** C R I T I C A L  P O I N T S  F O U N D **********";

inline constexpr std::string_view bcp_signature = "(3,-1)";
inline constexpr std::string_view rcp_signature = "(3,+1)";
inline constexpr std::string_view ccp_signature = "(3,+3)";
inline constexpr std::string_view attractor_signature = "(3,-3)";

// The two atoms of a bond critical point as printed, such as C-1 and O-2,
// with the lines they came from (counted from 1) for later failures.
struct AtomPair {
  std::string elem1;
  std::string elem2;
  std::size_t elem1_line = 0;
  std::size_t elem2_line = 0;
};

struct CriticalPointList {
  // Labels 1 to n; the columns of `bcp_table`, `rcp_table` and `ccp_table`
  // (report_columns.h). A kind without points is an empty table without
  // columns.
  Table bcp;
  Table rcp;
  Table ccp;
  // One per row of `bcp`, in order, with the line number of each BCP row.
  std::vector<AtomPair> pairs;
  std::vector<std::size_t> bcp_lines;
};

// The points of one kind, positions in Å, as a table of `schema`'s columns,
// labels 1 to n; an empty table without columns when there are none.
Table point_table(const TableSchema& schema, TableSource source, const std::vector<Point3>& angstrom);

// Reads the summary table from the text of a topology output; `file` names
// it in failure messages.
CriticalPointList read_critical_point_list(std::string_view text, std::string_view file);

}  // namespace nerovix
