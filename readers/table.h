#pragma once
// A table of the critical point stage: rows with integer labels and ordered,
// named columns, each of doubles or of texts. A NaN double is an empty value.
// An empty table has neither rows nor columns.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace nerovix {

using NumberColumn = std::vector<double>;
using TextColumn = std::vector<std::string>;

struct Column {
  std::string name;
  std::variant<NumberColumn, TextColumn> values;

  bool is_text() const { return std::holds_alternative<TextColumn>(values); }
};

class Table {
 public:
  Table() = default;
  explicit Table(std::vector<long long> labels) : labels_(std::move(labels)) {}

  const std::vector<long long>& labels() const { return labels_; }
  std::size_t row_count() const { return labels_.size(); }
  bool empty() const { return labels_.empty() && columns_.empty(); }
  const std::vector<Column>& columns() const { return columns_; }
  std::vector<std::string> column_names() const;
  bool has_column(std::string_view name) const;

  // Appends a column; its length must equal the row count.
  void add_column(std::string name, NumberColumn values);
  void add_column(std::string name, TextColumn values);

  // The named column. A missing name, or one of the other kind, throws.
  const NumberColumn& numbers(std::string_view name) const;
  NumberColumn& numbers(std::string_view name);
  const TextColumn& texts(std::string_view name) const;

 private:
  const Column& column(std::string_view name) const;
  void check_length(std::string_view name, std::size_t length) const;

  std::vector<long long> labels_;
  std::vector<Column> columns_;
};

}  // namespace nerovix
