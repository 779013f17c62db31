/*
 * Tests the stacking of one grid file per slice into a single volume, using small projects written
 * to temporary directories. The slice count sets which directories are read: layer k comes from
 * slice k * 100 / count. The header of slice000 sets the row length and row count for the whole
 * stack, and the number of values in a file is checked against them. Values are expected in
 * reading order whatever the line breaks. The later tests damage single files and check which one
 * is named, and that a file which could block the reader is refused.
 */
#include "readers/slice_volume.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/failure.h"
#include "base/slice_numbers.h"
#include "support/temp_dir.h"
#include "support/failure_of.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::TempDir;

namespace {

std::string grid_file(long long nptx, long long npty, const std::string& values) {
  return "DSAA\n" + std::to_string(nptx) + " " + std::to_string(npty) + "\n0 1\n0 1\n0 1\n" + values;
}

// A project whose slices s hold the values base + s for a nptx x npty grid.
void write_project(const TempDir& dir, long long nptx, long long npty, long long n_slices) {
  // The step is a whole-number division, so n_slices has to divide 100. With 20 the files are
  // slices 0, 5 and so on to 100, 21 in all.
  for (long long s = 0; s <= 100; s += 100 / n_slices) {
    std::string values;
    // Each value is s * 1000 + n, which tells slice and position apart while a grid has fewer than
    // 1000 points. A line ends after eight values whatever nptx is, so the lines of a file are not
    // the rows of the grid.
    for (long long n = 0; n < nptx * npty; ++n) values += std::to_string(s * 1000 + n) + (n % 8 == 7 ? "\n" : " ");
    dir.write(slice_directory_name(s) + "/SURFRHOO.DAT", grid_file(nptx, npty, values));
  }
}

}  // namespace

TEST(SliceVolume, StacksOneLayerPerViewedSlice) {
  TempDir dir;
  write_project(dir, 4, 4, 100);
  // A project of 100 slices holds the files of the coarser counts too, so one set of files serves
  // all three.
  for (long long n_planos : {20LL, 50LL, 100LL}) {
    const SliceVolume volume(dir.path(), "SURFRHOO", n_planos);
    ASSERT_EQ(volume.layer_count, n_planos + 1);
    ASSERT_EQ(volume.tabela_inicial.size(), static_cast<std::size_t>((n_planos + 1) * 16));
    const long long step = 100 / n_planos;
    // Layer 1 is slice number step: with 20 layers it is slice 5 and its first value 5000. The
    // last layer is slice 100, whose last point is number 3 * 4 + 3 = 15.
    EXPECT_EQ(volume.at(1, 0, 0), step * 1000.0);
    EXPECT_EQ(volume.at(n_planos, 3, 3), 100 * 1000.0 + 15);
  }
}

TEST(SliceVolume, GridsThatAreNotSquareKeepRowsOfNptxValues) {
  // 4 values per row (first count), 3 rows (second count): 1..12 in reading
  // order give the rows 1 2 3 4, 5 6 7 8 and 9 10 11 12.
  TempDir dir;
  for (long long s = 0; s <= 100; s += 5) {
    // The first line holds two rows and the second line one, so a reader that took lines for rows
    // would fail here.
    dir.write(slice_directory_name(s) + "/SURFLAPP.DAT", grid_file(4, 3, "1 2 3 4 5 6 7 8\n9 10 11 12\n"));
  }
  const SliceVolume wide(dir.path(), "SURFLAPP", 20);
  EXPECT_EQ(wide.nptx, 4);
  EXPECT_EQ(wide.npty, 3);
  EXPECT_EQ(wide.at(0, 0, 3), 4.0);
  EXPECT_EQ(wide.at(0, 1, 0), 5.0);
  EXPECT_EQ(wide.at(0, 2, 3), 12.0);
  // Positions in the flat array run through columns, then rows, then layers. With 4 x 3 points,
  // position 4 is row 1, column 0, and position 12 is the first point of layer 1.
  EXPECT_EQ(wide.row_of(4), 1);
  EXPECT_EQ(wide.column_of(4), 0);
  EXPECT_EQ(wide.layer_of(12), 1);

  // The other way round: 3 values per row, 4 rows.
  for (long long s = 0; s <= 100; s += 5) {
    dir.write(slice_directory_name(s) + "/SURFLAPM.DAT", grid_file(3, 4, "1 2 3 4 5 6 7 8\n9 10 11 12\n"));
  }
  const SliceVolume tall(dir.path(), "SURFLAPM", 20);
  EXPECT_EQ(tall.at(0, 0, 2), 3.0);
  EXPECT_EQ(tall.at(0, 1, 0), 4.0);
  EXPECT_EQ(tall.at(0, 3, 2), 12.0);
  // With 3 values per row, position 5 is 5 / 3 = 1 for the row and a rest of 2 for the column.
  EXPECT_EQ(tall.row_of(5), 1);
  EXPECT_EQ(tall.column_of(5), 2);
}

TEST(SliceVolume, LineBreaksAndLineEndsDoNotMatter) {
  TempDir dir;
  for (long long s = 0; s <= 100; s += 5) {
    // Slices alternate between one value per line with CR LF ends and all values on one line with
    // no end at all, so both forms meet in one volume.
    const bool one_per_line = s % 10 == 0;
    const std::string values = one_per_line ? "0\r\n-1.5E-01\r\n2e0\r\n+3\r\n" : "0 -1.5E-01 2e0 +3";
    // The header lines end in a bare CR, and the size line carries a third number that must be
    // ignored.
    dir.write(slice_directory_name(s) + "/SURFRHOO.DAT",
              std::string("DSAA\r2 2 7\r0 1\r0 1\r0 1\r") + values);
  }
  const SliceVolume volume(dir.path(), "SURFRHOO", 20);
  for (long long k = 0; k < volume.layer_count; ++k) {
    EXPECT_EQ(volume.at(k, 0, 0), 0.0);
    EXPECT_EQ(volume.at(k, 0, 1), -0.15);
    EXPECT_EQ(volume.at(k, 1, 1), 3.0);
  }
}

TEST(SliceVolume, LaterSlicesKeepTheLayoutOfSlice000) {
  TempDir dir;
  write_project(dir, 2, 3, 20);
  // The header swaps the two counts but the number of values stays 6, so the file passes the count
  // check and the layout is the one thing in question.
  dir.write("slice050/SURFRHOO.DAT", grid_file(3, 2, "1 2 3 4 5 6"));
  // Reading a project must not need write permission on its files.
  chmod((dir.path() + "/slice050/SURFRHOO.DAT").c_str(), 0444);
  const SliceVolume volume(dir.path(), "SURFRHOO", 20);
  // Layer 10 is slice 50. With 2 values per row, row 1 begins at the third value, 3; the file's
  // own header would have put 4 there.
  EXPECT_EQ(volume.at(10, 1, 0), 3.0);
}

TEST(SliceVolume, FailuresNameTheFileAndTheLine) {
  struct Case {
    const char* name;
    // Applied to a complete 2 x 2 project of 20 slices, so what it changes is the one cause of the
    // failure.
    std::function<void(const TempDir&)> damage;
    const char* expected;  // a part of the message
  };
  const Case cases[] = {
      {"missing slice", [](const TempDir& d) { std::filesystem::remove(d.path() + "/slice035/SURFRHOO.DAT"); },
       "slice035/SURFRHOO.DAT: cannot be opened"},
      {"word among the values",
       [](const TempDir& d) { d.write("slice035/SURFRHOO.DAT", grid_file(2, 2, "1 2\n3 four\n")); },
       "slice035/SURFRHOO.DAT, line 7: grid value \"four\" is not a number"},
      {"a value beyond the range of a double",
       [](const TempDir& d) { d.write("slice035/SURFRHOO.DAT", grid_file(2, 2, "1 2\n3 1.0E+400\n")); },
       "slice035/SURFRHOO.DAT, line 7: grid value \"1.0E+400\" is not a number within the range of a double"},
      {"a negative value beyond the range of a double",
       [](const TempDir& d) { d.write("slice000/SURFRHOO.DAT", grid_file(2, 2, "-2e308 2\n3 4\n")); },
       "slice000/SURFRHOO.DAT, line 6: grid value \"-2e308\" is not a number within the range of a double"},
      {"too few values", [](const TempDir& d) { d.write("slice035/SURFRHOO.DAT", grid_file(2, 2, "1 2 3")); },
       "slice035/SURFRHOO.DAT: holds 3 grid values, the grid size asks for 4"},
      {"too many values", [](const TempDir& d) { d.write("slice035/SURFRHOO.DAT", grid_file(2, 2, "1 2 3 4 5")); },
       "slice035/SURFRHOO.DAT: holds more than the 4"},
      {"only a header", [](const TempDir& d) { d.write("slice035/SURFRHOO.DAT", "a\n2 2\nb\nc\nd\n"); },
       "holds 0 grid values"},
      {"one line", [](const TempDir& d) { d.write("slice000/SURFRHOO.DAT", "DSAA\n"); },
       "slice000/SURFRHOO.DAT: has fewer than two lines"},
      {"one count", [](const TempDir& d) { d.write("slice000/SURFRHOO.DAT", "DSAA\n2\n"); },
       "slice000/SURFRHOO.DAT, line 2: the grid size line has fewer than two fields"},
      {"decimal count", [](const TempDir& d) { d.write("slice000/SURFRHOO.DAT", "DSAA\n2 2.0\n"); },
       "line 2: field 2 of the grid size is \"2.0\", not a whole number"},
      {"no slice000", [](const TempDir& d) { std::filesystem::remove_all(d.path() + "/slice000"); },
       "slice000/SURFRHOO.DAT: cannot be opened"},
      // The values of slice000 are checked against its header before the
      // volume is sized by it (here 67 GB).
      {"a grid size far beyond the values", [](const TempDir& d) { d.write("slice000/SURFRHOO.DAT", grid_file(20000, 20000, "1 2 3 4")); },
       "slice000/SURFRHOO.DAT: holds 4 grid values, the grid size asks for 400000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_project(dir, 2, 2, 20);
    c.damage(dir);
    const std::string message = failure_of([&] { SliceVolume(dir.path(), "SURFRHOO", 20); });
    // Searched for as a part because the message begins with the path of the temporary directory.
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
}

TEST(SliceVolume, AProjectOfTwentySlicesViewedWithFiftyEndsAtSlice002) {
  TempDir dir;
  // 20 slices leave files at multiples of 5, while a view with 50 asks for multiples of 2;
  // slice000 serves both and slice002 is the first one absent.
  write_project(dir, 2, 2, 20);
  const std::string message = failure_of([&] { SliceVolume(dir.path(), "SURFRHOO", 50); });
  EXPECT_NE(message.find("slice002/SURFRHOO.DAT"), std::string::npos) << message;
}

// Once a file has failed, no later file is opened, and none can hang the
// reader: a FIFO among the slices is refused, not waited on. The first
// failing file in slice order is named.
TEST(SliceVolume, StopsAtTheFirstFailingFileAndNeverWaitsOnAFifo) {
  struct Case {
    // This slice comes before the FIFO in slice order, so its message must win even if the FIFO is
    // met as well.
    const char* failing;  // a slice holding a word among its values; null: none
    const char* fifo;
    std::string expected;
    // A failure of slice000 is known before any other file is needed; later
    // failures are found by the parsing threads while the next files are read.
    bool known_at_once;
  };
  const Case cases[] = {
      {"slice000", "slice005", "slice000/SURFRHOO.DAT, line 7: grid value \"four\"", true},
      {"slice005", "slice010", "slice005/SURFRHOO.DAT, line 7: grid value \"four\"", false},
      {"slice050", "slice055", "slice050/SURFRHOO.DAT, line 7: grid value \"four\"", false},
      {"slice095", "slice100", "slice095/SURFRHOO.DAT, line 7: grid value \"four\"", false},
      {nullptr, "slice035", "slice035/SURFRHOO.DAT: is not a regular file", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fifo);
    TempDir dir;
    write_project(dir, 2, 2, 20);
    if (c.failing) dir.write(std::string(c.failing) + "/SURFRHOO.DAT", grid_file(2, 2, "1 2\n3 four\n"));
    const std::string fifo = dir.path() + "/" + c.fifo + "/SURFRHOO.DAT";
    // The regular file has to go first, because mkfifo fails on a name that exists.
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opens of the files after slice000, seen by the file system.
    const int opens = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(opens, 0);
    // Begins at slice 5, so opening slice000 leaves no event. The watches are set after all files
    // are written; otherwise the test's own writes would be counted as opens.
    for (long long s = 5; s <= 100; s += 5) {
      ASSERT_GE(::inotify_add_watch(opens, (dir.path() + "/" + slice_directory_name(s)).c_str(), IN_OPEN), 0);
    }

    // Should the reader wait on the FIFO, a writer comes after a while and
    // ends its wait, so that the test fails instead of hanging.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool had_to_release = false;
    // Shares the flags below with the test body. The wait gives up the mutex while it sleeps,
    // which lets the body set finished.
    std::thread rescue([&] {
      std::unique_lock lock(mutex);
      if (done.wait_for(lock, std::chrono::seconds(5), [&] { return finished; })) return;
      // Tries again every 20 ms until the reader is done, as the reader may reach the FIFO later
      // than the first try.
      while (!done.wait_for(lock, std::chrono::milliseconds(20), [&] { return finished; })) {
        // Opening a FIFO for writing without blocking succeeds only while some reader has it open.
        // A success here therefore shows that the FIFO was opened, and the close that follows ends
        // the reader's input.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
          had_to_release = true;
          ::close(writer);
        }
      }
    });
    const std::string message = failure_of([&] { SliceVolume(dir.path(), "SURFRHOO", 20); });
    {
      // finished is set under the mutex the other thread waits with, so the notification cannot
      // fall between its test of the flag and its sleep.
      std::lock_guard lock(mutex);
      finished = true;
    }
    done.notify_one();
    // Must come before had_to_release is read and before the locals the thread refers to go out of
    // scope.
    rescue.join();
    EXPECT_FALSE(had_to_release) << "the reader waited on the FIFO";
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    alignas(inotify_event) char events[4096];
    // With no event pending the read gives -1, which counts as no open. One buffer is enough,
    // since just the presence of events matters.
    const ssize_t got = ::read(opens, events, sizeof events);
    ::close(opens);
    if (c.known_at_once) {
      EXPECT_LE(got, 0) << "a file after slice000 was opened";
    }
  }
}
