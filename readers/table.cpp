/*
 * Stores named columns beside the row labels and looks them up by a linear search over the names.
 * Both add_column overloads go through check_length, which keeps column lengths equal to the row
 * count and names unique, so a lookup has at most one match.
 */
#include "readers/table.h"

#include "base/failure.h"

namespace nerovix {

std::vector<std::string> Table::column_names() const {
  std::vector<std::string> names;
  for (const auto& c : columns_) names.push_back(c.name);
  return names;
}

bool Table::has_column(std::string_view name) const {
  for (const auto& c : columns_) {
    if (c.name == name) return true;
  }
  return false;
}

// Refuses duplicate names as well as wrong lengths. It runs before the push_back, so a failed add
// leaves the table unchanged.
void Table::check_length(std::string_view name, std::size_t length) const {
  if (length != labels_.size()) {
    throw Failure("column " + std::string(name) + " has " + std::to_string(length) + " values for " +
                  std::to_string(labels_.size()) + " rows");
  }
  if (has_column(name)) throw Failure("column " + std::string(name) + " exists already");
}

void Table::add_column(std::string name, NumberColumn values) {
  check_length(name, values.size());
  columns_.push_back({std::move(name), std::move(values)});
}

void Table::add_column(std::string name, TextColumn values) {
  check_length(name, values.size());
  columns_.push_back({std::move(name), std::move(values)});
}

const Column& Table::column(std::string_view name) const {
  for (const auto& c : columns_) {
    if (c.name == name) return c;
  }
  throw Failure("the table has no column " + std::string(name));
}

// The reference points into columns_, so a later add_column may invalidate it.
const NumberColumn& Table::numbers(std::string_view name) const {
  const Column& c = column(name);
  if (c.is_text()) throw Failure("column " + std::string(name) + " holds texts, not numbers");
  return std::get<NumberColumn>(c.values);
}

// Reuses the const lookup and its checks; the const_cast is valid because this overload runs only
// on a non-const table. Callers may change values but must keep the length.
NumberColumn& Table::numbers(std::string_view name) {
  return const_cast<NumberColumn&>(std::as_const(*this).numbers(name));
}

const TextColumn& Table::texts(std::string_view name) const {
  const Column& c = column(name);
  if (!c.is_text()) throw Failure("column " + std::string(name) + " holds numbers, not texts");
  return std::get<TextColumn>(c.values);
}

}  // namespace nerovix
