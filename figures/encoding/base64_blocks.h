#pragma once
// The base64 text of a large byte array, encoded block by block on worker
// threads and written in order, so the text of the whole array is never
// held: at most a few blocks wait to be written.

#include <cstddef>

#include "figures/encoding/text_output.h"

namespace nerovix {

// Bytes handed out in ranges, from several threads at once.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t size() const = 0;
  // The bytes [offset, offset + length): where they already lie, or made
  // into `scratch`, which holds `length` bytes.
  virtual const unsigned char* bytes(std::size_t offset, std::size_t length, unsigned char* scratch) const = 0;
};

// 768 KiB of bytes, 1 MiB of text: a multiple of 3, so blocks join without
// padding, and of 8, so no element of a typed array is cut.
inline constexpr std::size_t base64_block_bytes = 3 << 18;

// Writes the base64 text of `source` to `out`. `block_bytes` must be a
// positive multiple of 3 and of the source's element size. Rethrows the
// first failure of `out`, after the workers have stopped.
void write_base64_in_blocks(const ByteSource& source, TextOutput& out, std::size_t block_bytes = base64_block_bytes);

}  // namespace nerovix
