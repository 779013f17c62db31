// Volume files read in chunks: plain and gzip-compressed files give the same
// volume, lines that straddle chunks read whole, and a broken gzip file
// fails naming it.
#include "readers/text_source.h"

#include <gtest/gtest.h>

#include <string>

#include "readers/volume_file.h"
#include "support/failure_of.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::run_program;
using nerovix::testing::TempDir;
using nerovix::testing::read_file;

namespace {

// A cube of 60 x 60 x 60 values, more than a chunk of text, each line ended
// by `line_end`; value number n of the file is n / 7.
std::string big_cube(const std::string& line_end) {
  std::string text = " big" + line_end + " cube" + line_end + "    1  0.0 0.0 0.0" + line_end;
  for (const char* axis : {"   60  0.2 0.0 0.0", "   60  0.0 0.2 0.0", "   60  0.0 0.0 0.2"}) text += axis + line_end;
  text += "    8  8.0  0.0  0.0  0.0" + line_end;
  for (int n = 0; n < 60 * 60 * 60; ++n) {
    text += std::to_string(n / 7.0) + ((n % 6 == 5) ? line_end : " ");
  }
  return text;
}

std::string gzip(const TempDir& dir, const std::string& name) {
  const auto zipped = run_program("/bin/gzip", {"-kf", dir.path() + "/" + name});
  EXPECT_EQ(zipped.exit_status, 0) << zipped.err;
  return dir.path() + "/" + name + ".gz";
}

}  // namespace

TEST(TextSource, PlainGzipAndCrlfFilesGiveTheSameVolume) {
  TempDir dir;
  const std::string plain = dir.write("big.cube", big_cube("\n"));
  const std::string crlf = dir.write("crlf.cube", big_cube("\r\n"));
  const std::string zipped = gzip(dir, "big.cube");
  // Two gzip members one after the other read as one text.
  dir.write("head", big_cube("\n").substr(0, 5000));
  dir.write("tail", big_cube("\n").substr(5000));
  const std::string members =
      dir.write("members.cube.gz", read_file(gzip(dir, "head")) + read_file(gzip(dir, "tail")));
  const Volume expected = read_volume_file(plain);
  ASSERT_EQ(expected.values.size(), 216000u);
  EXPECT_DOUBLE_EQ(expected.at(59, 0, 0), std::stod(std::to_string(59 * 3600 / 7.0)));
  for (const std::string& file : {crlf, zipped, members}) {
    SCOPED_TRACE(file);
    const Volume v = read_volume_file(file);
    EXPECT_EQ(v.values, expected.values);
    EXPECT_EQ(v.atoms.size(), 1u);
  }
}

TEST(TextSource, ABrokenOrShortGzipFileFailsNamingIt) {
  TempDir dir;
  dir.write("w.cube", big_cube("\n"));
  const std::string bytes = read_file(gzip(dir, "w.cube"));
  const std::string cut = dir.write("cut.cube.gz", bytes.substr(0, bytes.size() / 2));
  std::string damaged_bytes = bytes;
  for (std::size_t n = 100; n < 200; ++n) damaged_bytes[n] = static_cast<char>(damaged_bytes[n] ^ 0x5a);
  const std::string damaged = dir.write("damaged.cube.gz", damaged_bytes);
  EXPECT_EQ(failure_of([&] { read_volume_file(cut); }), cut + ": (gzip-compressed) ends in the middle of its compressed data");
  EXPECT_EQ(failure_of([&] { read_volume_file(damaged); }).find(damaged + ": (gzip-compressed) is not valid gzip data"), 0u);
  // A name of no format, compressed, is still no volume file.
  EXPECT_EQ(failure_of([&] { read_volume_file(dir.path() + "/notes.gz"); }).find("is not named as a volume file"),
            dir.path().size() + 11);
}
