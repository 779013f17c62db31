#include "readers/slice_volume.h"

#include <algorithm>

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
  constexpr long long largest_grid = 1LL << 31;
  if (size.nptx < 1 || size.npty < 1 || size.nptx > largest_grid / size.npty) {
    throw InputFailure(file, 2, "the grid size " + std::to_string(size.nptx) + " x " + std::to_string(size.npty) +
                                    " is not a usable grid");
  }
  return size;
}

void read_grid_values(std::string_view text, std::string_view file, std::span<double> values) {
  const char* p = text.data() + values_begin(text);
  const char* const end = text.data() + text.size();
  std::size_t read = 0;
  while (true) {
    while (p != end && is_field_space(*p)) ++p;
    if (p == end) break;
    double value = 0.0;
    const char* const field = p;
    const char* const stop = scan_number(p, end, value);
    if (stop == nullptr || (stop != end && !is_field_space(*stop))) {
      while (p != end && !is_field_space(*p)) ++p;
      throw InputFailure(file, line_at(text, static_cast<std::size_t>(field - text.data())),
                         "grid value \"" + std::string(field, p) + "\" is not a number");
    }
    if (read == values.size()) {
      throw InputFailure(file, 0,
                         "holds more than the " + std::to_string(values.size()) + " grid values of its grid size");
    }
    values[read++] = value;
    p = stop;
  }
  if (read != values.size()) {
    throw InputFailure(file, 0,
                       "holds " + std::to_string(read) + " grid values, the grid size asks for " +
                           std::to_string(values.size()));
  }
}

SliceVolume::SliceVolume(const std::string& path, const std::string& surf, long long n_planos) {
  const auto slices = viewer_slice_numbers(n_planos);
  const auto file_of = [&](long long slice) { return path + "/" + slice_directory_name(slice) + "/" + surf + ".DAT"; };

  const std::string first_file = file_of(slices.front());
  const GridSize size = read_grid_size(read_text_file(first_file), first_file);
  nptx = size.nptx;
  npty = size.npty;
  layer_count = static_cast<long long>(slices.size());
  tabela_inicial.resize(values_per_layer() * slices.size());

  // Files are read one at a time, in slice order; the text of each is parsed
  // on a worker thread into its own layer.
  GridParsePool pool(values_per_layer(), tabela_inicial);
  for (std::size_t layer = 0; layer < slices.size(); ++layer) {
    std::string file = file_of(slices[layer]);
    std::string text;
    try {
      text = read_text_file(file);
    } catch (...) {
      pool.fail_at(layer, std::current_exception());
      break;
    }
    pool.parse(layer, std::move(file), std::move(text));
  }
  pool.finish();
}

}  // namespace nerovix
