#pragma once
// Builds a table of the critical point stage by its schema (report_columns.h):
// the source hands over its columns in any order, and the table holds them
// in the schema's order, exactly those the schema gives that source.

#include <optional>
#include <variant>
#include <vector>

#include "readers/report_columns.h"
#include "readers/table.h"

namespace nerovix {

// Where the values come from: a project's topology output, or the grid of a
// density (a volume file's search, any basin partition).
enum class TableSource { topology_output, density_grid };

class TableBuilder {
 public:
  TableBuilder(const TableSchema& schema, TableSource source, std::vector<long long> labels);

  // A column the schema does not give this source, or one given twice,
  // throws std::logic_error: a fault of the caller, not of the input.
  void add(const ReportColumn& column, NumberColumn values);
  void add(const ReportColumn& column, TextColumn values);

  // The table; a column of this source that was never added throws
  // std::logic_error.
  Table table() &&;

 private:
  std::optional<std::variant<NumberColumn, TextColumn>>& slot(const ReportColumn& column);
  bool gives(const SchemaColumn& column) const;

  const TableSchema& schema_;
  TableSource source_;
  std::vector<long long> labels_;
  std::vector<std::optional<std::variant<NumberColumn, TextColumn>>> values_;
};

}  // namespace nerovix
