// Volume files read in chunks: plain and gzip-compressed files give the same
// volume, lines that straddle chunks read whole, and a broken gzip file
// fails naming it.
#include "readers/text_source.h"

#include <gtest/gtest.h>

#include <string>

#include <zlib.h>

#include "formats/volume_file.h"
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
  // Two title lines, then the number of atoms with the origin; the three axes and one atom line
  // follow.
  std::string text = " big" + line_end + " cube" + line_end + "    1  0.0 0.0 0.0" + line_end;
  for (const char* axis : {"   60  0.2 0.0 0.0", "   60  0.0 0.2 0.0", "   60  0.0 0.0 0.2"}) text += axis + line_end;
  text += "    8  8.0  0.0  0.0  0.0" + line_end;
  for (int n = 0; n < 60 * 60 * 60; ++n) {
    // std::to_string keeps six decimals, so the file holds rounded values. Six go on a line, and
    // as 216000 is a multiple of 6 the text finishes with a line end.
    text += std::to_string(n / 7.0) + ((n % 6 == 5) ? line_end : " ");
  }
  return text;
}

std::string gzip(const TempDir& dir, const std::string& name) {
  // -k keeps the plain file, which the tests still read, and -f overwrites an older .gz; gzip puts
  // its result beside the input under the name with .gz added.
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
  // The cut at byte 5000 takes no account of line ends; the reader has to carry on from the first
  // member into the second as if there were no seam.
  dir.write("tail", big_cube("\n").substr(5000));
  const std::string members =
      dir.write("members.cube.gz", read_file(gzip(dir, "head")) + read_file(gzip(dir, "tail")));
  const Volume expected = read_volume_file(plain);
  ASSERT_EQ(expected.values.size(), 216000u);
  // The last index runs fastest, so (59, 0, 0) is value number 59 * 60 * 60 = 212400. Going
  // through to_string and stod rounds the expected value as the file did.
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
  // Half the bytes leave a valid gzip beginning whose compressed stream does not come to its end.
  const std::string cut = dir.write("cut.cube.gz", bytes.substr(0, bytes.size() / 2));
  std::string damaged_bytes = bytes;
  // Starts at byte 100, past the gzip header, so the file is still recognised as gzip and fails in
  // its data. XOR with a nonzero value changes each byte it touches.
  for (std::size_t n = 100; n < 200; ++n) damaged_bytes[n] = static_cast<char>(damaged_bytes[n] ^ 0x5a);
  const std::string damaged = dir.write("damaged.cube.gz", damaged_bytes);
  EXPECT_EQ(failure_of([&] { read_volume_file(cut); }), cut + ": (gzip-compressed) ends in the middle of its compressed data");
  // A find result of 0 asks that the message begin with this text and leaves open what follows it.
  EXPECT_EQ(failure_of([&] { read_volume_file(damaged); }).find(damaged + ": (gzip-compressed) is not valid gzip data"), 0u);
  // A name of no format, compressed, is still no volume file.
  EXPECT_EQ(failure_of([&] { read_volume_file(dir.path() + "/notes.gz"); }).find("is not named as a volume file"),
            dir.path().size() + 11);
}

namespace {

std::string gzip_bytes(const std::string& text) {
  // 15 is the largest window size, and adding 16 makes zlib write a gzip wrapper in place of its
  // own.
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives room for the largest possible result, so the single deflate call with
  // Z_FINISH can complete and return Z_STREAM_END.
  std::string out(deflateBound(&stream, text.size()) + 32, '\0');
  // zlib's next_in is by default a pointer to non-const, though deflate does not write to its
  // input.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  // Cuts off the unused room; zero bytes would otherwise trail the gzip data.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string with_line_ends(std::string text, const std::string& end) {
  std::string out;
  // Builds a new string, so the line feed of an inserted CRLF is not replaced again.
  for (const char c : text) out += c == '\n' ? end : std::string(1, c);
  return out;
}

}  // namespace

// Lines, CRLFs and fields cut anywhere between chunks, plain or gzip, read
// as the whole text reads.
TEST(TextSource, AnyChunkSizeGivesTheVolumeOfTheWholeText) {
  // A grid of 2 × 2 × 3 needs 12 values, here on lines of four, five and three, with an exponent
  // among the places a chunk may cut.
  const std::string cube = " c\n d\n    1 0 0 0\n    2 0.5 0 0\n    2 0 0.5 0\n    3 0 0 0.5\n    8 8.0 0 0 0\n"
                           " 1.5 -2.25E-01 3 4\n 5 6 7 8 9\n 10 11 12\n";
  const std::string xsf = "CRYSTAL\nPRIMVEC\n 2 0 0\n 0 2 0\n 0 0 2\nPRIMCOORD\n 1 1\n 8 0 0 0\n"
                          "BEGIN_BLOCK_DATAGRID_3D\n d\n BEGIN_DATAGRID_3D_a\n 2 2 2\n 0 0 0\n 2 0 0\n 0 2 0\n 0 0 2\n"
                          " 1 2 3 4 5 6 7 8\n END_DATAGRID_3D\n BEGIN_DATAGRID_3D_b\n 2 2 2\n 0 0 0\n 2 0 0\n 0 2 0\n"
                          " 0 0 2\n 9 10 11 12 13 14 15 16\n END_DATAGRID_3D\nEND_BLOCK_DATAGRID_3D\n";
  // The augmentation lines between the two grids hold numbers that must not be taken for grid
  // values; block 2 is 5 6 7 8.
  const std::string vasp = "t\n 1.0\n 2 0 0\n 0 2 0\n 0 0 2\n O\n 1\nDirect\n 0 0 0\n\n 2 1 2\n 1 2 3 4\n"
                           "augmentation occupancies 1 2\n 0.1 0.2\n\n 2 1 2\n 5 6 7 8\n";
  const struct {
    VolumeFormat format;
    std::string name;
    std::string text;
    VolumeReading reading;
  } cases[] = {{VolumeFormat::cube, "c.cube", cube, {}},
               {VolumeFormat::xsf, "c.xsf", xsf, {.block = 2}},
               {VolumeFormat::vasp, "CHGCAR", vasp, {.block = 2}}};
  for (const auto& c : cases) {
    for (const std::string end : {"\n", "\r\n", "\r"}) {
      const std::string text = with_line_ends(c.text, end);
      // A chunk as long as the text brings it in one piece, which makes this volume the reference
      // for the cut readings.
      const Volume whole = read_volume_source(text_source_of_bytes(text, c.name, text.size()), c.name, c.format, c.reading);
      // Chunks of one byte part every CR from its LF and split each number of several characters;
      // the larger sizes move the cuts about.
      for (std::size_t chunk = 1; chunk < 9; ++chunk) {
        SCOPED_TRACE(c.name + " chunk " + std::to_string(chunk));
        for (const std::string& bytes : {text, gzip_bytes(text)}) {
          const Volume v = read_volume_source(text_source_of_bytes(bytes, c.name, chunk), c.name, c.format, c.reading);
          EXPECT_EQ(v.values, whole.values);
          EXPECT_EQ(v.atoms.size(), whole.atoms.size());
          EXPECT_EQ(v.title, whole.title);
        }
      }
    }
  }
  // A failure names the same line however the text comes.
  const std::string short_cube = cube.substr(0, cube.rfind(" 12"));
  // Without " 12" eleven values are left. Two titles, the atom count, three axes, one atom and
  // three value lines make 10, the line where the text ends.
  const std::string expected = "c.cube, line 10: the values end after 11 values, the grid asks for 12";
  for (std::size_t chunk = 1; chunk < 9; ++chunk) {
    EXPECT_EQ(failure_of([&] {
                read_volume_source(text_source_of_bytes(gzip_bytes(short_cube), "c.cube", chunk), "c.cube", VolumeFormat::cube);
              }),
              expected);
  }
}
