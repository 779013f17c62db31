#pragma once
// Dimensoes: the plot window echoed by the map runs, read from the outputs
// `slice000/*.out` and `slice100/*.out` of a project directory.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/length_units.h"
#include "base/setting.h"

namespace nerovix {


// The plot window as plain values: the ranges of the map plane and the z
// range of the slices in Å, and the extents of the scene box.
struct PlotWindow {
  double xmi = 0, xma = 0, x_inc = 0;
  double ymi = 0, yma = 0, y_inc = 0;
  double zmi = 0, zma = 0, delta_z = 0;
  double dim_x_bohr = 0, dim_y_bohr = 0;
};

class Dimensoes : public PlotWindow {
 public:
  // Reads the outputs of the project directory `local`.
  explicit Dimensoes(const std::string& local);

  // Readers of one output's text, in the order the constructor uses them;
  // `file` names it in failure messages.
  void read_slice000_output(std::string_view text, std::string_view file);
  void read_slice100_output(std::string_view text, std::string_view file);
  // Fails when a value is still unset; then computes the extents.
  void finish(std::string_view local);

  Setting<std::string> name{"name (the run title of the slice000 output)"};

 private:
  Dimensoes() = default;
  friend Dimensoes plot_window_from_texts(const std::vector<std::string_view>&,
                                          const std::vector<std::string_view>&);
  friend PlotWindow plot_window_of_output(std::string_view, std::string_view);
  bool window_read_ = false;
  bool zma_read_ = false;
};

// For tests and fuzzing: the plot window of the given slice000 and slice100
// output texts, in order.
Dimensoes plot_window_from_texts(const std::vector<std::string_view>& slice000_outputs,
                                 const std::vector<std::string_view>& slice100_outputs);

// The plot window one map output echoes (its x and y ranges and its plane
// height as zmi); fails naming `file` when the output holds none.
PlotWindow plot_window_of_output(std::string_view text, std::string_view file);

// The height of a map run's plane as its output prints it: the 3rd field of
// the z line of the last plot window block, in bohr, and the unit of the last
// digit printed (the height is known to half of it).
struct PlaneHeight {
  double bohr = 0;
  double last_digit = 0;
  std::size_t line = 0;  // of the z line
};
// nullopt when the text holds no plot window block.
std::optional<PlaneHeight> last_plane_height(std::string_view text, std::string_view file);

// Multiplies by 100000, rounds half to even, divides by 100000.
double round_to_5_decimals(double value);

// The regular files directly inside `directory` whose names end in `suffix`,
// names beginning with a point excluded, sorted by name. A directory that
// does not exist holds none; one that cannot be listed is an InputFailure
// saying why.
std::vector<std::string> files_ending_in(const std::string& directory, std::string_view suffix);

}  // namespace nerovix
