#pragma once
// A volume file's text in chunks, so that a grid of millions of values is
// parsed as it comes and never held as text whole: a plain file, a gzip
// file (told by its first two bytes, whatever its name) inflated through
// zlib as it is read, or a text already in memory.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace nerovix {

class TextSource {
 public:
  virtual ~TextSource() = default;
  // Appends the next chunk of text to `buffer`; false, appending nothing,
  // at the end of the text.
  virtual bool read_into(std::string& buffer) = 0;
  // At least as many characters as are still to come (for a gzip file, the
  // most that its compressed bytes can inflate to): lets a reader refuse a
  // grid that the file cannot hold before allocating for it.
  virtual std::size_t most_remaining() const = 0;
};

// Opens the file at `path` for reading in chunks. Throws an InputFailure
// naming the file when it cannot be opened or is no regular file; a gzip
// file that does not inflate fails naming it as it is read.
std::unique_ptr<TextSource> open_text_source(const std::string& path);

// Bytes in memory read as a file is (plain or gzip), at most `chunk` bytes
// and characters at a time: the chunked reading, tried on small chunks by
// the tests and the fuzz targets. `name` names it in failures.
std::unique_ptr<TextSource> text_source_of_bytes(std::string bytes, std::string name, std::size_t chunk);

// The first name of a path without a compression suffix: "CHGCAR" for
// ".../CHGCAR.gz", as the format is told by the name of the file inside.
std::string uncompressed_name(const std::string& path);

}  // namespace nerovix
