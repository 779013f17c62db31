/*
 * Finds out which slices and grid maps a project should have, then where each run stands. The
 * ProjectRuns constructor settles both lists once, from the run record or, without one, from the
 * project's name and files. Each update then asks for the phases of the runs and judges the files
 * of those that have ended. Slices, phases and record entries are matched by position, so their
 * order and count must agree. The judging of one slice is a free function that needs no record.
 */
#include "run/map_run_status.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "base/failure.h"
#include "base/parallel_for.h"
#include "base/slice_numbers.h"
#include "base/text_lines.h"
#include "readers/plot_window.h"
#include "readers/slice_volume.h"
#include "run/map_keywords.h"
#include "setup/map_run_launcher.h"
#include "setup/map_run_phases.h"
#include "setup/slice_plan.h"
#include "setup/slurm_map_runs.h"

namespace nerovix {

namespace fs = std::filesystem;

namespace {

// A listing error ends the loop and is thrown after it, so a partial list is never returned.
// Directory iteration has no set order, hence the sort.
std::vector<std::string> slice_directories(const std::string& project) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(project, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind_error;
    const std::string name = it->path().filename().string();
    if (is_slice_directory_name(name) && it->is_directory(kind_error)) names.push_back(name);
  }
  if (error) throw Failure(project + ": cannot be listed: " + error.message());
  std::sort(names.begin(), names.end());
  return names;
}

// Without a record: the grid files of the isosurface fields found in any slice.
std::vector<std::string> grid_maps_found(const std::string& project, const std::vector<std::string>& slices) {
  std::set<std::string> found;
  for (const auto& slice : slices) {
    for (const auto& file : files_ending_in(project + "/" + slice, ".DAT")) {
      // Drops the four characters of ".DAT": SURFRHOO.DAT gives SURFRHOO.
      const std::string keyword = file.substr(0, file.size() - 4);
      const auto map = map_keyword_of(keyword);
      if (map && map->is_isosurface_field()) found.insert(keyword);
    }
  }
  std::vector<std::string> ordered;
  // The set is sorted by name; walking the table restores the table's order, with SURFRHOO ahead
  // of SURFGRHO.
  for (const MapKeyword& map : map_keywords) {
    if (found.contains(std::string(map.keyword))) ordered.emplace_back(map.keyword);
  }
  return ordered;
}

// The slices a set-up made for a project named pl2d_<count>_..., by that
// count; nothing when the name says no count the set-up makes.
std::optional<std::vector<std::string>> slices_named_by(const std::string& project) {
  const std::string name = fs::path(project).filename().string();
  if (!name.starts_with("pl2d_")) return std::nullopt;
  // For pl2d_20_x the next underscore is at 7, so two characters from 5 give "20". Without a
  // second underscore the rest of the name is taken, and the digit test below decides.
  const std::string count = name.substr(5, name.find('_', 5) - 5);
  // At most three digits pass, so the conversion below can neither overflow nor throw.
  if (count.empty() || count.size() > 3 || count.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const long long slices = std::stoll(count);
  if (!is_usable_slice_count(slices)) return std::nullopt;
  std::vector<std::string> names;
  for (long long number : setup_slice_numbers(slices)) names.push_back(slice_directory_name(number));
  return names;
}

// The grid maps the map input of a slice asks for (line 15: twelve switches
// joined by commas); nothing when no slice holds a map input of that form.
std::optional<std::vector<std::string>> grid_maps_asked(const std::string& project,
                                                        const std::vector<std::string>& slices) {
  for (const auto& slice : slices) {
    std::string text;
    try {
      text = read_text_file(project + "/" + slice + "/" + std::string(map_input_name));
    } catch (const Failure&) {
      // A slice whose input cannot be read is passed over, as a later one may still answer.
      continue;
    }
    const auto lines = split_lines(text);
    if (lines.size() < 15) continue;
    const std::string_view switches = lines[14];
    // Twelve switches and eleven commas make 23 characters: switch i stands at 2 * i and the comma
    // before it at 2 * i - 1.
    if (switches.size() != 2 * map_keywords.size() - 1) continue;
    std::vector<std::string> maps;
    bool well_formed = true;
    for (std::size_t i = 0; i < map_keywords.size(); ++i) {
      const char on = switches[2 * i];
      well_formed = well_formed && (on == '0' || on == '1') && (i == 0 || switches[2 * i - 1] == ',');
      // Maps are gathered before the whole line has been checked; a malformed line drops them, as
      // the list is returned only when well formed.
      if (on == '1' && map_keywords[i].is_isosurface_field()) maps.emplace_back(map_keywords[i].keyword);
    }
    // The first well-formed input answers for all slices. An empty list is an answer too: with
    // every grid switch at 0, the caller does not turn to the grid files found.
    if (well_formed) return maps;
  }
  return std::nullopt;
}

// A record whose slices are not those the project's name gives (or that
// names none) is damaged: it is never read as a project of other slices.
void check_record_against_name(const MapRunRecord& record, const std::string& project) {
  const std::string file = project + "/" + std::string(map_run_record_name);
  if (record.slices.empty()) throw InputFailure(file, 0, "is damaged: it names no slice");
  const auto named = slices_named_by(project);
  // A name that gives no usable count leaves nothing to compare, so the record stands.
  if (!named) return;
  std::vector<std::string> recorded;
  for (const auto& launch : record.slices) recorded.push_back(launch.slice);
  // Compares the order as well as the names.
  if (recorded == *named) return;
  throw InputFailure(file, 0, "is damaged: it names " + std::to_string(recorded.size()) + " slices (" +
                                  recorded.front() + " to " + recorded.back() + "), not the " +
                                  std::to_string(named->size()) + " (" + named->front() + " to " + named->back() +
                                  ") the project's name " + fs::path(project).filename().string() + " gives");
}

// The error code form makes a path that cannot be queried count as no regular file instead of
// throwing.
bool is_regular_file(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// The problem of one grid file, or nothing when it is complete.
std::optional<std::string> grid_file_problem(const std::string& path, const std::string& name) {
  if (!is_regular_file(path)) return name + " is missing";
  try {
    // The values are counted, never stored: a header may claim any size.
    const std::string text = read_text_file(path);
    check_grid_values(text, name, read_grid_size(text, name));
  } catch (const Failure& failure) {
    return std::string(failure.what());
  }
  return std::nullopt;
}

// Judges `pending` slices on the CPUs we may use: the files of a hundred
// slices are read in a fraction of a second.
void judge_in_parallel(std::vector<SliceStatus*>& pending, const std::string& project,
                       const std::vector<std::string>& grid_maps) {
  // Each task writes only the problems of its own slice, so the pointers must be distinct and stay
  // valid until the call returns.
  parallel_for(pending.size(), 0, [&](std::size_t i) {
    pending[i]->problems = slice_file_problems(project, pending[i]->slice, grid_maps);
  });
}

}  // namespace

std::vector<std::string> slice_file_problems(const std::string& project, const std::string& slice,
                                             const std::vector<std::string>& grid_maps) {
  const std::string directory = project + "/" + slice;
  std::error_code error;
  // A missing directory is told as one problem, not as one for each file it should hold.
  if (!fs::is_directory(directory, error)) return {slice + " (its directory) is missing"};
  std::vector<std::string> problems;
  const std::string output = slice + "/" + std::string(map_output_name);
  if (!is_regular_file(project + "/" + output)) {
    problems.push_back(output + " is missing");
  } else {
    try {
      // Called for its check alone: the window is dropped, and the message of a Failure becomes
      // the problem.
      plot_window_of_output(read_text_file(project + "/" + output), output);
    } catch (const Failure& failure) {
      problems.emplace_back(failure.what());
    }
  }
  for (const auto& map : grid_maps) {
    const std::string name = slice + "/" + map + ".DAT";
    if (auto problem = grid_file_problem(project + "/" + name, name)) problems.push_back(*problem);
  }
  return problems;
}

std::optional<std::string> runs_still_going_note(const std::string& project, CommandRunner& slurm) {
  std::vector<RunPhase> going;
  bool first_awaits_set_up = false;
  try {
    const auto record = read_map_run_record(project);
    if (!record) return std::nullopt;
    const auto phases = map_run_phases(*record, slurm);
    for (std::size_t i = 0; i < phases.size(); ++i) {
      if (phases[i].phase == RunPhase::Phase::ended) continue;
      // Set only while the list is empty, so it describes the same run as going.front(), the one
      // the note names.
      if (going.empty()) first_awaits_set_up = record->slices[i].kind == SliceLaunch::Kind::starting;
      going.push_back(phases[i]);
    }
  } catch (const Failure&) {
    // The note is an extra to another message, so a record or queue that cannot be read yields no
    // note rather than a second failure.
    return std::nullopt;
  }
  if (going.empty()) return std::nullopt;
  // The set-up's own mark comes before the phase: a run not yet started is told as such, whatever
  // phase was reported for it.
  const char* state = first_awaits_set_up                                     ? "to be started by its set-up"
                      : going.front().phase == RunPhase::Phase::waiting ? "waiting in Slurm's queue"
                                                                             : "running";
  std::string note = "the map run of " + going.front().slice + " is still " + state;
  // With three runs going, the first is named and the note adds "and 2 more".
  if (going.size() > 1) note += " (and " + std::to_string(going.size() - 1) + " more have not ended)";
  return note + "; see `nerovix-viewer status`";
}

ProjectRuns::ProjectRuns(std::string project, CommandRunner& slurm) : project_(std::move(project)), slurm_(slurm) {
  std::error_code error;
  // The parameter has been moved from, so everything here reads project_.
  if (!fs::is_directory(project_, error)) throw Failure(project_ + ": is not a project directory");
  record_ = read_map_run_record(project_);
  std::vector<std::string> names;
  if (record_) {
    check_record_against_name(*record_, project_);
    for (const auto& launch : record_->slices) names.push_back(launch.slice);
    for (const auto& map : record_->maps) {
      const auto entry = map_keyword_of(map);
      // The path maps, such as TRAJGRAD, are dropped here, so no grid file is expected for them.
      if (entry && entry->is_isosurface_field()) grid_maps_.push_back(map);
    }
  } else {
    names = slice_directories(project_);
    if (names.empty()) throw Failure(project_ + ": holds no slice directory (sliceNNN) and no run record");
    // The slices the name promises replace those found, so one whose directory is gone is still
    // listed and later judged failed.
    if (auto named = slices_named_by(project_)) names = std::move(*named);
    auto asked = grid_maps_asked(project_, names);
    grid_maps_ = asked ? std::move(*asked) : grid_maps_found(project_, names);
  }
  // The list is built once and never resized, so slices_[i] stays the partner of
  // record_->slices[i] and pointers into it hold during an update.
  for (const auto& name : names) slices_.push_back(SliceStatus{name, SliceState::running, "", {}, {}});
}

// Works in two passes: the first takes the phases and gathers the ended runs, the second sets
// their final state and collects log tails once their files have been judged in parallel.
void ProjectRuns::update() {
  // A set-up still at work rewrites the record as it starts each run.
  if (record_ && std::any_of(record_->slices.begin(), record_->slices.end(), [](const SliceLaunch& launch) {
        return launch.kind == SliceLaunch::Kind::starting;
      })) {
    record_ = read_map_run_record(project_);
    // A different count would break the matching by position below.
    if (!record_ || record_->slices.size() != slices_.size()) {
      throw Failure(project_ + "/" + std::string(map_run_record_name) + ": changed its slices while being read");
    }
  }
  std::vector<RunPhase> phases;
  if (record_) phases = map_run_phases(*record_, slurm_);
  std::vector<std::size_t> ended;
  std::vector<SliceStatus*> to_judge;
  for (std::size_t i = 0; i < slices_.size(); ++i) {
    SliceStatus& status = slices_[i];
    // Done and failed are final. Passing them over saves reading their files again and keeps tails
    // from being added twice.
    if (status.state == SliceState::done || status.state == SliceState::failed) continue;
    // Without a record there is no run to ask about, so each slice counts as ended and is judged
    // by its files at the first update.
    const RunPhase::Phase phase = record_ ? phases[i].phase : RunPhase::Phase::ended;
    if (record_) status.how = phases[i].how;
    if (phase == RunPhase::Phase::waiting) status.state = SliceState::waiting;
    if (phase == RunPhase::Phase::running) status.state = SliceState::running;
    if (phase != RunPhase::Phase::ended) continue;
    ended.push_back(i);
    to_judge.push_back(&status);
  }
  judge_in_parallel(to_judge, project_, grid_maps_);
  for (std::size_t i : ended) {
    SliceStatus& status = slices_[i];
    status.state = status.problems.empty() ? SliceState::done : SliceState::failed;
    if (status.state != SliceState::failed) continue;
    const std::string output = status.slice + "/" + std::string(map_output_name);
    // The output's tail is added even when empty, unlike the two below, which are added only when
    // they hold text.
    status.tails.emplace_back(output, last_lines_of(project_ + "/" + output, 5));
    const std::string errors = status.slice + "/" + std::string(map_errors_name);
    if (const std::string tail = last_lines_of(project_ + "/" + errors, 5); !tail.empty()) {
      status.tails.emplace_back(errors, tail);
    }
    // Only a run started through Slurm has a task log, found by the task number in its record
    // entry.
    if (record_ && record_->slices[i].kind == SliceLaunch::Kind::slurm) {
      const std::string log =
          std::string(slurm_log_directory) + "/task-" + std::to_string(record_->slices[i].task) + ".log";
      const std::string tail = last_lines_of(project_ + "/" + log, 5);
      if (!tail.empty()) status.tails.emplace_back(log, tail);
    }
  }
}

// Each slice adds to exactly one count, so the total equals the number of slices. Before the first
// update all of them count as running.
StateCounts ProjectRuns::counts() const {
  StateCounts counts;
  for (const auto& slice : slices_) {
    switch (slice.state) {
      case SliceState::waiting: ++counts.waiting; break;
      case SliceState::running: ++counts.running; break;
      case SliceState::done: ++counts.done; break;
      case SliceState::failed: ++counts.failed; break;
    }
  }
  return counts;
}

std::optional<long long> ProjectRuns::started() const {
  if (!record_) return std::nullopt;
  return record_->started;
}

bool ProjectRuns::uses_slurm() const {
  // Without a record nothing tells how the runs were started, so the answer is no.
  if (!record_) return false;
  return std::any_of(record_->slices.begin(), record_->slices.end(),
                     [](const SliceLaunch& launch) { return launch.kind == SliceLaunch::Kind::slurm; });
}

}  // namespace nerovix
