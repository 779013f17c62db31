#include "run/set_up_steps.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/conversions.h"
#include "base/failure.h"
#include "base/text_lines.h"
#include "base/number_text.h"
#include "base/slice_numbers.h"
#include "readers/plot_window.h"
#include "run/map_keywords.h"
#include "setup/deferred_signals.h"
#include "setup/process_identity.h"
#include "setup/run_counter.h"
#include "setup/slice_plan.h"
#include "setup/topology_run.h"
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
  // Both files are given with the full directory: "trho.inp" in "/c/trho" becomes
  // "/c/trho/trho.inp", whatever the current directory is.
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
  // The qualifier is needed: the two-argument function of the same name in this unnamed namespace
  // hides the outer one, and a plain call would not find it.
  nerovix::refuse_line_ends(name, stage, what, "the set-up cannot write");
}

// The project directory is named after the project: a name that is a path
// of its own would put the project somewhere else.
void refuse_outside_names(const std::string& name) {
  if (is_plain_entry_name(name)) return;
  throw Failure(std::string(stage) + ": the project name \"" + name +
                "\" is not a plain name (it holds \"/\" or is \".\" or \"..\"); the project must stay inside the "
                "calculation directory");
}

std::string trho_of(const SetUpPlan& plan) { return plan.local + "/trho"; }
std::string fort9_of(const SetUpPlan& plan) { return plan.local + "/fort.9"; }

// A topology output reused from an earlier set-up belongs to the fort.9 it
// was computed from, kept in trho/; a project whose maps come from another
// structure would not match its atoms.
void refuse_changed_structure(const SetUpPlan& plan) {
  const std::string trho = trho_of(plan);
  const std::string fort9 = fort9_of(plan);
  if (!is_existing_file(fort9) || !is_existing_file(trho + "/fort.9")) return;
  if (have_same_content(fort9, trho + "/fort.9")) return;
  throw Failure(std::string(stage) + ": " + fort9 + " differs from " + trho + "/fort.9, the structure the topology " +
                "output " + trho + "/trho.out was computed from; remove " + trho + "/trho.out so that the topology " +
                "runs again on the new fort.9 (or put the old fort.9 back)");
}

}  // namespace

SetUpPlan plan_set_up(RunSettings& s) {
  SetUpPlan plan;
  plan.local = s.local.get(stage);
  refuse_line_ends(plan.local, "the calculation directory");
  // An unset name is passed over here and fails at the get further down, after the numeric
  // settings have been read.
  if (s.proj_name.is_set()) refuse_line_ends(*s.proj_name.value(), "the project name");

  plan.nslices = whole_number_of(s.n_slices.get(stage), "n_slices");
  MapInput& input = plan.map_input;
  // These three points are the same for each slice; launch_map_runs varies only the height.
  input.a = {0.0, 0.0};
  input.b = {1.0, 0.0};
  input.c = {0.0, 1.0};
  input.x_min = decimal_of(s.x_min.get(stage), "x_min");
  input.x_max = decimal_of(s.x_max.get(stage), "x_max");
  input.x_inc = decimal_of(s.x_inc.get(stage), "x_inc");
  input.y_min = decimal_of(s.y_min.get(stage), "y_min");
  input.y_max = decimal_of(s.y_max.get(stage), "y_max");
  input.y_inc = decimal_of(s.y_inc.get(stage), "y_inc");
  const double z_min = decimal_of(s.zmin.get(stage), "zmin");
  const double z_max = decimal_of(s.zmax.get(stage), "zmax");

  // Has to precede the copy into input.maps below, or the maps switched on here would be missing
  // from both the input and the record.
  if (s.all_plt.get(stage)) {
    for (auto* map_switch : map_switches(s)) *map_switch = true;
  }
  input.title = last_component(plan.local);
  const auto switches = map_switches(s);
  for (std::size_t i = 0; i < switches.size(); ++i) input.maps[i] = switches[i]->get(stage);
  // The switches, input.maps and map_keywords are matched by index, so their orders must agree:
  // entry i of one stands for the same map in the others.
  for (std::size_t i = 0; i < map_keywords.size(); ++i) {
    if (input.maps[i]) plan.maps.emplace_back(map_keywords[i].keyword);
  }
  plan.project_name = s.proj_name.get(stage);
  refuse_outside_names(plan.project_name);

  // Every slice is checked before anything is written: its number, and its
  // height, which is written in bohr and must be a number. The heights come
  // from repeated addition; their digits depend on it.
  if (!is_usable_slice_count(plan.nslices)) throw Failure(std::string(stage) + ": " + slice_count_refusal(plan.nslices));
  const std::vector<long long> numbers = setup_slice_numbers(plan.nslices);
  // With zmin 0, zmax 3 and 6 slices the step is 0.5, so the heights run 0, 0.5, 1 and on, one for
  // each number in the list; the length of that list, not this division, decides where they stop.
  const double inc_z = (z_max - z_min) / static_cast<double>(plan.nslices);
  double z = z_min;
  for (long long number : numbers) {
    if (!std::isfinite(z / bohr_to_ang)) {
      throw Failure(std::string(stage) + ": the height of " + slice_directory_name(number) +
                    " is not a finite number in bohr (zmin, zmax and n_slices give steps of " +
                    number_text(inc_z) + " Å from " + number_text(z_min) + " Å)");
    }
    // Names and heights are pushed together, so index k means the same slice in both vectors;
    // launch_map_runs pairs them that way.
    plan.slices.push_back(slice_directory_name(number));
    plan.heights.push_back(z);
    z += inc_z;
  }
  return plan;
}

void run_topology(const SetUpPlan& plan, const RunSettings& s, ProcessLauncher& launcher, std::ostream* terminal,
                  std::ostream& notes) {
  const std::string trho = trho_of(plan);
  if (!is_existing_directory(trho)) create_directory(trho);
  const std::string output = trho + "/trho.out";
  const bool due = !is_existing_file(output) || !is_reusable_topology_output(output, notes);
  if (due) {
    // The run reads the structure as it is now, whatever an earlier run read.
    replace_with_copy(fort9_of(plan), trho + "/fort.9");
  } else {
    refuse_changed_structure(plan);
  }
  if (!is_existing_file(trho + "/trho.inp")) write_text_file(trho + "/trho.inp", trho_input_text());
  if (due) {
    const WaitNotice notice(terminal, "the topology run in " + trho);
    run_topology_analysis(launcher, properties_run(s, trho, "trho.inp", "trho.out"), plan.local, notes);
  }
}

std::string make_project(const SetUpPlan& plan, RunRecordKeeper& record) {
  const long long cont = advance_run_counter(plan.local);
  const std::string project = plan.local + "/pl2d_" + std::to_string(plan.nslices) + "_" + std::to_string(cont) +
                              "_" + plan.project_name;
  // `status` finds the project with its record or not at all: never a
  // project whose runs look failed because nothing says they are starting.
  create_filled_directory(project, [&](const std::string& directory) {
    record.write_into(directory);
    copy_tree(trho_of(plan), directory + "/trho");
  });
  record.place(project);
  return project;
}

void make_slices(const SetUpPlan& plan, const std::string& project) {
  // All directories are made before the first copy, so a directory that cannot be created fails
  // before any fort.9 is copied.
  for (const auto& slice : plan.slices) create_directory(project + "/" + slice);
  for (const auto& slice : plan.slices) copy_file_to(fort9_of(plan), project + "/" + slice + "/fort.9");
}

RunRecordKeeper::RunRecordKeeper(const SetUpPlan& plan, long long started) {
  record_.started = started;
  record_.boot = current_boot_id();
  record_.setup_pid = ::getpid();
  record_.setup_start_ticks = process_start_ticks(record_.setup_pid).value_or(0);
  record_.maps = plan.maps;
  for (const auto& slice : plan.slices) record_.slices.push_back({slice, SliceLaunch::Kind::starting, 0, 0, 0, 0});
}

void RunRecordKeeper::write_into(const std::string& directory) const {
  write_text_file(directory + "/" + std::string(map_run_record_name), map_run_record_text(record_));
}

void RunRecordKeeper::place(const std::string& project) {
  file_ = project + "/" + std::string(map_run_record_name);
  last_write_ = std::chrono::steady_clock::now();
}

void RunRecordKeeper::end_unstarted() {
  for (auto& launch : record_.slices) {
    if (launch.kind == SliceLaunch::Kind::starting) launch = {launch.slice, SliceLaunch::Kind::not_started, 0, 0, 0, 0};
  }
  write();
}

void RunRecordKeeper::write() {
  write_text_file(file_, map_run_record_text(record_));
  // Taken after the write, so the interval tested in set runs from the end of one write to the
  // next change.
  last_write_ = std::chrono::steady_clock::now();
}

void RunRecordKeeper::set(std::size_t slice, const SliceLaunch& launch) {
  // An index outside the planned slices throws std::out_of_range. With a write ending at 0 ms, a
  // change at 50 ms stays in memory and reaches the file with one at 210 ms, or with a set_all.
  record_.slices.at(slice) = launch;
  // Each write is flushed to disk; a hundred starts take a fraction of a
  // second, so the record follows them a few times a second, and whole at
  // the end.
  if (std::chrono::steady_clock::now() - last_write_ >= std::chrono::milliseconds(200)) write();
}

void RunRecordKeeper::set_all(const std::vector<SliceLaunch>& launches) {
  record_.slices = launches;
  write();
}

void RunRecordKeeper::set_all(SliceLaunch::Kind kind) {
  // The new value is built in full before it is assigned, so the slice name survives while the
  // other fields go back to zero.
  for (auto& launch : record_.slices) launch = {launch.slice, kind, 0, 0, 0, 0};
  write();
}

void launch_map_runs(const SetUpPlan& plan, const RunSettings& s, const std::string& project,
                     MapRunLauncher& map_runs, RunRecordKeeper& record) {
  MapInput input = plan.map_input;
  // Held back until the record names every run started; then, when this
  // goes, the signal ends the set-up.
  const DeferredSignals signals;
  for (std::size_t k = 0; k < plan.slices.size(); ++k) {
    if (signals.pending() != 0) {
      record.end_unstarted();
      return;
    }
    const std::string directory = project + "/" + plan.slices[k];
    input.height = plan.heights[k];
    write_text_file(directory + "/" + std::string(map_input_name), pl2d_input_text(input));
    const std::string executable = properties_program(s);
    record.set(k, map_runs.start({plan.slices[k], directory, executable}));
  }
  try {
    record.set_all(map_runs.finish(project));  // written whether or not anything changed
  } catch (const LaunchFailure& failure) {
    record.set_all(failure.launches());
    const auto& launches = failure.launches();
    if (std::any_of(launches.begin(), launches.end(),
                    [](const SliceLaunch& l) { return l.kind == SliceLaunch::Kind::slurm_unknown; })) {
      throw Failure(std::string(failure.what()) + "; the runs may have been queued all the same, so the run record " +
                    project + "/" + std::string(map_run_record_name) +
                    " says their state is unknown: look at squeue before you submit them again");
    }
    throw;
  } catch (const Failure&) {
    record.set_all(SliceLaunch::Kind::not_started);
    throw;
  }
}

void keeping_the_record(RunRecordKeeper& record, const std::function<void()>& steps) {
  try {
    steps();
  } catch (const std::exception& failure) {
    try {
      record.end_unstarted();
    } catch (const std::exception& also) {
      throw Failure(std::string(failure.what()) + "; the run record " + record.file() +
                    " cannot say which runs never started: " + also.what());
    }
    throw;
  }
}

void refuse_unstarted_runs(const std::vector<SliceLaunch>& launches, const std::string& project) {
  std::vector<std::string> unstarted;
  for (const auto& launch : launches) {
    if (launch.kind == SliceLaunch::Kind::not_started) unstarted.push_back(launch.slice);
  }
  if (unstarted.empty()) return;
  std::string names;
  for (std::size_t i = 0; i < unstarted.size(); ++i) names += (i == 0 ? "" : ", ") + unstarted[i];
  // With 2 of 21 unstarted the text reads "2 of the 21 map runs could not start (slice004,
  // slice009); the others were started"; when all are unstarted the names are left out.
  const std::string which = unstarted.size() == launches.size()
                                ? "none of the " + std::to_string(launches.size()) + " map runs could start"
                                : std::to_string(unstarted.size()) + " of the " + std::to_string(launches.size()) +
                                      " map runs could not start (" + names + "); the others were started";
  throw Failure(std::string(stage) + ": " + which + " (see the messages above); the run record " + project + "/" +
                std::string(map_run_record_name) + " keeps them as not started");
}

}  // namespace nerovix
