/*
 * Checks that base64 text written block by block equals the text of the whole, whatever the block
 * size, and that errors stop the writing cleanly in order. Small byte sources and outputs stand at
 * either end of write_base64_in_blocks: one source copies random bytes, another throws at a chosen
 * offset, and one output throws after a chosen number of writes. The last test feeds in grid
 * positions, whose bytes are requested by range.
 */
#include "figures/encoding/base64_blocks.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "figures/encoding/base64.h"
#include "figures/encoding/typed_array.h"
#include "support/page_json.h"

using namespace nerovix;

namespace {

// The seed is fixed, so two sources of the same size hold the same bytes. The contents never
// change after construction, which lets several threads read at once.
class RandomBytes : public ByteSource {
 public:
  explicit RandomBytes(std::size_t size) : bytes_(size) {
    std::mt19937 random(11);
    for (auto& byte : bytes_) byte = static_cast<unsigned char>(random());
  }
  std::size_t size() const override { return bytes_.size(); }
  // Copied, as a made source would, and checked to stay inside.
  const unsigned char* bytes(std::size_t offset, std::size_t length, unsigned char* scratch) const override {
    if (offset + length > bytes_.size()) throw std::out_of_range("a range past the end");
    std::copy_n(bytes_.data() + offset, length, scratch);
    return scratch;
  }
  std::string_view whole() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

 private:
  std::vector<unsigned char> bytes_;
};

// Fails on the block at `failing_offset`, from a worker thread.
class FailingBytes : public RandomBytes {
 public:
  FailingBytes(std::size_t size, std::size_t failing_offset) : RandomBytes(size), failing_offset_(failing_offset) {}
  const unsigned char* bytes(std::size_t offset, std::size_t length, unsigned char* scratch) const override {
    // Matches the start of a block, not a range that contains it, so the offset must be a multiple
    // of the block size in use.
    if (offset == failing_offset_) throw std::runtime_error("no bytes here");
    return RandomBytes::bytes(offset, length, scratch);
  }

 private:
  std::size_t failing_offset_;
};

class FailingOutput : public TextOutput {
 public:
  explicit FailingOutput(std::size_t pieces) : pieces_left_(pieces) {}
  void write(std::string_view text) override {
    // The count is tested before it drops, so 0 fails on the first write and 7 on the eighth. The
    // throw leaves the counter wrapped round to its largest value, so a write after the failure
    // would be appended and show up in the written text.
    if (pieces_left_-- == 0) throw std::runtime_error("disk full");
    written += text;
  }
  std::string written;

 private:
  std::size_t pieces_left_;
};

std::string in_blocks(const ByteSource& source, std::size_t block_bytes) {
  std::string text;
  StringOutput out(text);
  write_base64_in_blocks(source, out, block_bytes);
  return text;
}

}  // namespace

TEST(Base64Blocks, AnyBlockSizeGivesTheTextOfTheWhole) {
  // Sizes that fill no block, exactly one, many with and without a short
  // last block, and every padding.
  for (std::size_t size : {0u, 1u, 2u, 3u, 24u, 25u, 26u, 1000u, 4801u, 100000u}) {
    const RandomBytes source(size);
    const std::string whole = base64_encode(source.whole());
    // These are multiples of 3, since 3 bytes make 4 characters and padding may stand only at the
    // end of the whole text.
    for (std::size_t block : {3u, 24u, 48u, 999u, 3u * 8u * 1000u}) {
      EXPECT_EQ(in_blocks(source, block), whole) << size << " bytes in blocks of " << block;
    }
  }
  // Five full blocks and 7 bytes over, two groups and a single byte, which ends in two padding
  // characters.
  const RandomBytes large(5 * base64_block_bytes + 7);
  EXPECT_EQ(in_blocks(large, base64_block_bytes), base64_encode(large.whole()));
}

TEST(Base64Blocks, BlocksThatAreNotWholeGroupsAreRefused) {
  const RandomBytes source(100);
  // The 100 equals the source's size, so it would make a single block, yet it is refused like the
  // others for not being a multiple of 3.
  for (std::size_t block : {0u, 1u, 8u, 100u}) {
    EXPECT_THROW(in_blocks(source, block), std::invalid_argument) << block;
  }
}

TEST(Base64Blocks, AFailureStopsTheWorkersAndIsRethrown) {
  const RandomBytes source(3000);
  for (std::size_t pieces : {0u, 1u, 7u}) {
    FailingOutput out(pieces);
    EXPECT_THROW(write_base64_in_blocks(source, out, 30), std::runtime_error) << "output fails after " << pieces;
    // A block of 30 bytes becomes one write of 40 characters, so 7 successful writes leave the
    // first 280 characters.
    EXPECT_EQ(out.written, base64_encode(source.whole()).substr(0, pieces * 40)) << "in order up to the failure";
  }
  // Offset 600 starts block 20. The blocks before it make 600 / 3 × 4 = 800 characters, an upper
  // limit because writing may stop sooner.
  const FailingBytes failing(3000, 600);
  std::string text;
  StringOutput out(text);
  EXPECT_THROW(write_base64_in_blocks(failing, out, 30), std::runtime_error);
  EXPECT_LE(text.size(), 800u) << "nothing written past the failing block";
}

TEST(Base64Blocks, GridPositionsMadeInAnyBlocksAreTheSame) {
  // Runs of equal positions cut by block boundaries at every phase.
  struct Case {
    std::size_t count, stride, extent;
  };
  // The extents 7, 300 and 70000 need elements of one, two and four bytes.
  for (const Case& c : {Case{1000, 1, 7}, Case{1000, 13, 5}, Case{999, 250, 300}, Case{70000, 1, 70000}}) {
    const auto array = grid_positions(c.count, c.stride, c.extent);
    const auto source = typed_array_bytes(array.at("bdata"));
    // The reference text is checked number by number first, then the smaller blocks are compared
    // with it. With four-byte elements the 70000 positions fill 280000 bytes and already take
    // three blocks of 120000.
    const std::string whole = in_blocks(*source, 3 * 4 * 10000);
    const auto values = nerovix::testing::typed_array_values({{"dtype", array.at("dtype")}, {"bdata", whole}});
    ASSERT_EQ(values.size(), c.count);
    for (std::size_t n = 0; n < c.count; ++n) {
      ASSERT_EQ(values[n], static_cast<double>((n / c.stride) % c.extent)) << n;
    }
    for (std::size_t block : {24u, 48u, 3u * 8u * 7u}) {
      EXPECT_EQ(in_blocks(*source, block), whole) << c.count << "/" << c.stride << "/" << c.extent << ", blocks of " << block;
    }
  }
}
