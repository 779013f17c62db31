#include "figures/encoding/base64.h"

#include <array>
#include <cstdint>

namespace nerovix {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two output characters for every 12-bit value: one lookup per half of a
// 3-byte group instead of four.
constexpr std::array<std::array<char, 2>, 4096> pair_table = [] {
  std::array<std::array<char, 2>, 4096> table{};
  for (std::size_t v = 0; v < table.size(); ++v) table[v] = {alphabet[v >> 6], alphabet[v & 63]};
  return table;
}();

// Encodes whole 3-byte groups; `size` must be a multiple of 3.
void encode_groups(const unsigned char* data, std::size_t size, char* out) {
  for (std::size_t i = 0; i < size; i += 3) {
    const std::uint32_t group = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
    const auto& high = pair_table[group >> 12];
    const auto& low = pair_table[group & 0xFFF];
    out[0] = high[0];
    out[1] = high[1];
    out[2] = low[0];
    out[3] = low[1];
    out += 4;
  }
}

// The last one or two bytes as four characters with padding.
void encode_tail(const unsigned char* data, std::size_t size, char* out) {
  const std::uint32_t group = (std::uint32_t{data[0]} << 16) | (size == 2 ? std::uint32_t{data[1]} << 8 : 0);
  out[0] = alphabet[(group >> 18) & 63];
  out[1] = alphabet[(group >> 12) & 63];
  out[2] = size == 2 ? alphabet[(group >> 6) & 63] : '=';
  out[3] = '=';
}

}  // namespace

void Base64Writer::append(const unsigned char* data, std::size_t size) {
  // Complete a group left over from the previous piece first.
  if (pending_count_ > 0) {
    while (pending_count_ < 3 && size > 0) {
      pending_[pending_count_++] = *data++;
      --size;
    }
    if (pending_count_ < 3) return;
    const std::size_t at = out_.size();
    out_.resize(at + 4);
    encode_groups(pending_, 3, out_.data() + at);
    pending_count_ = 0;
  }
  const std::size_t whole = size - size % 3;
  const std::size_t at = out_.size();
  out_.resize(at + whole / 3 * 4);
  encode_groups(data, whole, out_.data() + at);
  // At most two bytes are left over, and pending_count_ is 0 here.
  for (std::size_t i = whole; i < size; ++i) pending_[i - whole] = data[i];
  pending_count_ = size - whole;
}

void Base64Writer::finish() {
  if (pending_count_ == 0) return;
  const std::size_t at = out_.size();
  out_.resize(at + 4);
  encode_tail(pending_, pending_count_, out_.data() + at);
  pending_count_ = 0;
}

void base64_encode_into(const unsigned char* data, std::size_t size, char* out) {
  const std::size_t whole = size - size % 3;
  encode_groups(data, whole, out);
  if (whole < size) encode_tail(data + whole, size - whole, out + whole / 3 * 4);
}

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.reserve(base64_length(bytes.size()));
  Base64Writer writer(out);
  writer.append(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  writer.finish();
  return out;
}

}  // namespace nerovix
