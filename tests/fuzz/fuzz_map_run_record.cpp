// Run records of any bytes: read or fail with a Failure; a record read is
// written back to a text that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/failure.h"
#include "setup/map_run_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  nerovix::MapRunRecord record;
  try {
    record = nerovix::parse_map_run_record(text, "fuzz");
  } catch (const nerovix::Failure&) {
    return 0;
  }
  if (!(nerovix::parse_map_run_record(nerovix::map_run_record_text(record), "fuzz") == record)) __builtin_trap();
  return 0;
}
