#pragma once
// Base64 (RFC 4648, with padding) for the typed arrays and pictures carried
// inside figure pages, where volumes reach tens of megabytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace nerovix {

// Encodes a byte stream handed over in pieces of any size into `out`.
class Base64Writer {
 public:
  explicit Base64Writer(std::string& out) : out_(out) {}
  void append(const unsigned char* data, std::size_t size);
  // Writes the last one or two bytes with padding. Call once, at the end.
  void finish();

 private:
  std::string& out_;
  unsigned char pending_[3] = {0, 0, 0};
  std::size_t pending_count_ = 0;
};

std::string base64_encode(std::string_view bytes);

// The length of the base64 text of `size` bytes.
constexpr std::size_t base64_length(std::size_t size) { return (size + 2) / 3 * 4; }

// Encodes `size` bytes, padding the end, into the base64_length(size)
// characters at `out`.
void base64_encode_into(const unsigned char* data, std::size_t size, char* out);

}  // namespace nerovix
