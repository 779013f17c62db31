#include "run/file_management.h"

#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/conversions.h"
#include "base/failure.h"
#include "base/text_lines.h"
#include "base/number_text.h"
#include "base/slice_numbers.h"
#include "readers/plot_window.h"
#include "run/map_keywords.h"
#include "setup/local_map_runs.h"
#include "setup/map_input.h"
#include "setup/map_run_record.h"
#include "setup/process_identity.h"
#include "setup/run_counter.h"
#include "setup/set_up_lock.h"
#include "setup/slice_plan.h"
#include "setup/wait_notice.h"
#include "setup/workspace_files.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "set-up of the calculation";

// The executable's directory is read only when a run is due.
std::string properties_program(const RunSettings& s) { return s.path_properties.get(stage) + "/properties"; }

// One run of `properties` in `directory`, reading `input` and writing `output`
// there.
ProcessStart properties_run(const RunSettings& s, const std::string& directory, const std::string& input,
                            const std::string& output) {
  ProcessStart start;
  start.executable = properties_program(s);
  start.working_directory = directory;
  start.input_file = directory + "/" + input;
  start.output_file = directory + "/" + output;
  return start;
}

// The input files are written line by line, the calculation directory's
// name among them, and the project name becomes part of every path below the
// project: a line end in either would split a line.
void refuse_line_ends(const std::string& name, std::string_view what) {
  nerovix::refuse_line_ends(name, stage, what, "the set-up cannot write");
}

long long unix_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

File_Management::File_Management(RunSettings& s, SliceForm& form, ProcessLauncher& launcher,
                                 MapRunLauncher* chosen_map_runs, std::ostream* terminal) {
  LocalMapRuns local_map_runs(launcher);
  MapRunLauncher& map_runs = chosen_map_runs ? *chosen_map_runs : local_map_runs;
  form.show(s);

  const std::string local = s.local.get(stage);
  refuse_line_ends(local, "the calculation directory");
  if (s.proj_name.is_set()) refuse_line_ends(*s.proj_name.value(), "the project name");

  const long long nslices = whole_number_of(s.n_slices.get(stage), "n_slices");
  const PlanePoint a{0.0, 0.0};
  const PlanePoint b{1.0, 0.0};
  const PlanePoint c{0.0, 1.0};
  const double x_min = decimal_of(s.x_min.get(stage), "x_min");
  const double x_max = decimal_of(s.x_max.get(stage), "x_max");
  const double x_inc = decimal_of(s.x_inc.get(stage), "x_inc");
  const double y_min = decimal_of(s.y_min.get(stage), "y_min");
  const double y_max = decimal_of(s.y_max.get(stage), "y_max");
  const double y_inc = decimal_of(s.y_inc.get(stage), "y_inc");
  const double z_min = decimal_of(s.zmin.get(stage), "zmin");
  const double z_max = decimal_of(s.zmax.get(stage), "zmax");

  if (s.all_plt.get(stage)) {
    for (auto* map_switch : map_switches(s)) *map_switch = true;
  }

  const std::string name = last_component(local);
  const long long inc = slice_number_step(nslices);
  const double inc_z = (z_max - z_min) / static_cast<double>(nslices);
  // The heights come from repeated addition; their digits depend on it. Each
  // is written in bohr and must be a number: all are checked before anything
  // is written. A step of 0 has no slices and fails further on.
  std::vector<double> heights;
  if (inc > 0) {
    double z = z_min;
    for (long long number : setup_slice_numbers(inc)) {
      if (!std::isfinite(z / bohr_to_ang)) {
        throw Failure(std::string(stage) + ": the height of " + slice_directory_name(number) +
                      " is not a finite number in bohr (zmin, zmax and n_slices give steps of " +
                      number_text(inc_z) + " Å from " + number_text(z_min) + " Å)");
      }
      heights.push_back(z);
      z += inc_z;
    }
  }

  const std::string trho = local + "/trho";
  const std::string fort9 = local + "/fort.9";
  FileLock set_up_lock = lock_for_set_up(local, terminal);
  if (!is_existing_directory(trho)) {
    create_directory(trho);
    copy_file_to(fort9, trho + "/fort.9");
  }
  if (!is_existing_file(trho + "/trho.inp")) write_text_file(trho + "/trho.inp", trho_input_text());
  if (!is_existing_file(trho + "/trho.out")) {
    const WaitNotice notice(terminal, "the topology run in " + trho);
    launcher.run_and_wait(properties_run(s, trho, "trho.inp", "trho.out"));
  }

  const long long cont = advance_run_counter(local);

  const std::string project =
      local + "/pl2d_" + std::to_string(nslices) + "_" + std::to_string(cont) + "_" + s.proj_name.get(stage);
  create_directory(project);
  copy_tree(trho, project + "/trho");
  set_up_lock.release();

  std::vector<std::string> names;
  std::vector<std::string> slices;
  for (long long number : setup_slice_numbers(inc)) {
    names.push_back(slice_directory_name(number));
    slices.push_back(project + "/" + names.back());
  }
  for (const auto& slice : slices) create_directory(slice);
  for (const auto& slice : slices) copy_file_to(fort9, slice + "/fort.9");

  MapInput input;
  input.a = a;
  input.b = b;
  input.c = c;
  input.x_min = x_min, input.x_max = x_max, input.x_inc = x_inc;
  input.y_min = y_min, input.y_max = y_max, input.y_inc = y_inc;
  input.title = name;
  MapRunRecord record;
  record.started = unix_seconds();
  record.boot = current_boot_id();
  for (std::size_t k = 0; k < slices.size(); ++k) {
    const auto switches = map_switches(s);
    for (std::size_t i = 0; i < switches.size(); ++i) input.maps[i] = switches[i]->get(stage);
    input.height = heights[k];
    write_text_file(slices[k] + "/" + std::string(map_input_name), pl2d_input_text(input));
    map_runs.start({names[k], slices[k], properties_program(s)});
  }
  // The maps every input asks for, as the switches stand (unset ones asked nothing).
  for (const MapKeyword& map : map_keywords) {
    if ((s.*map.map_switch).value().value_or(false)) record.maps.emplace_back(map.keyword);
  }
  record.slices = map_runs.finish(project);
  write_text_file(project + "/" + std::string(map_run_record_name), map_run_record_text(record));
}

}  // namespace nerovix
