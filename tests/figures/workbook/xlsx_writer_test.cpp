/*
 * Checks the workbook writer from single cells to the saved file, together with the XML escaping
 * its texts need. Sheets are added first and cells are then written by row and column counted from
 * 0, into the sheet added last; save() puts the whole book on disk. Saved books are read back with
 * openpyxl, which shows that another program gets the same values and types. The last tests fix
 * what save() does to whatever already stands at the target path.
 */
#include "figures/workbook/xlsx_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "figures/encoding/xml_text.h"
#include "base/failure.h"
#include "support/temp_dir.h"
#include "workbook_read_back.h"
#include "support/failure_of.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::read_back_workbook;
using nerovix::testing::TempDir;

TEST(XlsxWriter, CellReferences) {
  struct Case {
    std::size_t row, column;
    const char* reference;
  };
  // Letters count without a zero digit: 25 is Z, 26 is AA, 701 is ZZ (26 + 676 - 1) and 702 starts
  // the three-letter names. Rows gain one, so 1048575 becomes 1048576, the last row an xlsx sheet
  // has.
  for (const Case c : {Case{0, 0, "A1"}, Case{0, 25, "Z1"}, Case{0, 26, "AA1"}, Case{9, 27, "AB10"},
                       Case{0, 701, "ZZ1"}, Case{1048575, 702, "AAA1048576"}}) {
    EXPECT_EQ(cell_reference(c.row, c.column), c.reference);
  }
}

TEST(XmlText, EscapesAndRepairs) {
  struct Case {
    const char* name;
    std::string in, out;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  // E2 82 is the proper start of a three-byte sequence, so cut short it gives one replacement. C0,
  // or ED followed by A0, can never begin a character, so there each byte is replaced by itself.
  // EF BF BE is well formed but forbidden in XML, which makes it one replacement per character.
  // The control case passes its length of 5 because a plain literal would end at the zero byte.
  const Case cases[] = {
      {"markup", "a<b>&\"c\"'d'", "a&lt;b&gt;&amp;&quot;c&quot;&apos;d&apos;"},
      {"valid UTF-8 stays", "\xC3\x85ngstr\xC3\xB6m \xE2\x82\xAC \xF0\x9F\x98\x80", "\xC3\x85ngstr\xC3\xB6m \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"a lone continuation byte", "a\x80z", "a" + fffd + "z"},
      {"a truncated sequence is one replacement", "a\xE2\x82z", "a" + fffd + "z"},
      {"a sequence cut by the end", "a\xF0\x9F\x98", "a" + fffd},
      {"overlong forms", "\xC0\xAF\xE0\x80\xAF", fffd + fffd + fffd + fffd + fffd},
      {"surrogates", "\xED\xA0\x80", fffd + fffd + fffd},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
      {"bytes no UTF-8 uses", "\xFF\xFE", fffd + fffd},
      {"controls XML forbids", std::string("a\x01\x1F\0b", 5), "a" + fffd + fffd + fffd + "b"},
      {"non-characters XML forbids", "\xEF\xBF\xBE\xEF\xBF\xBF", fffd + fffd},
      {"tab and line feed stay, carriage return is a reference", "a\tb\nc\rd", "a\tb\nc&#13;d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(xml_text(c.in), c.out);
  }
}

TEST(XlsxWriter, OpenpyxlReadsEveryValueBackExactly) {
  // These values are easily lost on the way through text: 0.1 + 0.2 needs 17 digits, 5e-324 is the
  // smallest double above zero, and -0.0 has to keep its sign. 6.0 and 1e16 look like integers but
  // must come back as floats.
  const std::vector<double> numbers = {0.1 + 0.2,
                                       1.8897261339212517,
                                       5e-324,
                                       -1.7976931348623157e308,
                                       -0.0,
                                       0.0,
                                       6.0,
                                       1e16,
                                       123456789.123456789,
                                       0.0001,
                                       9.999999999999999e-05,
                                       std::numeric_limits<double>::min()};
  // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
  // and the c of "char" is one.
  const std::vector<std::string> texts = {"a<b & \"c\" 'd' >", "\xC3\x85ngstr\xC3\xB6m", "bad \xFF bytes",
                                          "ctrl\x01" "char", "  blanks kept  ", "line\r\nend", "inf"};
  XlsxWriter writer;
  writer.add_sheet("first");
  // From here on cells go to this sheet, and the first stays empty. Its name also tests the
  // escaping of & outside cell texts.
  writer.add_sheet("numbers & texts");
  for (std::size_t i = 0; i < numbers.size(); ++i) writer.write_number(i, 1, numbers[i]);
  for (std::size_t i = 0; i < texts.size(); ++i) writer.write_text(i, 2, texts[i]);
  writer.write_integer(0, 0, 42);
  writer.write_integer(1, 0, -7);
  // Leaves a gap of rows and columns; column 30 is AE, since 30 = 26 + 4.
  writer.write_text(20, 30, "far");
  TempDir dir;
  writer.save(dir.path() + "/book.xlsx");

  const auto sheets = read_back_workbook(dir.path() + "/book.xlsx");
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].name, "first");
  EXPECT_TRUE(sheets[0].cells.empty());
  EXPECT_EQ(sheets[1].name, "numbers & texts");
  const auto& cells = sheets[1].cells;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& cell = cells.at(cell_reference(i, 1));
    EXPECT_EQ(cell.type, "float");
    EXPECT_EQ(cell.bits(), std::bit_cast<std::uint64_t>(numbers[i])) << cell.value;
  }
  // Only the bad byte and the control character change. An XML parser turns a bare carriage return
  // into a line feed, so \r\n survives because the writer stores the return as a character
  // reference. "inf" stays a text.
  const std::vector<std::string> expected = {"a<b & \"c\" 'd' >", "\xC3\x85ngstr\xC3\xB6m", "bad \xEF\xBF\xBD bytes",
                                             "ctrl\xEF\xBF\xBD" "char", "  blanks kept  ", "line\r\nend", "inf"};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(cells.at(cell_reference(i, 2)).type, "text");
    EXPECT_EQ(cells.at(cell_reference(i, 2)).value, expected[i]);
  }
  EXPECT_EQ(cells.at("A1").type, "int");
  EXPECT_EQ(cells.at("A1").value, "42");
  EXPECT_EQ(cells.at("A2").value, "-7");
  EXPECT_EQ(cells.at("AE21").value, "far");
  // The 3 are the two integers in column A and the far text; any further cell would break the
  // count.
  EXPECT_EQ(cells.size(), numbers.size() + texts.size() + 3);
}

TEST(XlsxWriter, NonFiniteNumbersAreRefused) {
  XlsxWriter writer;
  writer.add_sheet("s");
  // The message names the cell as a user sees it in the sheet, A1 for row 0 and column 0.
  EXPECT_NE(failure_of([&] { writer.write_number(0, 0, std::nan("")); }).find("cell A1 cannot hold nan"),
            std::string::npos);
  // A new writer has no sheet yet, so there is nowhere for a cell to go.
  EXPECT_NE(failure_of([] { XlsxWriter().write_integer(0, 0, 1); }).find("before any sheet"), std::string::npos);
}

TEST(XlsxWriter, AFailedSaveLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  XlsxWriter writer;
  writer.add_sheet("s");
  writer.write_integer(0, 0, 1);
  // The target is a directory that is not empty: refused, never replaced.
  const std::string target = dir.path() + "/book.xlsx";
  // Writing a file below book.xlsx makes the target itself a directory.
  dir.write("book.xlsx/keep", "kept");
  const std::string message = failure_of([&] { writer.save(target); });
  EXPECT_EQ(message, target + ": cannot be written: it is not a regular file");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  // The target is the single entry left, so the refused save has left no temporary file behind.
  EXPECT_EQ(names, (std::vector<std::string>{"book.xlsx"}));
  EXPECT_EQ(nerovix::testing::read_file(target + "/keep"), "kept");

  const std::string missing = dir.path() + "/no such directory/book.xlsx";
  // The temporary file is created next to the target, so a missing directory already shows at that
  // step and the message says so. The end of the system's text is not compared.
  EXPECT_EQ(failure_of([&] { writer.save(missing); })
                .rfind(missing + ": cannot be written: cannot create a temporary file beside it: No such file", 0),
            0u);
}

TEST(XlsxWriter, SaveReplacesAnExistingFile) {
  TempDir dir;
  // The old content is not a workbook, so a successful read back shows that save() replaced the
  // whole file and did not build on what was there.
  const std::string target = dir.write("book.xlsx", "an older file");
  XlsxWriter writer;
  writer.add_sheet("s");
  writer.write_text(0, 0, "new");
  writer.save(target);
  const auto sheets = read_back_workbook(target);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].cells.at("A1").value, "new");
}
