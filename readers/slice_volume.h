#pragma once
// SliceVolume: the grid of one field from every slice of a project, stacked
// into layers. A grid file `SURF*.DAT` holds `nptx` values per row (its first
// count) and `npty` rows (its second count), x fastest; layer k, row i,
// column j holds value i * nptx + j of slice k. The index blocks Z, X and Y
// (layer, row and column of every value) follow from the position of the
// value and are computed, not stored.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nerovix {

inline constexpr int linhas_iniciais = 5;

class SliceVolume {
 public:
  // Reads `<path>/sliceNNN/<surf>.DAT` for every slice number of `n_planos`.
  SliceVolume(const std::string& path, const std::string& surf, long long n_planos);

  long long nptx = 0;         // values per row (first count of slice000's header)
  long long npty = 0;         // rows per layer (second count)
  long long layer_count = 0;  // n_planos + 1
  std::vector<double> tabela_inicial;  // layer by layer, row by row, column by column

  std::size_t values_per_layer() const { return static_cast<std::size_t>(nptx * npty); }
  // The index blocks, for the value at position n of tabela_inicial.
  long long layer_of(std::size_t n) const { return static_cast<long long>(n / values_per_layer()); }
  long long row_of(std::size_t n) const { return static_cast<long long>(n % values_per_layer()) / nptx; }
  long long column_of(std::size_t n) const { return static_cast<long long>(n % values_per_layer()) % nptx; }
  double at(long long layer, long long row, long long column) const {
    return tabela_inicial[static_cast<std::size_t>((layer * npty + row) * nptx + column)];
  }
};

// The grid size of a slice000 grid file: fields of its second line.
struct GridSize {
  long long nptx = 0;
  long long npty = 0;
};
GridSize read_grid_size(std::string_view text, std::string_view file);

// Counts the values after the first five lines of a grid file, keeping
// none: fails unless there are exactly the nptx x npty of `size`, whatever
// that size claims.
void check_grid_values(std::string_view text, std::string_view file, GridSize size);

// Reads the values after the first five lines of a grid file into `values`;
// fails unless there are exactly values.size() of them.
void read_grid_values(std::string_view text, std::string_view file, std::span<double> values);

}  // namespace nerovix
