/*
 * Gathers columns in slots that run parallel to the schema's columns and then moves them into a
 * Table. Both add overloads find their slot by column name, and table() walks the schema, which is
 * why the order of the add calls does not matter. Misuse by the caller ends in std::logic_error.
 */
#include "readers/table_builder.h"

#include <stdexcept>
#include <string>

namespace nerovix {

// Only a reference to the schema is kept, so the schema must outlive the builder.
TableBuilder::TableBuilder(const TableSchema& schema, TableSource source, std::vector<long long> labels)
    : schema_(schema), source_(source), labels_(std::move(labels)), values_(schema.columns.size()) {}

bool TableBuilder::gives(const SchemaColumn& column) const {
  return source_ == TableSource::topology_output ? column.from_topology_output : column.from_density_grid;
}

std::optional<std::variant<NumberColumn, TextColumn>>& TableBuilder::slot(const ReportColumn& column) {
  for (std::size_t c = 0; c < schema_.columns.size(); ++c) {
    if (schema_.columns[c].column->name != column.name) continue;
    // Leaves for the same error as an unknown name: LAP_ERROR offered by a topology output is
    // refused although the schema lists it.
    if (!gives(schema_.columns[c])) break;
    if (values_[c]) throw std::logic_error("the " + std::string(schema_.sheet) + " table got " +
                                           std::string(column.name) + " twice");
    return values_[c];
  }
  throw std::logic_error("the " + std::string(schema_.sheet) + " table of this source has no column " +
                         std::string(column.name));
}

void TableBuilder::add(const ReportColumn& column, NumberColumn values) { slot(column) = std::move(values); }

void TableBuilder::add(const ReportColumn& column, TextColumn values) { slot(column) = std::move(values); }

// Callable only on an rvalue, because it moves the labels and the columns out and leaves the
// builder used up.
Table TableBuilder::table() && {
  Table table(std::move(labels_));
  for (std::size_t c = 0; c < schema_.columns.size(); ++c) {
    const SchemaColumn& column = schema_.columns[c];
    if (!gives(column)) continue;
    if (!values_[c]) {
      throw std::logic_error("the " + std::string(schema_.sheet) + " table lacks its column " +
                             std::string(column.column->name));
    }
    // The visit selects the add_column overload for numbers or texts by what the slot holds.
    std::visit([&](auto&& values) { table.add_column(std::string(column.column->name), std::move(values)); },
               std::move(*values_[c]));
  }
  return table;
}

}  // namespace nerovix
