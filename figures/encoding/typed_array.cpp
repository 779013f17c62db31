/*
 * Builds the JSON values that stand for typed arrays and turns references back into bytes. A
 * reference packs four 64-bit words into a binary value whose subtype tells what the words mean:
 * typed_array_of() and grid_positions() write them, and typed_array_bytes() reads them into a
 * ByteSource that hands out ranges. copied_typed_array() takes no part in this, as it stores
 * finished base64 text.
 */
#include "figures/encoding/typed_array.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "figures/encoding/base64.h"

namespace nerovix {

// The bytes go from memory into the text unswapped, so a big-endian build would label wrong values
// as little-endian.
static_assert(std::endian::native == std::endian::little, "typed arrays hold little-endian bytes");

namespace {

using Words = std::array<std::uint64_t, 4>;

// The kinds of reference, as binary subtypes; the words of each follow.
enum Reference : std::uint64_t {
  bytes_in_memory = 0x6e76'0001,  // address, byte count
  positions = 0x6e76'0002,        // count, stride, extent, element size
};

nlohmann::json reference_to(Reference kind, const Words& words) {
  nlohmann::json::binary_t::container_type bytes(sizeof(Words));
  std::memcpy(bytes.data(), words.data(), sizeof(Words));
  return nlohmann::json::binary(std::move(bytes), kind);
}

class BytesInMemory : public ByteSource {
 public:
  BytesInMemory(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t size() const override { return size_; }
  // Ignores the scratch space and checks no bounds: the range must lie within size().
  const unsigned char* bytes(std::size_t offset, std::size_t, unsigned char*) const override { return data_ + offset; }

 private:
  const unsigned char* data_;
  std::size_t size_;
};

class GridPositions : public ByteSource {
 public:
  GridPositions(std::size_t count, std::size_t stride, std::size_t extent, std::size_t element_size)
      : count_(count), stride_(stride), extent_(extent), element_size_(element_size) {}

  std::size_t size() const override { return count_ * element_size_; }

  const unsigned char* bytes(std::size_t offset, std::size_t length, unsigned char* scratch) const override {
    // fill() counts in whole elements, so for two-byte elements an offset of 3 would be rounded
    // down to element 1 and shift the output by a byte.
    if (offset % element_size_ != 0 || length % element_size_ != 0) {
      throw std::invalid_argument("grid positions: a range that cuts an element");
    }
    switch (element_size_) {
      case 1: fill<std::uint8_t>(offset / 1, length / 1, scratch); break;
      case 2: fill<std::uint16_t>(offset / 2, length / 2, scratch); break;
      default: fill<std::uint32_t>(offset / 4, length / 4, scratch); break;
    }
    return scratch;
  }

 private:
  // Elements first .. first + count - 1, one run of equal positions at a time.
  template <class Element>
  void fill(std::size_t first, std::size_t count, unsigned char* out) const {
    // A range may start inside a run, so a block can be made without those before it. With stride
    // 3, extent 4 and first 10, position is 10 / 3 % 4 = 3 and run is 3 - 1 = 2: elements 10 and
    // 11 get 3, then the position wraps to 0 for a full run of 3.
    std::size_t position = (first / stride_) % extent_;
    std::size_t run = stride_ - first % stride_;
    for (std::size_t done = 0; done < count;) {
      const std::size_t piece = std::min(run, count - done);
      const auto element = static_cast<Element>(position);
      // memcpy because `out` is plain bytes, with no promise of alignment for Element.
      for (std::size_t i = 0; i < piece; ++i) std::memcpy(out + (done + i) * sizeof(Element), &element, sizeof(Element));
      done += piece;
      run = stride_;
      position = position + 1 == extent_ ? 0 : position + 1;
    }
  }

  std::size_t count_, stride_, extent_, element_size_;
};

}  // namespace

nlohmann::json typed_array_of(std::string_view dtype, std::span<const std::byte> bytes) {
  return {{"dtype", dtype},
          {"bdata", reference_to(bytes_in_memory, {reinterpret_cast<std::uintptr_t>(bytes.data()), bytes.size(), 0, 0})}};
}

nlohmann::json copied_typed_array(std::string_view dtype, std::span<const std::byte> bytes) {
  // The text is sized first because the encoder writes into it through a bare pointer.
  std::string text(base64_length(bytes.size()), '\0');
  base64_encode_into(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text.data());
  return {{"dtype", dtype}, {"bdata", std::move(text)}};
}

nlohmann::json grid_positions(std::size_t count, std::size_t stride, std::size_t extent) {
  if (stride == 0 || extent == 0) throw std::invalid_argument("grid_positions: stride and extent must be positive");
  // The type follows the largest position, not the extent: extent 256 reaches 255 and fits "u1",
  // 257 needs "u2".
  const std::size_t largest = extent - 1;
  const auto positions_of = [&](const char* dtype, std::size_t element_size) -> nlohmann::json {
    // GridPositions::size() multiplies these two, and a wrapped product would cut the array short
    // without a sign.
    if (count > std::numeric_limits<std::size_t>::max() / element_size) {
      throw std::invalid_argument("grid_positions: too many samples");
    }
    return {{"dtype", dtype}, {"bdata", reference_to(positions, {count, stride, extent, element_size})}};
  };
  if (largest <= std::numeric_limits<std::uint8_t>::max()) return positions_of("u1", 1);
  if (largest <= std::numeric_limits<std::uint16_t>::max()) return positions_of("u2", 2);
  if (largest <= std::numeric_limits<std::uint32_t>::max()) return positions_of("u4", 4);
  throw std::invalid_argument("grid_positions: positions beyond 32 bits");
}

std::unique_ptr<ByteSource> typed_array_bytes(const nlohmann::json& bdata) {
  if (!bdata.is_binary()) throw std::invalid_argument("typed array: bdata is not a reference");
  const auto& binary = bdata.get_binary();
  Words words{};
  if (binary.size() != sizeof(Words) || !binary.has_subtype()) {
    throw std::invalid_argument("typed array: bdata is not a reference");
  }
  std::memcpy(words.data(), binary.data(), sizeof(Words));
  switch (binary.subtype()) {
    case bytes_in_memory:
      // The word is an address in this process, so the reference means nothing once the array is
      // freed or in another process.
      return std::make_unique<BytesInMemory>(reinterpret_cast<const unsigned char*>(words[0]), words[1]);
    case positions:
      return std::make_unique<GridPositions>(words[0], words[1], words[2], words[3]);
    default:
      throw std::invalid_argument("typed array: bdata is not a reference");
  }
}

}  // namespace nerovix
