#include "readers/slice_volume.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "readers/grid_counts.h"
#include "readers/grid_parse_pool.h"
#include "base/text_lines.h"
#include "base/failure.h"
#include "base/slice_numbers.h"

namespace nerovix {

namespace {

// The line number (from 1) of the character at `offset`.
std::size_t line_at(std::string_view text, std::size_t offset) {
  LineCursor cursor(text.substr(0, offset + 1));
  while (cursor.next()) {
  }
  return std::max<std::size_t>(cursor.line_number(), 1);
}

// Offset of the first character after the header lines.
std::size_t values_begin(std::string_view text) {
  LineCursor cursor(text);
  for (int i = 0; i < linhas_iniciais; ++i) {
    // A text that ends inside its header has no values; the scan then starts at the end and reads
    // zero of them.
    if (!cursor.next()) return text.size();
  }
  return cursor.position();
}

}  // namespace

GridSize read_grid_size(std::string_view text, std::string_view file) {
  LineCursor cursor(text);
  cursor.next();
  const auto line = cursor.next();
  if (!line) throw InputFailure(file, 0, "has fewer than two lines, so no grid size on line 2");
  const auto fields = split_fields(*line);
  if (fields.size() < 2) throw InputFailure(file, 2, "the grid size line has fewer than two fields");
  GridSize size;
  // Every field of the line must be a whole number, although only the first two are kept.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto value = parse_integer(fields[i]);
    if (!value) {
      throw InputFailure(file, 2,
                         "field " + std::to_string(i + 1) + " of the grid size is \"" + std::string(fields[i]) +
                             "\", not a whole number");
    }
    if (i == 0) size.nptx = *value;
    if (i == 1) size.npty = *value;
  }
  // Dividing the limit avoids a product that could overflow: with a limit of 100 and npty 7, nptx
  // passes up to 14 (98 values). The tests for less than 1 come first and so also rule out a
  // division by zero.
  if (size.nptx < 1 || size.npty < 1 || size.nptx > largest_grid / size.npty) {
    throw InputFailure(file, 2, "the grid size " + std::to_string(size.nptx) + " x " + std::to_string(size.npty) +
                                    " is not a usable grid");
  }
  return size;
}

namespace {

// Reads the values after the header, handing each to `store` with its
// position; fails unless there are exactly `count` of them.
template <class Store>
void scan_grid_values(std::string_view text, std::string_view file, std::size_t count, Store store) {
  const char* p = text.data() + values_begin(text);
  const char* const end = text.data() + text.size();
  std::size_t read = 0;
  while (true) {
    while (p != end && is_field_space(*p)) ++p;
    if (p == end) break;
    double value = 0.0;
    const char* const field = p;
    const char* const stop = scan_number(p, end, value);
    // A number has to end at whitespace or at the end of the text, so digits with letters stuck to
    // them are refused as one field. The loop below runs to the end of that field so that the
    // message quotes all of it.
    if (stop == nullptr || (stop != end && !is_field_space(*stop))) {
      while (p != end && !is_field_space(*p)) ++p;
      throw InputFailure(file, line_at(text, static_cast<std::size_t>(field - text.data())),
                         "grid value \"" + std::string(field, p) + "\" is not a number");
    }
    // A value too large for a double reads as infinite; no surface or cube
    // file could use it.
    if (!std::isfinite(value)) {
      throw InputFailure(file, line_at(text, static_cast<std::size_t>(field - text.data())),
                         "grid value \"" + std::string(field, stop) + "\" is not a number within the range of a double");
    }
    // Tested before the value is stored, so `store` gets no position at or beyond `count`;
    // read_grid_values relies on this, as it indexes its span without a test of its own.
    if (read == count) {
      throw InputFailure(file, 0, "holds more than the " + std::to_string(count) + " grid values of its grid size");
    }
    store(read++, value);
    p = stop;
  }
  if (read != count) {
    throw InputFailure(file, 0,
                       "holds " + std::to_string(read) + " grid values, the grid size asks for " +
                           std::to_string(count));
  }
}

// The values of slice000's file, read before anything is sized by its
// header: they take no more memory than the text they come from.
std::vector<double> read_first_layer(std::string_view text, std::string_view file, std::size_t count) {
  std::vector<double> values;
  // Each value needs at least one character and a separator before the next, so the text's length
  // limits the reservation whatever the header claims: "1 2 3" has 5 characters and 5 / 2 + 1 = 3
  // values.
  values.reserve(std::min(count, text.size() / 2 + 1));
  scan_grid_values(text, file, count, [&](std::size_t, double value) { values.push_back(value); });
  return values;
}

// Counts in tenths of 1e9 bytes and rounds to the nearest: 200000000 values are 1.6e9 bytes, 16
// tenths, hence "1.6 GB".
std::string gigabytes(std::size_t values) {
  const double tenths = static_cast<double>(values) * sizeof(double) / 1e8;
  const long long rounded = static_cast<long long>(tenths + 0.5);
  return std::to_string(rounded / 10) + "." + std::to_string(rounded % 10) + " GB";
}

}  // namespace

void check_grid_values(std::string_view text, std::string_view file, GridSize size) {
  unsigned long long count = 0;
  // Negative counts are refused before the casts, which would turn them into huge unsigned
  // numbers. A count of zero passes and then demands a file without values.
  if (size.nptx < 0 || size.npty < 0 ||
      __builtin_mul_overflow(static_cast<unsigned long long>(size.nptx), static_cast<unsigned long long>(size.npty),
                             &count)) {
    throw InputFailure(file, 2, "its grid size " + std::to_string(size.nptx) + " x " + std::to_string(size.npty) +
                                    " is beyond any count of values");
  }
  scan_grid_values(text, file, static_cast<std::size_t>(count), [](std::size_t, double) {});
}

void read_grid_values(std::string_view text, std::string_view file, std::span<double> values) {
  // Values go straight into the caller's span, so after a failure the part read before it is
  // already overwritten.
  scan_grid_values(text, file, values.size(), [&](std::size_t n, double value) { values[n] = value; });
}

SliceVolume::SliceVolume(const std::string& path, const std::string& surf, long long n_planos) {
  const auto slices = viewer_slice_numbers(n_planos);
  const auto file_of = [&](long long slice) { return path + "/" + slice_directory_name(slice) + "/" + surf + ".DAT"; };

  std::string file = file_of(slices.front());
  try {
    std::string text = read_text_file(file);
    const GridSize size = read_grid_size(text, file);
    nptx = size.nptx;
    npty = size.npty;
    layer_count = static_cast<long long>(slices.size());
    std::vector<double> first_layer = read_first_layer(text, file, values_per_layer());
    // The text is released before the whole volume is allocated, as first_layer is after its copy,
    // to keep the peak of memory down.
    text = {};
    const std::size_t volume_values = values_per_layer() * slices.size();
    // This allocation has its own handler because its message can give the size asked for; the
    // outer handler covers the other allocations and names the file being worked on at that
    // moment.
    try {
      tabela_inicial.resize(volume_values);
    } catch (const std::bad_alloc&) {
      throw InputFailure(file, 2,
                         "the slice volume of " + std::to_string(slices.size()) + " layers of " +
                             std::to_string(nptx) + " x " + std::to_string(npty) + " values (" +
                             gigabytes(volume_values) + ") by this grid size does not fit in memory");
    }
    std::copy(first_layer.begin(), first_layer.end(), tabela_inicial.begin());
    first_layer = {};

    // Files are read one at a time, in slice order; the text of each is
    // parsed on a worker thread into its own layer. Once a failure is known
    // no further file is opened.
    GridParsePool pool(values_per_layer(), tabela_inicial);
    // Layer 0 is already in place, so the loop starts with the second slice.
    for (std::size_t layer = 1; layer < slices.size() && !pool.failed(); ++layer) {
      file = file_of(slices[layer]);
      try {
        text = read_text_file(file);
      } catch (const Failure&) {
        // The failure is recorded under its layer instead of thrown from here, so control still
        // reaches pool.finish() with the parses of earlier layers handed in.
        pool.fail_at(layer, std::current_exception());
        break;
      }
      // The text is moved out, and the next turn assigns `text` afresh before using it.
      pool.parse(layer, file, std::move(text));
    }
    pool.finish();
  } catch (const std::bad_alloc&) {
    throw InputFailure(file, 0, "not enough memory to read it into the slice volume");
  }
}

}  // namespace nerovix
