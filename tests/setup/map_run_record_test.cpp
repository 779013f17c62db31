/*
 * Pins down the text form of a map run record and the faults its parser reports. Two builders make
 * records in memory and two fixed texts hold the same records as written lines; the tests write,
 * parse and compare whole records. The writer produces the second form, while the parser takes
 * both forms. Cut, miscounted and malformed texts must fail with a given message, and the last
 * test reads the record from a real directory.
 */
#include "setup/map_run_record.h"

#include <gtest/gtest.h>

#include "base/text_lines.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::TempDir;

namespace {

// Builds the record that every_kind_text spells out. It does not set setup_pid and
// setup_start_ticks, because the first form has no line for them: a parse of that form must leave
// both at their defaults for the comparison to hold.
MapRunRecord every_kind() {
  MapRunRecord record;
  record.started = 1766054400;
  record.boot = "5f0e0d3c-8b1f-4c55-9a1e-0c6a2e1d7b42";
  record.maps = {"SURFRHOO", "SURFLAPP", "TRAJGRAD"};
  // After the kind come pid, start ticks, job id and task index. A local run fills the first two,
  // a slurm run the last two, and the others stay 0. The local run of slice015 has start ticks 0,
  // which must still be written out, as "local 48215 0".
  record.slices = {
      {"slice000", SliceLaunch::Kind::local, 48211, 9123456, 0, 0},
      {"slice005", SliceLaunch::Kind::slurm, 0, 0, 1234, 1},
      {"slice010", SliceLaunch::Kind::not_started, 0, 0, 0, 0},
      {"slice015", SliceLaunch::Kind::local, 48215, 0, 0, 0},
  };
  return record;
}

// Must stay in step with second_form_text: the four slices of every_kind plus the two added here
// give its "slices 6". The kinds starting and slurm_unknown and the setup process can be written
// in the second form only.
MapRunRecord every_kind_of_the_second_form() {
  MapRunRecord record = every_kind();
  record.setup_pid = 48200;
  record.setup_start_ticks = 9123400;
  record.slices.push_back({"slice020", SliceLaunch::Kind::starting, 0, 0, 0, 0});
  record.slices.push_back({"slice025", SliceLaunch::Kind::slurm_unknown, 0, 0, 0, 0});
  return record;
}

// The count stands ahead of the slice lines and "end" closes the text, so a reader can tell a
// missing tail from a record that simply has fewer slices.
const std::string second_form_text =
    "nerovix-viewer map runs 2\n"
    "started 1766054400\n"
    "boot 5f0e0d3c-8b1f-4c55-9a1e-0c6a2e1d7b42\n"
    "setup 48200 9123400\n"
    "maps SURFRHOO SURFLAPP TRAJGRAD\n"
    "slices 6\n"
    "slice000 local 48211 9123456\n"
    "slice005 slurm 1234 1\n"
    "slice010 not-started\n"
    "slice015 local 48215 0\n"
    "slice020 starting\n"
    "slice025 slurm-unknown\n"
    "end\n";

// A record of the first form, as earlier set-ups wrote it: still read.
const std::string every_kind_text =
    "nerovix-viewer map runs 1\n"
    "started 1766054400\n"
    "boot 5f0e0d3c-8b1f-4c55-9a1e-0c6a2e1d7b42\n"
    "maps SURFRHOO SURFLAPP TRAJGRAD\n"
    "slice000 local 48211 9123456\n"
    "slice005 slurm 1234 1\n"
    "slice010 not-started\n"
    "slice015 local 48215 0\n";

}  // namespace

TEST(MapRunRecord, IsWrittenAsDocumentedAndReadsBack) {
  // Writing and reading are each held against the fixed text, since a round trip alone would also
  // pass if both sides drifted in the same way.
  EXPECT_EQ(map_run_record_text(every_kind_of_the_second_form()), second_form_text);
  EXPECT_EQ(parse_map_run_record(second_form_text, ".map-runs"), every_kind_of_the_second_form());
  EXPECT_EQ(parse_map_run_record(every_kind_text, ".map-runs"), every_kind());

  MapRunRecord empty;
  // A default record still has its full frame: "maps" stands without a trailing space, the count
  // is 0, and the boot reads "unknown" yet parses back to the default.
  EXPECT_EQ(map_run_record_text(empty),
            "nerovix-viewer map runs 2\nstarted 0\nboot unknown\nsetup 0 0\nmaps\nslices 0\nend\n");
  EXPECT_EQ(parse_map_run_record(map_run_record_text(empty), ".map-runs"), empty);
}

// A record cut at any line boundary, or with a slice line too many or too
// few, is damaged: never read as a record of fewer slices.
TEST(MapRunRecord, ARecordCutShortOrMiscountedIsDamaged) {
  const auto lines = split_lines(second_form_text);
  // The text has 13 lines and kept stops at 12, so the complete record never enters the loop.
  for (std::size_t kept = 1; kept < lines.size(); ++kept) {
    std::string cut;
    for (std::size_t i = 0; i < kept; ++i) cut += std::string(lines[i]) + "\n";
    SCOPED_TRACE(kept);
    const std::string message = failure_of([&] { parse_map_run_record(cut, "P/.map-runs"); });
    EXPECT_TRUE(message.starts_with("P/.map-runs: ")) << message;
    // The sixth line is the "slices" line, so from there on the expected count is known. With kept
    // = 9 the message says 9 - 6 = 3 of 6 slice lines; with kept = 12 all six are present and the
    // missing end line alone is the damage.
    if (kept >= 6) {
      EXPECT_EQ(message, "P/.map-runs: is damaged: it is cut short (no end line, " + std::to_string(kept - 6) +
                             " of its 6 slice lines)");
    }
  }
  std::string extra = second_form_text;
  // Inserted ahead of the end line, so the record is properly closed and the count is its one
  // fault.
  extra.insert(extra.find("end\n"), "slice030 starting\n");
  EXPECT_EQ(failure_of([&] { parse_map_run_record(extra, "P/.map-runs"); }),
            "P/.map-runs: is damaged: it names 7 slices, not the 6 of its \"slices\" line");
  EXPECT_EQ(failure_of([&] { parse_map_run_record(second_form_text + "slice030 starting\n", "P/.map-runs"); }),
            "P/.map-runs, line 14: a line after the end line");
  std::string no_setup = second_form_text;
  // Takes the line out together with its newline, leaving no blank line behind.
  no_setup.erase(no_setup.find("setup "), std::string("setup 48200 9123400\n").size());
  EXPECT_EQ(failure_of([&] { parse_map_run_record(no_setup, "P/.map-runs"); }),
            "P/.map-runs: is damaged: it has no \"setup\" line");
  // The first form knows none of the new lines.
  EXPECT_NE(failure_of([&] { parse_map_run_record(every_kind_text + "slice020 starting\n", "P/.map-runs"); })
                .find("field 2 (how the run was started) is \"starting\", not local, slurm or not-started"),
            std::string::npos);
}

TEST(MapRunRecord, BlankLinesAndLineEndsOfAnyKindAreRead) {
  std::string crlf;
  // Turns each newline into two CRLF pairs, so a blank line follows every line of the record.
  for (char c : every_kind_text) crlf += c == '\n' ? std::string("\r\n\r\n") : std::string(1, c);
  EXPECT_EQ(parse_map_run_record(crlf, ".map-runs"), every_kind());
}

TEST(MapRunRecord, FaultsNameTheFileTheLineAndTheField) {
  const std::string head = "nerovix-viewer map runs 1\nstarted 5\nboot b\nmaps SURFRHOO\n";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "P/.map-runs, line 1: is not a run record: line 1 is not \"nerovix-viewer map runs 1\""},
      {"nerovix-viewer map runs 3\n", "P/.map-runs, line 1: is not a run record"},
      {"nerovix-viewer map runs 1\nboot b\nmaps\n", "P/.map-runs: has no \"started\" line"},
      {"nerovix-viewer map runs 1\nstarted 1\nmaps\n", "P/.map-runs: has no \"boot\" line"},
      {"nerovix-viewer map runs 1\nstarted 1\nboot b\n", "P/.map-runs: has no \"maps\" line"},
      {head + "started 6\n", "P/.map-runs, line 5: a second \"started\" line"},
      {"nerovix-viewer map runs 1\nstarted soon\n",
       "P/.map-runs, line 2: field 2 (start time) is \"soon\", not a whole number"},
      {"nerovix-viewer map runs 1\nstarted 1 2\n", "line 2: the \"started\" line does not read \"started SECONDS\""},
      {"nerovix-viewer map runs 1\nstarted 1\nboot\n", "line 3: the \"boot\" line does not read \"boot ID\""},
      {"nerovix-viewer map runs 1\nstarted 1\nboot b\nmaps SURFRHOO surflapp\n",
       "line 4: field 3 (map keyword) is \"surflapp\""},
      {head + "slice000\n", "line 5: the line of slice000 says nothing of its run"},
      {head + "slice000 local 12\n", "line 5: the \"slice000\" line does not read \"SLICE local PID START\""},
      {head + "slice000 local 0 5\n", "line 5: field 3 (pid) is \"0\", not a whole number above 0"},
      {head + "slice000 local +12 5\n", "line 5: field 3 (pid) is \"+12\""},
      {head + "slice000 local 12 -5\n", "line 5: field 4 (start time) is \"-5\""},
      {head + "slice000 slurm 1234\n", "line 5: the \"slice000\" line does not read \"SLICE slurm JOB TASK\""},
      {head + "slice000 slurm x 1\n", "line 5: field 3 (job id) is \"x\""},
      {head + "slice000 slurm 7 1.5\n", "line 5: field 4 (task index) is \"1.5\""},
      {head + "slice000 not-started now\n", "line 5: the \"slice000\" line does not read \"SLICE not-started\""},
      {head + "slice000 remote 1 2\n",
       "line 5: field 2 (how the run was started) is \"remote\", not local, slurm or not-started"},
      {head + "slice000 not-started\nslice000 not-started\n", "line 6: a second line for slice000"},
      {head + "slice0000 not-started\n", "line 5: field 1 is \"slice0000\", not started, boot, maps or a slice name"},
      {head + "slices 3\n", "line 5: field 1 is \"slices\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string message = failure_of([&] { parse_map_run_record(c.text, "P/.map-runs"); });
    // The message is searched for, not compared, so a case may give just the part it is about.
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

TEST(MapRunRecord, AProjectWithoutOneHasNoneAndABrokenOneIsAFailure) {
  TempDir dir;
  // No file is an ordinary answer, an empty optional, and not a failure.
  EXPECT_FALSE(read_map_run_record(dir.path()).has_value());
  dir.write(".map-runs", every_kind_text);
  EXPECT_EQ(read_map_run_record(dir.path()), every_kind());
  dir.write(".map-runs", "nerovix-viewer map runs 1\nstarted 1\n");
  EXPECT_EQ(failure_of([&] { read_map_run_record(dir.path()); }), dir.path() + "/.map-runs: has no \"boot\" line");
}
