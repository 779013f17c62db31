/*
 * Checks base64 encoding and the typed arrays built on it by going there and back. Known texts and
 * a decoder confirm the encoder, and the piecewise writer must then match it. Arrays of floats,
 * doubles and integers are decoded again and compared exactly, and grid positions are compared
 * with (n / stride) % extent.
 */
#include "figures/encoding/base64.h"

#include <gtest/gtest.h>

#include <random>

#include "figures/encoding/typed_array.h"
#include "support/page_json.h"

using namespace nerovix;

TEST(Base64, EncodesTheStandardVectors) {
  // The last case has its length given because a plain literal would end at the zero byte. Its
  // bits fall into the six-bit values 63, 63, 56 and 0, which are written //4A and cover the slash
  // of the alphabet.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(base64_encode(bytes), expected) << bytes;
}

TEST(Base64, PiecesOfAnySizeGiveTheSameTextAsTheWhole) {
  std::mt19937 random(7);
  // 1000 bytes are 333 groups and one byte over, so the text ends in two padding characters.
  std::string bytes(1000, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  const std::string whole = base64_encode(bytes);
  ASSERT_EQ(nerovix::testing::base64_decode(whole), bytes);
  // Apart from 333, these sizes are not multiples of 3, so the writer must carry one or two bytes
  // from a piece to the next.
  for (std::size_t piece : {1u, 2u, 4u, 5u, 7u, 333u}) {
    std::string out;
    Base64Writer writer(out);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      const std::size_t size = std::min(piece, bytes.size() - at);
      writer.append(reinterpret_cast<const unsigned char*>(bytes.data() + at), size);
    }
    // Needed before comparing: the leftover byte cannot be encoded until it is known that no more
    // follow.
    writer.finish();
    EXPECT_EQ(out, whole) << "pieces of " << piece;
  }
}

TEST(TypedArray, Float64KeepsEveryDoubleExactly) {
  // Includes a negative zero, a subnormal and the lowest finite double, values that a detour
  // through decimal text or a flush to zero could change.
  const std::vector<double> values = {0.0, -0.0, 1.0 / 3.0, 1e-310, -1.7976931348623157e308, 0.1, 12345.678901234567};
  const auto array = float64_array(values);
  EXPECT_EQ(array.at("dtype"), "f8");
  const auto back = nerovix::testing::typed_array_values(array);
  ASSERT_EQ(back.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Compares the bits, since == takes -0.0 and 0.0 for equal.
    EXPECT_EQ(std::memcmp(&back[i], &values[i], sizeof(double)), 0) << "value " << i;
  }
}

TEST(TypedArray, Float32AndUint32KeepTheirElementsExactly) {
  const std::vector<float> floats = {0.0f, -0.0f, 1.0f / 3.0f, 1e-40f, -3.4028235e38f, 200.25f, 7.0f};
  const auto f4 = copied_float32_array(floats);
  EXPECT_EQ(f4.at("dtype"), "f4");
  const auto floats_back = nerovix::testing::typed_array_values(f4);
  ASSERT_EQ(floats_back.size(), floats.size());
  for (std::size_t i = 0; i < floats.size(); ++i) {
    // The decoder returns doubles. Every float fits a double exactly, so casting back restores the
    // original bits.
    const float back = static_cast<float>(floats_back[i]);
    EXPECT_EQ(std::memcmp(&back, &floats[i], sizeof(float)), 0) << "value " << i;
  }
  const std::vector<std::uint32_t> numbers = {0, 1, 255, 256, 65536, 4294967295u, 12345678};
  const auto u4 = copied_uint32_array(numbers);
  EXPECT_EQ(u4.at("dtype"), "u4");
  EXPECT_EQ(nerovix::testing::typed_array_values(u4), std::vector<double>(numbers.begin(), numbers.end()));
  EXPECT_EQ(copied_float32_array({}).at("bdata"), "");
}

TEST(TypedArray, GridPositionsTakeTheSmallestTypeThatHoldsTheLargest) {
  // The largest position is extent - 1. An extent of 256 ends at 255 and fits one byte, while 257
  // ends at 256 and needs two; the same step comes between 65536 and 65537.
  const std::pair<std::size_t, const char*> cases[] = {{1, "u1"},     {256, "u1"},   {257, "u2"},
                                                       {65536, "u2"}, {65537, "u4"}};
  for (const auto& [extent, dtype] : cases) {
    const auto array = grid_positions(extent, 1, extent);
    EXPECT_EQ(array.at("dtype"), dtype) << "extent " << extent;
    const auto back = nerovix::testing::typed_array_values(array);
    ASSERT_EQ(back.size(), extent);
    EXPECT_EQ(back.back(), static_cast<double>(extent - 1));
  }
}

TEST(TypedArray, GridPositionsRepeatWithTheirStride) {
  // 3 columns, 2 rows, 2 layers: the column, row and layer of each sample.
  const std::size_t count = 12;
  // Sample 7 shows the three strides together: 7 % 3 = 1, (7 / 3) % 2 = 0 and (7 / 6) % 2 = 1, so
  // it lies in column 1, row 0, layer 1.
  EXPECT_EQ(nerovix::testing::typed_array_values(grid_positions(count, 1, 3)),
            (std::vector<double>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(nerovix::testing::typed_array_values(grid_positions(count, 3, 2)),
            (std::vector<double>{0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(nerovix::testing::typed_array_values(grid_positions(count, 6, 2)),
            (std::vector<double>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));
}

TEST(TypedArray, LongPositionArraysCrossTheEncodingChunksIntact) {
  // Longer than one internal chunk, with a length that leaves padding.
  const std::size_t count = 3 * 4096 * 2 + 7;
  const auto back = nerovix::testing::typed_array_values(grid_positions(count, 5, 300));
  ASSERT_EQ(back.size(), count);
  for (std::size_t n = 0; n < count; n += 97) ASSERT_EQ(back[n], static_cast<double>((n / 5) % 300)) << n;
  // Steps of 97 miss the last position, where the padding is, so it is checked by itself: (24582 /
  // 5) % 300 = 116.
  EXPECT_EQ(back[count - 1], static_cast<double>(((count - 1) / 5) % 300));
}
