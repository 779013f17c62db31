/*
 * Decides whether a topology output can be used by reading it with the atom table reader, both for
 * an output found from earlier and for one a run has just left. Both paths share output_problem
 * for the verdict and move_aside for a bad file, so a rejected output no longer stands under its
 * own name. run_topology_analysis first settles how the process ended, then reads the output, and
 * throws once the file is moved.
 */
#include "setup/topology_run.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/failure.h"
#include "base/text_lines.h"
#include "readers/atom_table.h"

namespace nerovix {

namespace {

constexpr std::size_t tail_lines = 5;

// sigabbrev_np gives null for a number it does not know, hence the fallback to "signal N"; SIGKILL
// becomes "SIGKILL (Killed)".
std::string signal_name(int signal) {
  const char* abbreviation = ::sigabbrev_np(signal);
  const std::string name = abbreviation ? "SIG" + std::string(abbreviation) : "signal " + std::to_string(signal);
  const char* description = ::strsignal(signal);
  return description ? name + " (" + description + ")" : name;
}

// What the reader says of the output; nothing when it reads.
std::optional<std::string> output_problem(const std::string& output) {
  try {
    read_atom_tables(read_text_file(output), output);
  } catch (const Failure& failure) {
    return std::string(failure.what());
  }
  return std::nullopt;
}

// The output's last lines, each set off as a quotation.
std::string last_lines(const std::string& file) {
  const std::string text = last_lines_of(file, tail_lines);
  std::string tail;
  for (const std::string_view line : split_lines(text)) tail += "\n  | " + std::string(line);
  return tail;
}

// symlink_status looks at the name itself, so a link whose target is gone is moved too; with
// nothing there, this does nothing.
void move_aside(const std::string& output) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(output, error))) return;
  std::filesystem::rename(output, failed_output_name(output), error);
  if (error) throw Failure("cannot move " + output + " aside to " + failed_output_name(output) + ": " + error.message());
}

}  // namespace

std::string failed_output_name(const std::string& output) { return output + ".failed"; }

bool is_reusable_topology_output(const std::string& output, std::ostream& notes) {
  const auto problem = output_problem(output);
  if (!problem) return true;
  move_aside(output);
  notes << "the earlier topology output cannot be read (" << *problem << "); it is moved to "
        << failed_output_name(output) << " and the topology runs again\n";
  notes.flush();
  return false;
}

void run_topology_analysis(ProcessLauncher& launcher, const ProcessStart& start, std::ostream& notes) {
  const std::string run = "the topology run in " + start.working_directory;
  const ProcessEnd end = launcher.run_and_wait(start);
  std::string why;
  // Interruption is tested first: the run was then ended from our side, and its kind alone would
  // be reported as an end of its own.
  if (end.interrupted_by != 0) {
    why = "the set-up was interrupted by " + signal_name(end.interrupted_by) + " while it waited for " + run +
          ", which it ended";
  } else if (end.kind == ProcessEnd::Kind::not_started) {
    why = run + " could not start: " + end.start_failure;
  } else if (end.kind == ProcessEnd::Kind::signalled) {
    why = run + " was ended by " + signal_name(end.code);
  } else if (const auto problem = output_problem(start.output_file)) {
    why = run + " ended with exit status " + std::to_string(end.code) + " and left an output that cannot be read: " +
          *problem;
  } else {
    if (end.code != 0) {
      notes << "warning: " << run << " ended with exit status " << end.code
            << "; its output reads well and is used\n";
      notes.flush();
    }
    return;
  }
  // Read before the move, as the file leaves this name with it.
  const std::string tail = last_lines(start.output_file);
  move_aside(start.output_file);
  throw Failure(why + "; its output is kept as " + failed_output_name(start.output_file) + " and no project is made" +
                (tail.empty() ? std::string(" (it is empty)") : "; its last lines:" + tail));
}

}  // namespace nerovix
