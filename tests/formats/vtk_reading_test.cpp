// VTK XML image data and structured grids: files VTK's own writers and
// ParaView wrote, in every data form, read to what VTK itself reads; the
// array --field names; and the inputs refused, each naming the file, the
// line and what is at fault.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "base/length_units.h"
#include "readers/text_source.h"
#include "formats/volume_file.h"
#include "formats/vtk_format.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"
#include "support/vtk_volume_back.h"

using namespace nerovix;
using namespace nerovix::testing;

namespace {

// Four values on a 2 x 2 x 1 image, in ascii: the fixture the refusals
// below spoil one thing of at a time.
const std::string small_image =
    "<?xml version=\"1.0\"?>\n"
    "<VTKFile type=\"ImageData\" version=\"1.0\" byte_order=\"LittleEndian\" header_type=\"UInt64\">\n"
    "  <ImageData WholeExtent=\"0 1 0 1 0 0\" Origin=\"0 0 0\" Spacing=\"1 1 1\">\n"
    "    <Piece Extent=\"0 1 0 1 0 0\">\n"
    "      <PointData Scalars=\"rho\">\n"
    "        <DataArray type=\"Float64\" Name=\"rho\" format=\"ascii\">1 2 3 4</DataArray>\n"
    "      </PointData>\n"
    "    </Piece>\n"
    "  </ImageData>\n"
    "</VTKFile>\n";

// Swaps only the first occurrence of `from`, so a pattern has to be long enough to land where it
// is meant to. `Extent="0 1 0 1 0 0">` with its closing bracket skips WholeExtent, which is
// followed by Origin, and hits the Piece. A pattern that is not found fails the running test and
// returns the text unchanged, so a fixture edited out of step with its cases shows up by name.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Writes the least significant byte first whatever the machine's own order, since each byte comes
// from a shift and the cast keeps its low 8 bits. 32 becomes the byte 0x20 and seven zero bytes.
// This matches the UInt64 headers and LittleEndian order that the small image declares.
std::string le64(std::uint64_t value) {
  std::string bytes(8, '\0');
  for (int n = 0; n < 8; ++n) bytes[static_cast<std::size_t>(n)] = static_cast<char>(value >> (8 * n));
  return bytes;
}

// A single zlib stream. `size` goes into compress2 as the room available, the upper bound from
// compressBound, and comes out as the length really written. The resize is therefore needed:
// without it the padding behind the stream would count as data, and the block sizes the cases take
// from this string would be wrong.
std::string compressed(const std::string& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
            static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
  out.resize(size);
  return out;
}

// The values 1 to 4 as they lie in memory, 32 bytes in all. That is the number the refusals quote
// as what the array needs.
std::string four_doubles() {
  std::string bytes;
  for (const double value : {1.0, 2.0, 3.0, 4.0}) {
    char b[8];
    std::memcpy(b, &value, 8);
    bytes.append(b, 8);
  }
  return bytes;
}

// The small image with its values appended: `data` after the underscore.
std::string with_appended(const std::string& data, const std::string& compressor = " compressor=\"vtkZLibDataCompressor\"") {
  std::string text = replaced(small_image, "header_type=\"UInt64\"", "header_type=\"UInt64\"" + compressor);
  text = replaced(text, "format=\"ascii\">1 2 3 4</DataArray>", "format=\"appended\" offset=\"0\"/>");
  return replaced(text, "</VTKFile>\n", "<AppendedData encoding=\"raw\">\n_" + data + "\n</AppendedData>\n</VTKFile>\n");
}

// The file cut where its appended data ends.
std::string ending_in_data(const std::string& text) { return text.substr(0, text.rfind("\n</AppendedData>")); }

}  // namespace

TEST(VtkReader, ReadsWhatVtksWritersWriteAsVtkReadsIt) {
  TempDir dir;
  const std::vector<std::string> files = write_vtk_volume_files(dir.path(), false);
  // Stops here if a file is missing; otherwise the loop would pass over a short or empty list
  // without testing anything.
  ASSERT_EQ(files.size(), 16u);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // Float32 points 150 Å from the origin are rounded by some 1e-5 Å; the
    // lattice through them lies as near.
    const double within = file.ends_with("float_points.vts") ? 2e-5 : 1e-9;
    // Read with no array named, so the reader's own choice is tested first. The same file is then
    // read again by name, and both results are held against what VTK reads.
    const Volume volume = read_volume_file(file);
    EXPECT_EQ(volume.title, "rho");  // the active scalars, not the first array
    EXPECT_FALSE(volume.periodic);
    expect_volume_as_vtk_reads(volume, read_back_vtk_volume(file), within);
    // --field takes another array by its name, an Int32 one here.
    VolumeReading by_name;
    // The name goes to both readers below, so a wrong choice of array by either one shows as
    // different values.
    by_name.array = "index";
    expect_volume_as_vtk_reads(read_volume_file(file, by_name), read_back_vtk_volume(file, "index"), within);
  }
  // The image turned by its Direction: its first axis leans 30 degrees.
  const Volume leaning = read_volume_file(dir.path() + "/leaning.vti");
  EXPECT_FALSE(leaning.orthogonal() && leaning.steps[0].y == 0);
  // Both components of the step carry the same spacing and unit conversion, so their quotient
  // leaves only the angle: sin 30° / cos 30° = tan(pi / 6), about 0.577, with pi taken from
  // acos(-1).
  EXPECT_NEAR(leaning.steps[0].y / leaning.steps[0].x, std::tan(std::acos(-1.0) / 6), 1e-12);
}

TEST(VtkReader, ReadsWhatParaViewWritesAsVtkReadsIt) {
  TempDir dir;
  // A wavelet as image data whose extent begins below 0, and turned: a
  // structured grid whose axes lean.
  const std::vector<std::string> files = write_vtk_volume_files(dir.path(), true);
  // Also guards files[0] and files[1], which are indexed directly below.
  ASSERT_EQ(files.size(), 2u);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const Volume volume = read_volume_file(file);
    EXPECT_EQ(volume.title, "RTData");
    expect_volume_as_vtk_reads(volume, read_back_vtk_volume(file));
  }
  EXPECT_FALSE(read_volume_file(files[1]).orthogonal() && read_volume_file(files[1]).steps[0].y == 0);
  // gzip-compressed, as any volume file.
  const std::string text = read_file(files[0]);
  // The file is complete only after gzclose, which flushes what zlib still holds and writes the
  // gzip trailer, so the read has to come after it. The values are compared exactly, because both
  // reads decode the same XML text.
  gzFile out = gzopen((dir.path() + "/wavelet.vti.gz").c_str(), "wb");
  gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
  gzclose(out);
  EXPECT_EQ(read_volume_file(dir.path() + "/wavelet.vti.gz").values, read_volume_file(files[0]).values);
  // Named otherwise, read as VTK through --format vtk.
  std::filesystem::copy_file(files[0], dir.path() + "/wavelet.xml");
  VolumeReading as_vtk;
  // The format comes from the same keyword the option takes, as the name wavelet.xml does not have
  // a VTK extension to go by.
  as_vtk.format = volume_format_of_keyword("vtk");
  EXPECT_EQ(read_volume_file(dir.path() + "/wavelet.xml", as_vtk).values, read_volume_file(files[0]).values);
}

TEST(VtkReader, TakesLengthsInAngstromAndTheQuantityFromTheArraysName) {
  const struct {
    std::string name;
    VolumeQuantity quantity;
  } cases[] = {{"rho", VolumeQuantity::density}, {"ELF", VolumeQuantity::elf}, {"LOCPOT", VolumeQuantity::potential},
               {"hartree_potential", VolumeQuantity::potential}, {"orbital-5", VolumeQuantity::orbital}};
  for (const auto& c : cases) {
    // The array's Name and the Scalars attribute have to change together. With only one changed,
    // the read would be refused because PointData names an array it does not hold.
    const std::string text = replaced(replaced(small_image, "Name=\"rho\"", "Name=\"" + c.name + "\""),
                                      "Scalars=\"rho\"", "Scalars=\"" + c.name + "\"");
    const Volume volume = read_vtk(text, "test.vti");
    EXPECT_EQ(volume.quantity, c.quantity) << c.name;
    // The file's spacing of 1 is taken as 1 Å and divided by bohr_to_ang, so the steps of a Volume
    // are in bohr.
    EXPECT_DOUBLE_EQ(volume.steps[0].x, 1 / bohr_to_ang);
    EXPECT_EQ(volume.values, (std::vector<double>{1, 2, 3, 4}));
  }
}

TEST(VtkReader, FieldChoosesTheArrayAndNamesThoseHeldWhenNoneMatches) {
  const std::string two = replaced(small_image, "</PointData>",
                                   "<DataArray type=\"Float64\" Name=\"lap\" format=\"ascii\">5 6 7 8</DataArray>\n"
                                   "</PointData>");
  VolumeReading reading;
  reading.array = "lap";
  EXPECT_EQ(read_vtk(two, "two.vti", reading).values, (std::vector<double>{5, 6, 7, 8}));
  reading.array = "elf";
  EXPECT_EQ(failure_of([&] { read_vtk(two, "two.vti", reading); }),
            "two.vti, line 5: PointData: holds no point array named elf (--field); it holds rho, lap");
  VolumeReading second;
  // Blocks count from 1 in file order, so 2 takes lap without naming it.
  second.block = 2;
  EXPECT_EQ(read_vtk(two, "two.vti", second).values, (std::vector<double>{5, 6, 7, 8}));
}

TEST(VtkReader, RefusesWhatIsNoVolumeItCanRead) {
  // The start of a compression header: one block, 32 bytes when inflated, and 0 for a shorter last
  // block, meaning there is none. Each case adds the compressed size and the block itself. When
  // the file declares no compressor, the same leading 1 is read as a plain byte count, hence the
  // refusal that says "gives 1 bytes".
  const std::string block_table = le64(1) + le64(32) + le64(0);
  // A valid stream, so each appended case fails through what is changed around it. Seven stray
  // bytes in front make zlib see a wrong stream header. A declared size 4 bytes short cuts off the
  // checksum that ends a zlib stream. Keeping 5 bytes and dropping the rest of the file ends the
  // data inside the block.
  const std::string good_block = compressed(four_doubles());
  const struct {
    std::string text;
    std::string failure;
  } cases[] = {
      {replaced(small_image, "ImageData\" version", "UnstructuredGrid\" version"),
       "line 2: VTKFile: type=\"UnstructuredGrid\": view reads VTK image data (ImageData, .vti) and structured grids "
       "(StructuredGrid, .vts)"},
      {replaced(small_image, "version=\"1.0\" byte", "version=\"3.0\" byte"),
       "line 2: VTKFile: version=\"3.0\": readable are 0.1, 1.0 and 2.0 to 2.2"},
      {replaced(small_image, "LittleEndian", "MiddleEndian"),
       "line 2: VTKFile: byte_order=\"MiddleEndian\", neither LittleEndian nor BigEndian"},
      {replaced(small_image, "UInt64", "Int16"), "line 2: VTKFile: header_type=\"Int16\", neither UInt32 nor UInt64"},
      {replaced(small_image, "header_type=\"UInt64\"", "header_type=\"UInt64\" compressor=\"vtkLZ4DataCompressor\""),
       "line 2: VTKFile: compressor=\"vtkLZ4DataCompressor\": readable is vtkZLibDataCompressor, or none"},
      {"<VTKFile type=\"ImageData\">\n<ImageData", "line 2: holds the end of the text inside the tag <ImageData>"},
      {"<?xml version=\"1.0\"?>\n<svg/>", "line 2: opens with <svg>, not <VTKFile>: it is no VTK XML file"},
      {"\n\n", "line 3: ends before its VTKFile element"},
      {replaced(small_image, "</ImageData>", "</Image>"),
       "line 9: holds </Image> where </ImageData> should close the element"},
      {replaced(small_image, "Origin=\"0 0 0\"", "Origin=\"0 0 zero\""),
       "line 3: ImageData: Origin=\"0 0 zero\" does not hold 3 numbers"},
      {replaced(small_image, "Spacing=\"1 1 1\"", "Spacing=\"1 0 1\""), "line 3: ImageData: Spacing holds 0 for axis 2"},
      {replaced(small_image, "Spacing=\"1 1 1\"", "Spacing=\"1 1 1\" Direction=\"1 0 0 1 0 0 0 0 1\""),
       "line 10: ImageData: its Direction and Spacing give axes that span no volume"},
      {replaced(small_image, "WholeExtent=\"0 1 0 1 0 0\"", "WholeExtent=\"0 1 1 0 0 0\""),
       "line 3: ImageData: WholeExtent=\"0 1 1 0 0 0\" is not three pairs of whole numbers, each from its first to "
       "its last point"},
      {replaced(small_image, "Extent=\"0 1 0 1 0 0\">", "Extent=\"0 0 0 1 0 0\">"),
       "line 4: Piece: its Extent is not the WholeExtent of the ImageData; view reads files of one piece that holds "
       "the whole grid"},
      {replaced(small_image, "1 2 3 4", "1 2 3"), "line 6: the array rho (line 6): holds 3 values, not its 4"},
      {replaced(small_image, "1 2 3 4", "1 2 3 4 5"),
       "line 6: the array rho (line 6): holds more than its 4 values (\"5\")"},
      {replaced(small_image, "1 2 3 4", "1 2 x 4"),
       "line 6: the array rho (line 6): value 3 is \"x\", not a finite number"},
      {replaced(small_image, "1 2 3 4", "1 2 1e999 4"),
       "line 6: the array rho (line 6): value 3 is \"1e999\", not a finite number"},
      {replaced(small_image, "Float64", "Bit"),
       "line 6: the array rho (line 6): has the type Bit; VTK files hold Float32, Float64, Int8 to Int64, UInt8 to "
       "UInt64 or String"},
      {replaced(small_image, "format=\"ascii\"", "format=\"ascii\" NumberOfComponents=\"3\""),
       "line 6: the array rho (line 6): has 3 components; a volume is one value a point (--field NAME takes another "
       "array)"},
      {replaced(small_image, "Scalars=\"rho\"", "Scalars=\"psi\""),
       "line 5: PointData: names Scalars=\"psi\", an array it does not hold; it holds rho"},
      {replaced(small_image, "format=\"ascii\">1 2 3 4", "format=\"binary\">AAAA*AAA"),
       "line 6: the array rho (line 6): its base64 data holds \"*\""},
      // An uncompressed binary header that disagrees with the count.
      {replaced(small_image, "format=\"ascii\">1 2 3 4", "format=\"binary\">EAAAAAAAAAA="),
       "line 6: the array rho (line 6): its header gives 16 bytes, and its 32 bytes of values need as many"},
      {with_appended(block_table + le64(good_block.size()) + good_block, ""),
       "line 6: the array rho (line 6): its header gives 1 bytes, and its 32 bytes of values need as many"},
      {with_appended(le64(1) + le64(16) + le64(0) + le64(good_block.size()) + good_block),
       "line 6: the array rho (line 6): its compression header gives 16 bytes, and its 32 bytes of values need as many"},
      {with_appended(block_table + le64(good_block.size()) + "garbage" + good_block),
       "line 6: the array rho (line 6): block 1 of 1 does not inflate (zlib: incorrect header check)"},
      {with_appended(block_table + le64(good_block.size() - 4) + good_block),
       "line 6: the array rho (line 6): block 1 of 1 ends before its zlib stream does"},
      {ending_in_data(with_appended(block_table + le64(good_block.size()) + good_block.substr(0, 5))),
       "line 6: the array rho (line 6): the appended data ends inside it"},
      {replaced(with_appended(block_table + le64(good_block.size()) + good_block), "offset=\"0\"", "offset=\"900\""),
       "line 6: the array rho (line 6): its offset 900 lies beyond the end of the appended data"},
      {replaced(with_appended(""), "<AppendedData encoding=\"raw\">\n_\n</AppendedData>\n", ""),
       "line 6: the array rho (line 6): is appended, and the file holds no AppendedData element"},
      {replaced(small_image, "<?xml version=\"1.0\"?>", "<!DOCTYPE VTKFile>"),
       "line 1: holds a document type declaration, which a VTK file does not"},
      {replaced(small_image, "Name=\"rho\"", "Name=\"r&ho;\""), "line 6: holds the entity &ho; which XML does not define"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure_of([&] { read_vtk(c.text, "bad.vti"); }), "bad.vti, " + c.failure);
  }
  // The same through the chunked source, a few bytes at a time, as files are read.
  for (const auto& c : cases) {
    // Chunks of 3 bytes split tags, numbers and binary headers between reads. Line counts and
    // messages have to come out as they do for the whole text. The format is passed explicitly.
    EXPECT_EQ(failure_of([&] { read_volume_source(text_source_of_bytes(c.text, "bad.vti", 3), "bad.vti", VolumeFormat::vtk); }),
              "bad.vti, " + c.failure);
  }
}

TEST(VtkReader, RefusesAStructuredGridWhosePointsLieOffALattice) {
  // 2 x 2 x 2 points of a unit cube, one point moved.
  const auto grid = [](const std::string& last_point) {
    return "<VTKFile type=\"StructuredGrid\" version=\"0.1\">\n"
           "<StructuredGrid WholeExtent=\"0 1 0 1 0 1\"><Piece Extent=\"0 1 0 1 0 1\">\n"
           "<PointData><DataArray type=\"Float32\" Name=\"v\" format=\"ascii\">1 2 3 4 5 6 7 8</DataArray></PointData>\n"
           "<Points><DataArray type=\"Float64\" NumberOfComponents=\"3\" format=\"ascii\">\n"
           "0 0 0  1 0 0  0 1 0  1 1 0  0 0 1  1 0 1  0 1 1  " + last_point + "\n"
           "</DataArray></Points></Piece></StructuredGrid></VTKFile>\n";
  };
  const Volume cube = read_vtk(grid("1 1 1"), "cube.vts");
  EXPECT_DOUBLE_EQ(cube.steps[2].z, 1 / bohr_to_ang);
  // Off by 1e-5, about a tenth of the tolerance of 1.012e-4 quoted in the next refusal.
  EXPECT_EQ(read_vtk(grid("1 1 1.00001"), "cube.vts").values.size(), 8u);  // within the tolerance
  // The lattice puts this point at y = 1, so the distance reported is 1.2 - 1 in doubles, printed
  // with all its digits.
  EXPECT_EQ(failure_of([&] { read_vtk(grid("1 1.2 1"), "cube.vts"); }),
            "cube.vts, line 4: VTK structured grid: its point (1, 1, 1) lies off the lattice its corners span: its y is "
            "0.19999999999999996 away from the lattice's, beyond the tolerance 0.00010120000000000001 (a structured grid is read only when its "
            "points lie on a regular lattice)");
  // Lays three points of the upper layer onto the lower one. The step along the third axis, from
  // (0, 0, 0) to (0, 0, 1), is then zero. The last point is off that flat lattice too, so the
  // expected message also fixes that the volume is checked before the single points.
  EXPECT_EQ(failure_of([&] { read_vtk(replaced(grid("1 1 1"), "0 0 1  1 0 1  0 1 1", "0 0 0  1 0 0  0 1 0"), "flat.vts"); }),
            "flat.vts, line 4: VTK structured grid: its points span no volume: the steps along its axes (from its "
            "corners) are 1.0 0.0 0.0, 0.0 1.0 0.0 and 0.0 0.0 0.0");
}
