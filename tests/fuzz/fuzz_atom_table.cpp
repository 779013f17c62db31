// Topology outputs of any bytes: the atom tables are read or fail with a
// Failure.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "readers/atom_table.h"
#include "base/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    nerovix::read_atom_tables(text, "fuzz");
  } catch (const nerovix::Failure&) {
  }
  return 0;
}
