#pragma once
// A small Office Open XML workbook writer: named sheets in order, number and
// text cells. Numbers keep the shortest digits that read back to the same
// double, so every value survives the round trip exactly.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace nerovix {

class XlsxWriter {
 public:
  // Starts a sheet; the cells written next go into it.
  void add_sheet(std::string_view name);

  // Rows and columns are counted from 0 (cell A1 is 0, 0). A later write to
  // the same cell replaces the earlier one.
  void write_number(std::size_t row, std::size_t column, double value);  // finite values only
  void write_integer(std::size_t row, std::size_t column, long long value);
  void write_text(std::size_t row, std::size_t column, std::string_view text);

  // The workbook as the bytes of an .xlsx file.
  std::string bytes() const;
  // Writes bytes() to `file` through a temporary file beside it.
  void save(const std::string& file) const;

 private:
  struct Sheet {
    std::string name;
    std::map<std::size_t, std::map<std::size_t, std::string>> cells;  // row, column: <c> element
  };
  void put(std::size_t row, std::size_t column, std::string cell);
  std::vector<Sheet> sheets_;
};

// "A1" for row 0, column 0; "AA10" for row 9, column 26.
std::string cell_reference(std::size_t row, std::size_t column);

}  // namespace nerovix
