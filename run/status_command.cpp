/*
 * Reports how the map runs of a project stand, once or until they have ended. run_status owns the
 * loop: it updates a ProjectRuns, hands its counts to a ProgressDisplay on the progress stream,
 * and writes the summary to the other stream only after the display has finished, so the two do
 * not mix on a terminal. The exit status comes from the same final counts as the summary.
 */
#include "run/status_command.h"

#include <thread>

#include "base/duration_text.h"
#include "base/failure.h"

namespace nerovix {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t bar_width = 24;
// While waiting, Slurm may fail to answer now and then; this many failures
// in a row end the wait.
constexpr int slurm_failures_allowed = 5;

std::optional<double> elapsed_since(std::optional<long long> started) {
  if (!started) return std::nullopt;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // The start is in seconds since the system clock's epoch; should that clock have been set back
  // since, the difference is held at 0 instead of going negative.
  return std::max(0.0, std::chrono::duration<double>(now).count() - static_cast<double>(*started));
}

const char* state_word(SliceState state) {
  switch (state) {
    case SliceState::waiting: return "waiting";
    case SliceState::running: return "running";
    case SliceState::done: return "done";
    case SliceState::failed: return "failed";
  }
  // Reached only by a value outside the enumerators; with no default case a compiler can warn when
  // a state is added without a word.
  return "";
}

void write_summary(const ProjectRuns& runs, std::ostream& out) {
  for (const auto& slice : runs.slices()) {
    if (slice.state == SliceState::done) continue;
    out << slice.slice << " " << state_word(slice.state);
    if (!slice.how.empty()) out << " (" << slice.how << ")";
    out << (slice.state == SliceState::failed ? ":" : "") << "\n";
    for (const auto& problem : slice.problems) out << "  " << problem << "\n";
    for (const auto& [file, tail] : slice.tails) {
      if (tail.empty()) continue;
      out << "  last lines of " << file << ":\n";
      std::size_t begin = 0;
      while (begin < tail.size()) {
        const std::size_t end = tail.find('\n', begin);
        // On a last line without a line end, end is npos and the length is far too large, which
        // substr clips to what is left. "a\nb\n" gives two lines, since begin then equals the size
        // and the loop stops.
        out << "    | " << tail.substr(begin, end - begin) << "\n";
        begin = end == std::string::npos ? tail.size() : end + 1;
      }
    }
  }
  const StateCounts counts = runs.counts();
  out << counts.total() << (counts.total() == 1 ? " slice: " : " slices: ") << counts.done << " done, "
      << counts.failed << " failed, " << counts.running << " running, " << counts.waiting << " waiting\n";
  out.flush();
}

// Keeps track of whether an unfinished bar stands on the current line, so that a message or the
// end of the display can deal with it first.
class ProgressDisplay {
 public:
  ProgressDisplay(std::ostream& progress, bool terminal) : progress_(progress), terminal_(terminal) {}

  // A terminal gets the bar redrawn; a log a line when the counts changed.
  void show(const StateCounts& counts, std::optional<double> elapsed) {
    if (terminal_) {
      // Goes back to the start of the line and erases it; without the erasing, a shorter text
      // would leave the end of the longer one standing.
      progress_ << "\r\x1b[K" << progress_text(counts, elapsed, true);
      progress_.flush();
      drawn_ = true;
    } else if (!shown_ || !(counts == shown_counts_)) {
      progress_ << progress_text(counts, elapsed, false) << "\n";
      progress_.flush();
    }
    shown_ = true;
    shown_counts_ = counts;
  }

  // A message on a line of its own, below the bar.
  void note(const std::string& message) {
    // The bar is erased so that the message takes over its line; the next show draws the bar
    // afresh beneath it.
    if (drawn_) progress_ << "\r\x1b[K";
    progress_ << message << "\n";
    progress_.flush();
    drawn_ = false;
  }

  void finish() {
    // The bar has no line end of its own, so later output would otherwise continue on its line.
    if (drawn_) progress_ << "\n";
    progress_.flush();
    drawn_ = false;
  }

 private:
  std::ostream& progress_;
  bool terminal_;
  // Needed besides the counts: the first real counts may equal the default ones, and would then
  // not be logged.
  bool shown_ = false;
  bool drawn_ = false;
  StateCounts shown_counts_;
};

}  // namespace

std::string progress_text(const StateCounts& counts, std::optional<double> elapsed_seconds, bool bar) {
  std::string text;
  const std::size_t ended = counts.done + counts.failed;
  const std::size_t total = counts.total();
  if (bar) {
    // Multiplying before dividing keeps the fraction: 17 of 21 ended gives 408 / 21, so 19 marks
    // and 5 dots. No slices at all count as a full bar, which avoids dividing by zero. The ended
    // slices must not exceed the total, or the number of dots would wrap round.
    const std::size_t filled = total == 0 ? bar_width : ended * bar_width / total;
    text += "[" + std::string(filled, '#') + std::string(bar_width - filled, '.') + "] ";
  }
  text += std::to_string(counts.done) + "/" + std::to_string(total) + " slices done, " +
          std::to_string(counts.failed) + " failed";
  if (counts.running > 0) text += ", " + std::to_string(counts.running) + " running";
  if (counts.waiting > 0) text += ", " + std::to_string(counts.waiting) + " waiting";
  if (elapsed_seconds) {
    text += ", " + duration_text(*elapsed_seconds) + " elapsed";
    const std::size_t remaining = total - ended;
    if (ended > 0 && remaining > 0) {
      // Assumes the remaining slices end at the average pace so far, failed ones included: 17 of
      // 21 after 192 s gives 192 * 4 / 17, about 45 s. The test above keeps the divisor from being
      // zero.
      const double left = *elapsed_seconds * static_cast<double>(remaining) / static_cast<double>(ended);
      text += ", about " + duration_text(left) + " left";
    }
  }
  return text;
}

int run_status(const std::string& project, CommandRunner& slurm, const StatusOptions& options, std::ostream& out,
               std::ostream& progress, bool terminal) {
  ProjectRuns runs(project, slurm);
  // Outside the try below, so a failure of this first look ends the command at once; only the
  // later ones are tolerated.
  runs.update();
  ProgressDisplay display(progress, terminal);
  display.show(runs.counts(), elapsed_since(runs.started()));

  const auto poll = options.poll.value_or(std::chrono::milliseconds(runs.uses_slurm() ? 3000 : 500));
  int failures_in_a_row = 0;
  while (options.wait && runs.counts().running + runs.counts().waiting > 0) {
    const auto next_poll = Clock::now() + poll;
    while (Clock::now() < next_poll) {
      // Sleeps for one redraw interval or until the next poll, whichever is shorter, so the bar's
      // clock moves between polls without delaying them.
      std::this_thread::sleep_for(std::min<Clock::duration>(options.redraw, next_poll - Clock::now()));
      if (terminal) display.show(runs.counts(), elapsed_since(runs.started()));
    }
    try {
      runs.update();
      failures_in_a_row = 0;
    } catch (const Failure& failure) {
      // Four failures in a row are noted and the fifth is passed on; one successful update starts
      // the count again.
      if (++failures_in_a_row >= slurm_failures_allowed) throw;
      display.note(std::string("nerovix-viewer: ") + failure.what() + " (asking again)");
    }
    display.show(runs.counts(), elapsed_since(runs.started()));
  }
  display.finish();
  write_summary(runs, out);

  const StateCounts counts = runs.counts();
  // A failed slice outranks unfinished ones: with one failed and three running the status is 1,
  // not 3.
  if (counts.failed > 0) return 1;
  if (counts.running + counts.waiting > 0) return 3;
  return 0;
}

}  // namespace nerovix
