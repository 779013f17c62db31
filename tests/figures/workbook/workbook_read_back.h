#pragma once
// A workbook as a real consumer reads it: openpyxl, through
// read_workbook.py, run without a shell.

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace nerovix::testing {

struct ReadCell {
  std::string type;  // "float", "int", "text" or "bool"
  std::string value;  // float: hex digits; int: decimal; text: the text

  double number() const { return std::strtod(value.c_str(), nullptr); }
  std::uint64_t bits() const { return std::bit_cast<std::uint64_t>(number()); }
};

struct ReadSheet {
  std::string name;
  std::map<std::string, ReadCell> cells;  // by reference such as "B2"
};

// Debian's python3 is the one its python3-openpyxl serves.
inline std::string python_with_openpyxl() {
  return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

inline std::vector<ReadSheet> read_back_workbook(const std::string& file) {
  const auto result = run_program(python_with_openpyxl(), {NEROVIX_SOURCE_DIR "/tests/figures/workbook/read_workbook.py", file});
  if (result.exit_status != 0) {
    ADD_FAILURE() << "openpyxl cannot read " << file << ":\n" << result.err;
    return {};
  }
  const auto json = nlohmann::json::parse(result.out);
  std::vector<ReadSheet> sheets;
  for (const auto& s : json["sheets"]) {
    ReadSheet sheet{s["name"].get<std::string>(), {}};
    for (const auto& [reference, cell] : s["cells"].items()) {
      const auto& value = cell["value"];
      sheet.cells[reference] = {cell["type"].get<std::string>(),
                                value.is_boolean() ? std::string(value.get<bool>() ? "true" : "false")
                                                   : value.get<std::string>()};
    }
    sheets.push_back(std::move(sheet));
  }
  return sheets;
}

}  // namespace nerovix::testing
