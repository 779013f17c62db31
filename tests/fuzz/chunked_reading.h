#pragma once
// Any bytes as a volume file of one format, read twice: whole, from the
// text in memory, and a few bytes at a time through the chunked source
// (readers/text_source.h), as files are read. Both must give the same volume
// or fail with the same message; a difference, a crash, a hang or a read
// out of bounds is a fault. A text that ends in the digit 2 is read for its
// second block, any other for its first.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "readers/text_source.h"
#include "formats/volume_file.h"

namespace nerovix::fuzz {

inline bool same_volume(const Volume& a, const Volume& b) {
  return a.counts == b.counts && a.values.size() == b.values.size() && a.atoms.size() == b.atoms.size() &&
         (a.values.empty() || std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(double)) == 0);
}

template <class ReadWhole>
void read_both_ways(const std::uint8_t* data, std::size_t size, VolumeFormat format, ReadWhole read_whole) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  VolumeReading reading;
  reading.block = text.ends_with('2') ? 2 : 1;
  std::optional<Volume> whole;
  std::string whole_failure;
  try {
    whole = read_whole(text, reading);
    if (whole->values.size() != whole->point_count()) __builtin_trap();
  } catch (const Failure& failure) {
    whole_failure = failure.what();
  }
  // Bytes that open as gzip are another text when read through the source.
  if (text.starts_with("\x1f\x8b")) return;
  std::optional<Volume> chunked;
  std::string chunked_failure;
  try {
    chunked = read_volume_source(text_source_of_bytes(std::string(text), "fuzz", 1 + size % 11), "fuzz", format, reading);
  } catch (const Failure& failure) {
    chunked_failure = failure.what();
  }
  if (whole.has_value() != chunked.has_value() || whole_failure != chunked_failure) __builtin_trap();
  if (whole && !same_volume(*whole, *chunked)) __builtin_trap();
}

}  // namespace nerovix::fuzz
