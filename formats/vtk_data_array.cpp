/*
 * Turns the data of one VTK XML data array into finite doubles or a string, whether it is written
 * as numbers, base64 or raw bytes, compressed or not. vtk_array_of checks the tag and fills in a
 * VtkArray; read_vtk_values or read_vtk_string then draws on a VtkArrayData source. Binary data
 * goes through read_binary, which checks the header's sizes before the data and pushes bytes to a
 * sink, where ValueAssembly cuts them into elements. Values reach the caller in batches, so some
 * may have been handed over before a later fault is found.
 */
#include "formats/vtk_data_array.h"

#include <zlib.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "readers/volume_text.h"

namespace nerovix {

namespace {

enum class Kind { floating, signed_integer, unsigned_integer };

struct ElementType {
  std::string_view name;
  std::size_t size;
  Kind kind;
};

constexpr std::array<ElementType, 10> element_types = {{{"Float32", 4, Kind::floating},
                                                        {"Float64", 8, Kind::floating},
                                                        {"Int8", 1, Kind::signed_integer},
                                                        {"UInt8", 1, Kind::unsigned_integer},
                                                        {"Int16", 2, Kind::signed_integer},
                                                        {"UInt16", 2, Kind::unsigned_integer},
                                                        {"Int32", 4, Kind::signed_integer},
                                                        {"UInt32", 4, Kind::unsigned_integer},
                                                        {"Int64", 8, Kind::signed_integer},
                                                        {"UInt64", 8, Kind::unsigned_integer}}};

// Null for a name outside the table, "String" among them; read_vtk_values takes that to mean not
// numeric.
const ElementType* element_type(std::string_view name) {
  for (const ElementType& type : element_types) {
    if (type.name == name) return &type;
  }
  return nullptr;
}

// VTK's "String" arrays hold bytes.
constexpr ElementType string_bytes{"String", 1, Kind::unsigned_integer};

// Takes an int so that -1, the end of the data, is seen as no blank and ends the skipping loops.
bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A whole number of the form VTK writes in attributes: digits, no sign.
std::optional<std::uint64_t> unsigned_of(std::string_view text) {
  // Nineteen digits stay below 2^64 (about 1.8 · 10^19), so the sum below cannot overflow; twenty
  // could.
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// The unsigned number of `size` bytes in the file's byte order.
std::uint64_t word_of(const unsigned char* bytes, std::size_t size, bool big_endian) {
  std::uint64_t value = 0;
  for (std::size_t n = 0; n < size; ++n) {
    // The most significant byte is taken first. Bytes 01 02 are 1 · 256 + 2 = 258 in big-endian
    // order and 2 · 256 + 1 = 513 in little-endian.
    const std::size_t at = big_endian ? n : size - 1 - n;
    value = (value << 8) | bytes[at];
  }
  return value;
}

double value_of(std::uint64_t bits, const ElementType& type) {
  switch (type.kind) {
    case Kind::floating:
      return type.size == 4 ? static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits)))
                            : std::bit_cast<double>(bits);
    case Kind::signed_integer: {
      // Moves the sign bit to the top and shifts back, which spreads it over the upper bits: an
      // Int8 of 0xFF is shifted by 56 and comes back as -1, not 255.
      const unsigned shift = static_cast<unsigned>(64 - 8 * type.size);
      return static_cast<double>(static_cast<std::int64_t>(bits << shift) >> shift);
    }
    case Kind::unsigned_integer: return static_cast<double>(bits);
  }
  return 0;
}

// Decompressed (or plain) bytes into values of the array's type, whatever
// the sizes of the pieces they come in.
class ValueAssembly {
 public:
  // Keeps references, not copies, to everything but the byte order, so the other arguments must
  // outlive the assembly.
  ValueAssembly(const XmlInput& in, const VtkArray& array, const ElementType& type, bool big_endian,
                const VtkValues& values)
      : in_(in), array_(array), type_(type), big_endian_(big_endian), values_(values) {}

  // Whole elements are read straight from the piece; one cut by a piece's end is gathered in
  // partial_. With 8-byte elements, pieces of 12 and 4 bytes give one value and 4 held bytes, then
  // the second value.
  void bytes(const char* data, std::size_t size) {
    const auto* at = reinterpret_cast<const unsigned char*>(data);
    const auto* end = at + size;
    while (at < end) {
      if (held_ == 0 && static_cast<std::size_t>(end - at) >= type_.size) {
        take(word_of(at, type_.size, big_endian_));
        at += type_.size;
        continue;
      }
      partial_[held_++] = *at++;
      if (held_ == type_.size) {
        take(word_of(partial_.data(), type_.size, big_endian_));
        held_ = 0;
      }
    }
  }

  // Also called by take for a full batch. The owner must call it once after the last piece, or the
  // values of an unfilled batch are lost.
  void finish() {
    if (!batch_.empty()) values_(batch_);
    batch_.clear();
  }

 private:
  void take(std::uint64_t bits) {
    const double value = value_of(bits, type_);
    if (!std::isfinite(value)) {
      in_.fail_at(array_.line, array_.named() + ": value " + std::to_string(taken_ + 1) + " is not a finite number");
    }
    ++taken_;
    batch_.push_back(value);
    if (batch_.size() == batch_size) finish();
  }

  static constexpr std::size_t batch_size = 4096;
  const XmlInput& in_;
  const VtkArray& array_;
  const ElementType& type_;
  bool big_endian_;
  const VtkValues& values_;
  std::array<unsigned char, 8> partial_{};
  std::size_t held_ = 0;
  std::uint64_t taken_ = 0;
  std::vector<double> batch_;
};

using ByteSink = std::function<void(const char*, std::size_t)>;

// Owns one zlib stream. Copying is off because two owners would both end it.
class Inflation {
 public:
  Inflation() {
    if (inflateInit(&stream_) != Z_OK) throw std::bad_alloc();
  }
  ~Inflation() { inflateEnd(&stream_); }
  Inflation(const Inflation&) = delete;
  Inflation& operator=(const Inflation&) = delete;
  z_stream& stream() { return stream_; }

 private:
  z_stream stream_{};
};

constexpr std::size_t chunk = 1 << 16;

// The header and the data of a binary array: `expected` bytes of data (or,
// for a string array, whatever the header says up to `longest`) handed to
// `sink` as they come.
void read_binary(VtkArrayData& data, const XmlInput& in, const VtkArray& array, const VtkBinaryLayout& layout,
                 std::optional<std::uint64_t> expected, std::uint64_t longest, const ByteSink& sink) {
  const std::size_t word_size = layout.header_64 ? 8 : 4;
  const auto word = [&] {
    std::array<unsigned char, 8> bytes{};
    data.read(reinterpret_cast<char*>(bytes.data()), word_size);
    return word_of(bytes.data(), word_size, layout.big_endian);
  };
  const auto fail = [&](const std::string& what) { in.fail_at(array.line, array.named() + ": " + what); };
  // A numeric array must have its exact size; a string array has no size known beforehand and is
  // held to `longest`.
  const auto check_size = [&](std::uint64_t size, std::string_view what) {
    if (expected && size != *expected) {
      fail(std::string(what) + " " + std::to_string(size) + " bytes, and its " + std::to_string(*expected) +
           " bytes of values need as many");
    }
    if (!expected && size > longest) fail(std::string(what) + " " + std::to_string(size) + " bytes, more than it may hold");
  };
  std::vector<char> buffer(chunk);
  if (!layout.compressed) {
    std::uint64_t size = word();
    check_size(size, "its header gives");
    while (size > 0) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, chunk));
      data.read(buffer.data(), n);
      sink(buffer.data(), n);
      size -= n;
    }
    return;
  }
  // Compressed layout: block count, size of a full block, size of the last one, then a compressed
  // size per block, then the zlib streams one after another. Block sizes are those after
  // inflation.
  const std::uint64_t blocks = word();
  const std::uint64_t block_size = word();
  const std::uint64_t last_size = word();
  if (blocks > 0 && (block_size == 0 || last_size > block_size)) {
    fail("its compression header gives blocks of " + std::to_string(block_size) + " bytes and a last block of " +
         std::to_string(last_size));
  }
  // Each block needs a size word in the file. Checked before the vector of sizes is allocated, so
  // a wrong count cannot ask for memory out of proportion to the data.
  if (blocks > data.most_remaining() / word_size) fail("its compression header gives more blocks than the file holds");
  // A last size of 0 says that the last block is full. Three blocks of 32768 bytes give 98304
  // bytes with 0, and 2 · 32768 + 1000 = 66536 with 1000.
  const std::uint64_t last = last_size == 0 ? block_size : last_size;
  // The total is tested by division, as multiplying first could wrap around. block_size is not 0
  // here when there are blocks.
  if (blocks > 0 && (blocks - 1) > (std::numeric_limits<std::uint64_t>::max() - last) / block_size) {
    fail("its compression header gives more bytes than any array holds");
  }
  check_size(blocks == 0 ? 0 : (blocks - 1) * block_size + last, "its compression header gives");
  std::vector<std::uint64_t> compressed(static_cast<std::size_t>(blocks));
  for (std::uint64_t& size : compressed) size = word();
  std::vector<char> out(chunk);
  for (std::size_t block = 0; block < compressed.size(); ++block) {
    const std::uint64_t size = block + 1 == compressed.size() ? last : block_size;
    // Blocks are separate zlib streams, so a new state is set up for each.
    Inflation inflation;
    z_stream& z = inflation.stream();
    std::uint64_t in_left = compressed[block];
    std::uint64_t out_total = 0;
    int status = Z_OK;
    const std::string which = "block " + std::to_string(block + 1) + " of " + std::to_string(blocks);
    while (status != Z_STREAM_END) {
      // More input is fetched when zlib has used up the last, and never past this block's own
      // bytes, where the next stream begins.
      if (z.avail_in == 0) {
        if (in_left == 0) fail(which + " ends before its zlib stream does");
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(in_left, chunk));
        data.read(buffer.data(), n);
        in_left -= n;
        z.next_in = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_in = static_cast<uInt>(n);
      }
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      status = inflate(&z, Z_NO_FLUSH);
      // Z_BUF_ERROR means zlib could get no further with the input or room it had; the next round
      // gives it more.
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
        fail(which + " does not inflate (zlib: " + (z.msg ? z.msg : std::to_string(status)) + ")");
      }
      const std::size_t produced = out.size() - z.avail_out;
      out_total += produced;
      // Tested before the bytes go to the sink, so it is not handed more than the block's stated
      // size.
      if (out_total > size) fail(which + " inflates to more than its " + std::to_string(size) + " bytes");
      sink(out.data(), produced);
    }
    if (out_total != size) {
      fail(which + " inflates to " + std::to_string(out_total) + " bytes, not its " + std::to_string(size));
    }
    // Bytes left over mean that the header's compressed size and the stream disagree.
    if (in_left > 0 || z.avail_in > 0) fail(which + " holds bytes after its zlib stream");
  }
}

// Reads whitespace-separated numbers; `take(text)` gets each.
// `count` of them, or at most `count` when `up_to`.
template <class Take>
void read_ascii(VtkArrayData& text, const XmlInput& in, const VtkArray& array, std::uint64_t count, Take take,
                bool up_to = false) {
  std::string number;
  std::uint64_t read = 0;
  int c = text.next();
  for (;;) {
    while (is_blank(c)) c = text.next();
    if (c < 0) break;
    number.clear();
    while (c >= 0 && !is_blank(c)) {
      // Sixty-four characters is the limit for one number, which keeps data without blanks from
      // being gathered whole.
      if (number.size() == 64) in.fail_at(array.line, array.named() + ": value " + std::to_string(read + 1) + " is no number");
      number += static_cast<char>(c);
      c = text.next();
    }
    // Reading goes on past `count` to the end of the data, so that a surplus value is found.
    if (read == count) {
      in.fail(array.named() + ": holds more than its " + std::to_string(count) + " values (\"" + number + "\")");
    }
    take(number, read++);
  }
  if (read < count && !up_to) {
    in.fail(array.named() + ": holds " + std::to_string(read) + " values, not its " + std::to_string(count));
  }
}

}  // namespace

std::string VtkArray::named() const {
  return "the array " + (name.empty() ? std::string("without a Name") : name) + " (line " + std::to_string(line) + ")";
}

VtkArray vtk_array_of(const XmlTag& tag, const XmlInput& in) {
  VtkArray array;
  // Line and name are filled in first, because the failure messages below use them through
  // named().
  array.line = tag.line;
  array.element = tag.name;
  array.name = std::string(tag.attribute("Name").value_or(""));
  const auto fail = [&](const std::string& what) { in.fail_at(tag.line, array.named() + ": " + what); };
  const auto type = tag.attribute("type");
  if (!type) fail("has no type attribute");
  array.type = *type;
  if (array.type != "String" && !element_type(array.type)) {
    fail("has the type " + array.type + "; VTK files hold Float32, Float64, Int8 to Int64, UInt8 to UInt64 or String");
  }
  if (const auto components = tag.attribute("NumberOfComponents")) {
    const auto number = unsigned_of(*components);
    if (!number || *number < 1 || *number > 1000) fail("has NumberOfComponents=\"" + std::string(*components) + "\"");
    array.components = static_cast<long long>(*number);
  }
  const std::string_view format = tag.attribute("format").value_or("ascii");
  if (format == "ascii") {
    array.format = VtkDataFormat::ascii;
  } else if (format == "binary") {
    array.format = VtkDataFormat::binary;
  } else if (format == "appended") {
    array.format = VtkDataFormat::appended;
    const auto offset = tag.attribute("offset");
    const auto number = offset ? unsigned_of(*offset) : std::nullopt;
    if (!number) fail(offset ? "has offset=\"" + std::string(*offset) + "\", not a whole number" : "is appended and has no offset");
    // Relies on fail leaving by an exception when there is no number.
    array.offset = *number;
  } else {
    fail("has format=\"" + std::string(format) + "\"; VTK writes ascii, binary or appended");
  }
  return array;
}

// Gives the element's character data a byte at a time. Comments, instructions and nested elements
// are passed over, and the array's own closing tag ends it; from then on it returns -1 without
// touching the input.
int VtkInlineText::next() {
  while (!ended_) {
    const int c = in_.peek();
    if (c < 0) in_.fail(array_.named() + ": the file ends inside it");
    if (c != '<') return in_.get();
    if (in_.skip_comment_or_instruction()) continue;
    const XmlTag tag = in_.read_tag();
    if (tag.closing) {
      in_.check_closes(tag, array_.element);
      ended_ = true;
    } else {
      in_.skip_element(tag);
    }
  }
  return -1;
}

void VtkInlineText::read(char* into, std::size_t count) {
  for (std::size_t n = 0; n < count; ++n) {
    const int c = next();
    if (c < 0) in_.fail(array_.named() + ": its data ends early");
    into[n] = static_cast<char>(c);
  }
}

// Called after the values, this reads up to and including the closing tag and allows blanks alone
// on the way.
void VtkInlineText::finish() {
  for (int c = next(); c >= 0; c = next()) {
    if (!is_blank(c)) in_.fail(array_.named() + ": holds more data than its values");
  }
}

void VtkAppendedBytes::read(char* into, std::size_t count) {
  if (!in_.read_bytes(into, count)) in_.fail_at(array_.line, array_.named() + ": the appended data ends inside it");
}

// Turns four characters into up to three bytes. "QUI=" has the sextets 16, 20, 8 and 0, together
// 0x414200; one padding sign drops the last byte and leaves 0x41 0x42, "AB". False means the text
// ended between groups, which is a proper end.
bool VtkBase64::decode_group() {
  std::array<int, 4> sextets{};
  std::size_t got = 0;
  std::size_t padding = 0;
  while (got < 4) {
    const int c = text_.next();
    if (c < 0) {
      if (got == 0) return false;
      in_.fail(array_.named() + ": its base64 data ends inside a group of four characters");
    }
    if (is_blank(c)) continue;
    int sextet = -1;
    if (c >= 'A' && c <= 'Z') sextet = c - 'A';
    else if (c >= 'a' && c <= 'z') sextet = c - 'a' + 26;
    else if (c >= '0' && c <= '9') sextet = c - '0' + 52;
    else if (c == '+') sextet = 62;
    else if (c == '/') sextet = 63;
    else if (c == '=' && got >= 2) sextet = 0;
    // '=' can stand third or fourth, and after one in the third place the fourth must be '=' too.
    // The count starts anew with each group, so data may go on after a padded one, as when a
    // header is encoded apart.
    const bool after_padding = padding > 0 && c != '=';
    if (sextet < 0 || after_padding) {
      in_.fail(array_.named() + ": its base64 data holds \"" + std::string(1, static_cast<char>(c)) + "\"");
    }
    if (c == '=') ++padding;
    sextets[got++] = sextet;
  }
  const std::uint32_t bits = static_cast<std::uint32_t>((sextets[0] << 18) | (sextets[1] << 12) | (sextets[2] << 6) | sextets[3]);
  held_.erase(0, taken_);
  taken_ = 0;
  held_ += static_cast<char>(bits >> 16);
  if (padding < 2) held_ += static_cast<char>((bits >> 8) & 0xff);
  if (padding < 1) held_ += static_cast<char>(bits & 0xff);
  return true;
}

int VtkBase64::next() {
  if (taken_ == held_.size() && !decode_group()) return -1;
  // Through unsigned char, so a byte 0xFF comes out as 255 and not as -1, the end.
  return static_cast<unsigned char>(held_[taken_++]);
}

void VtkBase64::read(char* into, std::size_t count) {
  for (std::size_t n = 0; n < count; ++n) {
    const int c = next();
    if (c < 0) in_.fail(array_.named() + ": its base64 data ends early");
    into[n] = static_cast<char>(c);
  }
}

void read_vtk_values(VtkArrayData& data, const XmlInput& in, const VtkArray& array, const VtkBinaryLayout& layout,
                     std::uint64_t count, const VtkValues& values) {
  const ElementType* type = element_type(array.type);
  if (!type) in.fail_at(array.line, array.named() + ": holds " + array.type + ", not numbers");
  if (array.format == VtkDataFormat::ascii) {
    std::vector<double> batch;
    read_ascii(data, in, array, count, [&](const std::string& text, std::uint64_t n) {
      const auto value = number_field(text);
      if (!value || !std::isfinite(*value)) {
        in.fail(array.named() + ": value " + std::to_string(n + 1) + " is \"" + text + "\", not a finite number");
      }
      batch.push_back(*value);
      if (batch.size() == 4096) {
        values(batch);
        batch.clear();
      }
    });
    if (!batch.empty()) values(batch);
    return;
  }
  // Guards the product count * type->size passed below, which could otherwise wrap around.
  if (count > std::numeric_limits<std::uint64_t>::max() / type->size) {
    in.fail_at(array.line, array.named() + ": more values than any array holds");
  }
  ValueAssembly assembly(in, array, *type, layout.big_endian, values);
  read_binary(data, in, array, layout, count * type->size, 0,
              [&](const char* bytes, std::size_t size) { assembly.bytes(bytes, size); });
  assembly.finish();
}

std::string read_vtk_string(VtkArrayData& data, const XmlInput& in, const VtkArray& array,
                            const VtkBinaryLayout& layout, std::size_t longest) {
  if (array.type != "String") in.fail_at(array.line, array.named() + ": holds " + array.type + ", not text");
  std::string bytes;
  if (array.format == VtkDataFormat::ascii) {
    // VTK writes a string array's bytes as numbers, each string ending with 0.
    read_ascii(data, in, array, longest, [&](const std::string& text, std::uint64_t n) {
      const auto value = unsigned_of(text);
      if (!value || *value > 255) {
        in.fail(array.named() + ": value " + std::to_string(n + 1) + " is \"" + text + "\", not a byte");
      }
      bytes += static_cast<char>(*value);
    }, true);
  } else {
    // No size is expected, so `longest` is the bound, as it is for the number of ascii values.
    read_binary(data, in, array, layout, std::nullopt, longest,
                [&](const char* data_bytes, std::size_t size) { bytes.append(data_bytes, size); });
  }
  // Keeps the first string when there are several: bytes 97 98 0 99 give "ab". Without a 0, find
  // gives npos and the whole is kept.
  return bytes.substr(0, bytes.find('\0'));
}

}  // namespace nerovix
