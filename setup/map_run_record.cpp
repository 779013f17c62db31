/*
 * Writes the run record as text and reads it back strictly. map_run_record_text produces the
 * second form only, while parse_map_run_record takes both forms, wraps each line in a RecordLine
 * and chooses by its first field what to fill in. Faults within a line are reported as they are
 * met; missing lines and a wrong slice count can be told only after the last line.
 * read_map_run_record adds the lookup in the project directory.
 */
#include "setup/map_run_record.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "base/failure.h"
#include "base/slice_numbers.h"
#include "base/text_lines.h"

namespace nerovix {

namespace {

// Accepted when reading, never written.
constexpr std::string_view first_signature = "nerovix-viewer map runs 1";
constexpr std::string_view signature = "nerovix-viewer map runs 2";

// Checks the form only, not whether the keyword is a known map: SURFRHOO passes, while surfrhoo
// and SURF-RHOO do not.
bool is_map_keyword_form(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// One line split into fields, together with its place for error messages. It holds views of the
// file name and the text, so both must outlive it.
class RecordLine {
 public:
  RecordLine(std::string_view file, std::size_t number, std::string_view line)
      : file_(file), number_(number), fields_(split_fields(line)) {}

  const std::vector<std::string_view>& fields() const { return fields_; }

  // The count includes the key itself. The message quotes field 0, so the line must not be blank;
  // the parser skips blank lines before it calls this.
  void expect_count(std::size_t count, std::string_view form) const {
    if (fields_.size() != count) {
      fail("the \"" + std::string(fields_[0]) + "\" line does not read \"" + std::string(form) + "\"");
    }
  }

  // A whole number > 0 (or >= 0 when `zero_allowed`), field `index` from 0.
  long long whole(std::size_t index, std::string_view what, bool zero_allowed = false) const {
    // The index is not checked here, so callers settle the field count first. Signs are looked for
    // in the text itself, so "-0" is refused even where zero is allowed.
    const auto value = parse_integer(fields_[index]);
    if (!value || *value < (zero_allowed ? 0 : 1) || fields_[index].front() == '+' || fields_[index].front() == '-') {
      fail("field " + std::to_string(index + 1) + " (" + std::string(what) + ") is \"" +
           std::string(fields_[index]) + "\", not a whole number" + (zero_allowed ? "" : " above 0"));
    }
    return *value;
  }

  [[noreturn]] void fail(const std::string& what) const { throw InputFailure(file_, number_, what); }

 private:
  std::string_view file_;
  std::size_t number_;
  std::vector<std::string_view> fields_;
};

// A line that may come once only.
void mark_seen(const RecordLine& line, std::string_view key, bool& seen) {
  if (seen) line.fail("a second \"" + std::string(key) + "\" line");
  seen = true;
}

}  // namespace

std::string map_run_record_text(const MapRunRecord& record) {
  std::string text = std::string(signature) + "\n";
  text += "started " + std::to_string(record.started) + "\n";
  // An empty boot would leave the line one field short, so it is written as a word, which the
  // parser turns back into an empty string.
  text += "boot " + (record.boot.empty() ? std::string("unknown") : record.boot) + "\n";
  text += "setup " + std::to_string(record.setup_pid) + " " + std::to_string(record.setup_start_ticks) + "\n";
  text += "maps";
  for (const auto& map : record.maps) text += " " + map;
  text += "\n";
  // Together with the end line, this count lets the parser tell a whole record from a damaged one.
  text += "slices " + std::to_string(record.slices.size()) + "\n";
  for (const auto& slice : record.slices) {
    text += slice.slice;
    switch (slice.kind) {
      case SliceLaunch::Kind::local:
        text += " local " + std::to_string(slice.pid) + " " + std::to_string(slice.start_ticks);
        break;
      case SliceLaunch::Kind::slurm:
        text += " slurm " + std::to_string(slice.job) + " " + std::to_string(slice.task);
        break;
      case SliceLaunch::Kind::not_started:
        text += " not-started";
        break;
      case SliceLaunch::Kind::starting:
        text += " starting";
        break;
      case SliceLaunch::Kind::slurm_unknown:
        text += " slurm-unknown";
        break;
    }
    text += "\n";
  }
  return text + "end\n";
}

MapRunRecord parse_map_run_record(std::string_view text, std::string_view file) {
  LineCursor cursor(text);
  const auto first = cursor.next();
  // An empty text has no first line and is refused in the same way.
  if (!first || (*first != signature && *first != first_signature)) {
    throw InputFailure(file, 1, "is not a run record: line 1 is not \"" + std::string(first_signature) + "\" or \"" +
                                    std::string(signature) + "\"");
  }
  // Keys and launch kinds of the second form are matched only when this is true. In a record of
  // the first form they end in the errors for unknown fields.
  const bool second_form = *first == signature;
  MapRunRecord record;
  bool started = false, boot = false, maps = false, setup = false, ended = false;
  std::optional<long long> slice_count;
  while (const auto text_line = cursor.next()) {
    const RecordLine line(file, cursor.line_number(), *text_line);
    const auto& fields = line.fields();
    if (fields.empty()) continue;
    const std::string_view key = fields[0];
    // Tested after the skip above, so blank lines may still follow the end line.
    if (ended) line.fail("a line after the end line");
    const auto once = [&](bool& seen) { mark_seen(line, key, seen); };
    if (second_form && key == "end") {
      line.expect_count(1, "end");
      ended = true;
    } else if (second_form && key == "setup") {
      once(setup);
      line.expect_count(3, "setup PID START");
      record.setup_pid = line.whole(1, "pid", true);
      record.setup_start_ticks = static_cast<unsigned long long>(line.whole(2, "start time", true));
    } else if (second_form && key == "slices") {
      // The optional itself tells whether the line has come before. Setting this copy has no
      // lasting effect; the assignment below is what marks the line as seen.
      bool seen = slice_count.has_value();
      once(seen);
      line.expect_count(2, "slices COUNT");
      slice_count = line.whole(1, "slice count", true);
    } else if (key == "started") {
      once(started);
      line.expect_count(2, "started SECONDS");
      record.started = line.whole(1, "start time", true);
    } else if (key == "boot") {
      once(boot);
      line.expect_count(2, "boot ID");
      record.boot = fields[1] == "unknown" ? "" : std::string(fields[1]);
    } else if (key == "maps") {
      once(maps);
      for (std::size_t i = 1; i < fields.size(); ++i) {
        if (!is_map_keyword_form(fields[i])) {
          line.fail("field " + std::to_string(i + 1) + " (map keyword) is \"" + std::string(fields[i]) + "\"");
        }
        record.maps.emplace_back(fields[i]);
      }
    } else if (is_slice_directory_name(key)) {
      // Two lines for one slice would leave open which launch holds.
      for (const auto& earlier : record.slices) {
        if (earlier.slice == key) line.fail("a second line for " + std::string(key));
      }
      SliceLaunch launch;
      launch.slice = std::string(key);
      // Must come before field 1 is read, as a line may consist of the slice name alone.
      if (fields.size() < 2) line.fail("the line of " + launch.slice + " says nothing of its run");
      if (fields[1] == "local") {
        line.expect_count(4, "SLICE local PID START");
        launch.kind = SliceLaunch::Kind::local;
        launch.pid = line.whole(2, "pid");
        // Zero is allowed because it stands for an unknown start time, whereas a pid must be above
        // 0.
        launch.start_ticks = static_cast<unsigned long long>(line.whole(3, "start time", true));
      } else if (fields[1] == "slurm") {
        line.expect_count(4, "SLICE slurm JOB TASK");
        launch.kind = SliceLaunch::Kind::slurm;
        launch.job = line.whole(2, "job id");
        // Array indexes can start at 0, unlike job ids.
        launch.task = line.whole(3, "task index", true);
      } else if (fields[1] == "not-started") {
        // Nothing to set: not_started is the default kind.
        line.expect_count(2, "SLICE not-started");
      } else if (second_form && fields[1] == "starting") {
        line.expect_count(2, "SLICE starting");
        launch.kind = SliceLaunch::Kind::starting;
      } else if (second_form && fields[1] == "slurm-unknown") {
        line.expect_count(2, "SLICE slurm-unknown");
        launch.kind = SliceLaunch::Kind::slurm_unknown;
      } else {
        line.fail("field 2 (how the run was started) is \"" + std::string(fields[1]) +
                  (second_form ? "\", not local, slurm, not-started, starting or slurm-unknown"
                               : "\", not local, slurm or not-started"));
      }
      record.slices.push_back(launch);
    } else {
      line.fail("field 1 is \"" + std::string(key) + "\", not started, boot, " +
                (second_form ? "setup, maps, slices, a slice name or end" : "maps or a slice name"));
    }
  }
  // The fault lies in what is absent, not in one line, so the line number is given as 0. These
  // three lines are required in both forms.
  if (!started || !boot || !maps) {
    throw InputFailure(file, 0, std::string("has no \"") + (!started ? "started" : !boot ? "boot" : "maps") + "\" line");
  }
  // The order of these checks matters. The slice count must be known to exist before the later
  // ones dereference it, and a lost ending is reported before a wrong count: a record announcing 4
  // slices but cut after the second is said to have 2 of its 4 slice lines.
  if (second_form) {
    if (!setup || !slice_count) {
      throw InputFailure(file, 0, std::string("is damaged: it has no \"") + (!setup ? "setup" : "slices") + "\" line");
    }
    if (!ended) {
      throw InputFailure(file, 0, "is damaged: it is cut short (no end line, " + std::to_string(record.slices.size()) +
                                      " of its " + std::to_string(*slice_count) + " slice lines)");
    }
    // Reached only when the end line is there, so lines are missing or surplus in the middle, such
    // as 3 slice lines under "slices 4".
    if (static_cast<long long>(record.slices.size()) != *slice_count) {
      throw InputFailure(file, 0, "is damaged: it names " + std::to_string(record.slices.size()) + " slices, not the " +
                                      std::to_string(*slice_count) + " of its \"slices\" line");
    }
  }
  return record;
}

std::optional<MapRunRecord> read_map_run_record(const std::string& project) {
  const std::string file = project + "/" + std::string(map_run_record_name);
  std::error_code error;
  // The status is that of the link itself, so a dangling link counts as a record and goes on to
  // the read instead of passing for a project without one.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) return std::nullopt;
  return parse_map_run_record(read_text_file(file), file);
}

}  // namespace nerovix
