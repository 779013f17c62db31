#pragma once
// The data of one VTK XML array, as a VTK file stores it: ascii numbers in
// the element's text; base64 in the element's text ("binary"); or in the
// appended section, raw or base64, at the array's offset. Binary data opens
// with a header of UInt32 or UInt64 words in the file's byte order: the
// byte count, or with vtkZLibDataCompressor the block count, the block
// size, the size of a partial last block (0 when it is whole) and each
// block's compressed size, the zlib streams following.
//
// Values come out as doubles, in order, a batch at a time, so an array is
// never held as text or bytes whole. Every failure is an InputFailure naming
// the file, a line and the array.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/vtk_xml_input.h"

namespace nerovix {

// How the file stores binary data (the VTKFile element's attributes).
struct VtkBinaryLayout {
  bool big_endian = false;
  bool header_64 = false;   // header_type="UInt64"
  bool compressed = false;  // compressor="vtkZLibDataCompressor"
};

enum class VtkDataFormat { ascii, binary, appended };

// A DataArray or Array element's attributes.
struct VtkArray {
  std::string name;
  std::string type;  // as written: "Float64", "Int32", "String"
  long long components = 1;
  VtkDataFormat format = VtkDataFormat::ascii;
  std::uint64_t offset = 0;  // into the appended data
  std::size_t line = 0;
  std::string element;  // "DataArray" or "Array"

  // "the array rho (line 12)", for failures.
  std::string named() const;
};

// The attributes of `tag`; a type, a format or a component count that is
// no VTK's fails naming the array.
VtkArray vtk_array_of(const XmlTag& tag, const XmlInput& in);

// Where an array's characters or bytes come from.
class VtkArrayData {
 public:
  virtual ~VtkArrayData() = default;
  // The next character or byte; -1 at the end of the data.
  virtual int next() = 0;
  // Reads `count` bytes, failing when the data ends first.
  virtual void read(char* into, std::size_t count) = 0;
  // At least as many bytes as can still come.
  virtual std::uint64_t most_remaining() const = 0;
};

// The text of an inline array (what follows its start tag): characters up
// to its end tag, child elements (VTK's InformationKey) and comments
// skipped. finish() reads the rest and fails on anything but blanks.
class VtkInlineText : public VtkArrayData {
 public:
  // `self_closed`: the array's tag closed itself, so it holds no text.
  VtkInlineText(XmlInput& in, const VtkArray& array, bool self_closed)
      : in_(in), array_(array), ended_(self_closed) {}
  int next() override;
  void read(char* into, std::size_t count) override;
  std::uint64_t most_remaining() const override { return in_.most_remaining(); }
  void finish();

 private:
  XmlInput& in_;
  const VtkArray& array_;
  bool ended_ = false;
};

// Appended raw bytes, read from where the input stands.
class VtkAppendedBytes : public VtkArrayData {
 public:
  VtkAppendedBytes(XmlInput& in, const VtkArray& array) : in_(in), array_(array) {}
  int next() override { return in_.get(); }
  void read(char* into, std::size_t count) override;
  std::uint64_t most_remaining() const override { return in_.most_remaining(); }

 private:
  XmlInput& in_;
  const VtkArray& array_;
};

// The bytes that the base64 characters of `text` stand for; blanks between
// them are skipped, padding may end any group of four (VTK encodes a
// header and its data apart).
class VtkBase64 : public VtkArrayData {
 public:
  VtkBase64(VtkArrayData& text, XmlInput& in, const VtkArray& array) : text_(text), in_(in), array_(array) {}
  int next() override;
  void read(char* into, std::size_t count) override;
  std::uint64_t most_remaining() const override { return text_.most_remaining() / 4 * 3 + held_.size(); }
  // True when bytes decoded are left over.
  bool holds_more() const { return taken_ < held_.size(); }

 private:
  bool decode_group();

  VtkArrayData& text_;
  XmlInput& in_;
  const VtkArray& array_;
  std::string held_;
  std::size_t taken_ = 0;
};

// Receives an array's values, a batch at a time, in order.
using VtkValues = std::function<void(std::span<const double>)>;

// Reads `count` values of the numeric array `array` from `data` (its text
// for ascii, its bytes otherwise): fewer or more, a value that is not a
// finite number, a header that disagrees with the count or a block that
// does not inflate fails.
void read_vtk_values(VtkArrayData& data, const XmlInput& in, const VtkArray& array, const VtkBinaryLayout& layout,
                     std::uint64_t count, const VtkValues& values);

// The first string of the String array `array` (each string of a VTK string
// array ends with a NUL); at most `longest` bytes are read.
std::string read_vtk_string(VtkArrayData& data, const XmlInput& in, const VtkArray& array,
                            const VtkBinaryLayout& layout, std::size_t longest);

}  // namespace nerovix
