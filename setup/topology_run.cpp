/*
 * Runs the topology program into a scratch file and gives that file the output's name only after
 * the run has ended and the readers accept the content. A failed run's file goes to the failed
 * name instead, and the Failure quotes its last lines. An output left by an earlier run passes the
 * same readers' check before it is reused, and is moved to the same failed name when it does not
 * read.
 */
#include "setup/topology_run.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/failure.h"
#include "base/text_lines.h"
#include "readers/topology_output_check.h"
#include "setup/workspace_files.h"

namespace nerovix {

namespace {

constexpr std::size_t tail_lines = 5;

// Signal 15, for instance, gives "SIGTERM (Terminated)"; a number without an abbreviation falls
// back to "signal N".
std::string signal_name(int signal) {
  const char* abbreviation = ::sigabbrev_np(signal);
  const std::string name = abbreviation ? "SIG" + std::string(abbreviation) : "signal " + std::to_string(signal);
  const char* description = ::strsignal(signal);
  return description ? name + " (" + description + ")" : name;
}

// What the readers say of the output in `file`, named as `output`; nothing
// when it reads whole.
std::optional<std::string> output_problem(const std::string& file, const std::string& output) {
  // Only a Failure counts as a problem of the output; other exceptions pass through to the caller.
  try {
    check_topology_output(read_text_file(file), output);
  } catch (const Failure& failure) {
    return std::string(failure.what());
  }
  return std::nullopt;
}

// A name no other set-up's run writes to: our pid and the time.
std::string scratch_output_name(const std::string& scratch_directory) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return scratch_directory + "/.trho.out." + std::to_string(::getpid()) + "." +
         std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

// The whole output takes its name at once; across file systems (a trho/
// that links elsewhere) by a copy that takes it at once.
void rename_to(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (error == std::errc::cross_device_link) {
    replace_with_copy(from, to);
    // The copy already stands under its final name, so a source that cannot be removed is left
    // without an error.
    std::filesystem::remove(from, error);
    return;
  }
  if (error) throw Failure("cannot rename " + from + " to " + to + ": " + error.message());
}

// The output's last lines, each set off as a quotation.
std::string last_lines(const std::string& file) {
  const std::string text = last_lines_of(file, tail_lines);
  std::string tail;
  for (const std::string_view line : split_lines(text)) tail += "\n  | " + std::string(line);
  return tail;
}

// Moves `file` (the output `output`, or its scratch file) aside to the
// failed output's name.
void move_aside(const std::string& file, const std::string& output) {
  std::error_code error;
  // A run that never started may have left no file, which is no error here; symlink_status also
  // finds a link whose target is gone.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) return;
  rename_to(file, failed_output_name(output));
}

}  // namespace

std::string failed_output_name(const std::string& output) { return output + ".failed"; }

bool is_reusable_topology_output(const std::string& output, std::ostream& notes) {
  const auto problem = output_problem(output, output);
  if (!problem) return true;
  move_aside(output, output);
  notes << "the earlier topology output cannot be read (" << *problem << "); it is moved to "
        << failed_output_name(output) << " and the topology runs again\n";
  notes.flush();
  return false;
}

void run_topology_analysis(ProcessLauncher& launcher, const ProcessStart& start,
                           const std::string& scratch_directory, std::ostream& notes) {
  const std::string run = "the topology run in " + start.working_directory;
  const std::string& output = start.output_file;
  ProcessStart scratch_start = start;
  // Only the copy's output file differs from what the caller asked, so the run keeps its working
  // directory and other settings while the output's own name stays untouched until rename_to.
  scratch_start.output_file = scratch_output_name(scratch_directory);
  const std::string& scratch = scratch_start.output_file;
  const ProcessEnd end = launcher.run_and_wait(scratch_start);
  std::string why;
  // Checked first, since a run ended because of our interruption would otherwise be reported as
  // one that failed by itself.
  if (end.interrupted_by != 0) {
    why = "the set-up was interrupted by " + signal_name(end.interrupted_by) + " while it waited for " + run +
          ", which it ended";
  } else if (end.kind == ProcessEnd::Kind::not_started) {
    why = run + " could not start: " + end.start_failure;
  } else if (end.kind == ProcessEnd::Kind::signalled) {
    // For a signalled end `code` is the signal's number; in the branches below it is the exit
    // status.
    why = run + " was ended by " + signal_name(end.code);
  } else if (const auto problem = output_problem(scratch, output)) {
    why = run + " ended with exit status " + std::to_string(end.code) + " and left an output that cannot be read: " +
          *problem;
  } else {
    if (end.code != 0) {
      notes << "warning: " << run << " ended with exit status " << end.code
            << "; its output reads well and is used\n";
      notes.flush();
    }
    rename_to(scratch, output);
    return;
  }
  // Read before move_aside, which takes the file away from its scratch name.
  const std::string tail = last_lines(scratch);
  move_aside(scratch, output);
  throw Failure(why + "; its output is kept as " + failed_output_name(output) + " and no project is made" +
                (tail.empty() ? std::string(" (it is empty)") : "; its last lines:" + tail));
}

}  // namespace nerovix
