/*
 * Turns cells into worksheet XML as they are written and packs the sheets into a zip archive in
 * memory. Each write formats a complete cell element and stores it by row and column in the sheet
 * added last, so a sheet must be added before the first cell. Asking for the bytes builds every
 * part as text, the sheets numbered from 1 in the order added, then hands the parts to libzip.
 * Those numbers tie the content types, the relationships and the part names together, so they must
 * change together.
 */
#include "figures/workbook/xlsx_writer.h"

#include <zip.h>

#include <cmath>
#include <utility>

#include "base/file_replacement.h"
#include "figures/encoding/xml_text.h"
#include "base/failure.h"
#include "base/number_text.h"

namespace nerovix {

namespace {

constexpr std::string_view xml_declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view main_namespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view relationships_namespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view package_relationships_namespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";

std::string content_types(std::size_t sheet_count) {
  std::string xml(xml_declaration);
  xml += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  // Each name listed here must match a part that bytes() adds: two sheets give sheet1.xml and
  // sheet2.xml.
  for (std::size_t n = 1; n <= sheet_count; ++n) {
    xml += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(n) +
           ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  }
  return xml + "</Types>";
}

std::string package_relationships() {
  return std::string(xml_declaration) + "<Relationships xmlns=\"" + std::string(package_relationships_namespace) +
         "\"><Relationship Id=\"rId1\" Type=\"" + std::string(relationships_namespace) +
         "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
}

std::string workbook_relationships(std::size_t sheet_count) {
  std::string xml = std::string(xml_declaration) + "<Relationships xmlns=\"" +
                    std::string(package_relationships_namespace) + "\">";
  for (std::size_t n = 1; n <= sheet_count; ++n) {
    xml += "<Relationship Id=\"rId" + std::to_string(n) + "\" Type=\"" + std::string(relationships_namespace) +
           "/worksheet\" Target=\"worksheets/sheet" + std::to_string(n) + ".xml\"/>";
  }
  // The styles take the first id after the sheets, because bytes() refers to sheet n as rId n.
  // With eight sheets they are rId9.
  xml += "<Relationship Id=\"rId" + std::to_string(sheet_count + 1) + "\" Type=\"" +
         std::string(relationships_namespace) + "/styles\" Target=\"styles.xml\"/>";
  return xml + "</Relationships>";
}

// The one style every cell uses: the general number format.
std::string styles() {
  // Cells carry no style attribute, so they fall to entry 0 of cellXfs. The fills none and gray125
  // come first because spreadsheet programs reserve those two places.
  return std::string(xml_declaration) + "<styleSheet xmlns=\"" + std::string(main_namespace) +
         "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
         "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
         "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
         "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
         "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
         "</styleSheet>";
}

// A zip archive built in memory with libzip.
class Archive {
 public:
  Archive() {
    zip_error_init(&error_);
    buffer_ = zip_source_buffer_create(nullptr, 0, 0, &error_);
    if (!buffer_) fail("cannot create the archive buffer");
    zip_source_keep(buffer_);  // stays ours after the archive is closed
    archive_ = zip_open_from_source(buffer_, ZIP_TRUNCATE, &error_);
    if (!archive_) {
      zip_source_free(buffer_);  // the reference the archive would have taken
      fail("cannot open the archive buffer");
    }
  }
  ~Archive() {
    // The archive goes first, giving up its own reference to the buffer; ours is dropped after it.
    // After a successful finish() only the buffer is left to free.
    if (archive_) zip_discard(archive_);
    if (buffer_) zip_source_free(buffer_);
    zip_error_fini(&error_);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // `content` must live until finish().
  void add(const char* name, const std::string& content) {
    // The 0 tells libzip not to free the data. It keeps only the pointer and reads the bytes in
    // zip_close(), which is why the content has to outlive this call.
    zip_source_t* source = zip_source_buffer(archive_, content.data(), content.size(), 0);
    if (!source) fail_archive(std::string("cannot add ") + name);
    if (zip_file_add(archive_, name, source, ZIP_FL_ENC_UTF_8) < 0) {
      // libzip takes over the source only when the add succeeds, so on failure it is still ours to
      // free.
      zip_source_free(source);
      fail_archive(std::string("cannot add ") + name);
    }
  }

  // Call once, after the last add(): closing writes the zip into the buffer, which is then read
  // back from its start.
  std::string finish() {
    if (zip_close(archive_) != 0) fail_archive("cannot write the archive");
    // A successful zip_close() has freed the handle, so the destructor must not discard it again.
    // After a failed one the handle is still valid, both for the error text and for the
    // destructor.
    archive_ = nullptr;
    if (zip_source_open(buffer_) != 0) fail_source("cannot reopen the archive buffer");
    std::string bytes;
    char chunk[1 << 15];
    for (;;) {
      // Returns the number of bytes read, 0 at the end and a negative number on an error, so a
      // short read is simply appended and the loop goes on.
      const zip_int64_t got = zip_source_read(buffer_, chunk, sizeof chunk);
      if (got < 0) {
        zip_source_close(buffer_);
        fail_source("cannot read the archive buffer");
      }
      if (got == 0) break;
      bytes.append(chunk, static_cast<std::size_t>(got));
    }
    zip_source_close(buffer_);
    return bytes;
  }

 private:
  // libzip leaves an error where it happened, so there is one thrower for each place: error_ for
  // creating and opening, the archive for adding and closing, the buffer source for reading back.
  [[noreturn]] void fail(const std::string& what) {
    throw Failure("workbook: " + what + ": " + zip_error_strerror(&error_));
  }
  [[noreturn]] void fail_archive(const std::string& what) {
    throw Failure("workbook: " + what + ": " + zip_strerror(archive_));
  }
  [[noreturn]] void fail_source(const std::string& what) {
    throw Failure("workbook: " + what + ": " + zip_error_strerror(zip_source_error(buffer_)));
  }

  zip_error_t error_;
  zip_source_t* buffer_ = nullptr;
  zip_t* archive_ = nullptr;
};

}  // namespace

std::string cell_reference(std::size_t row, std::size_t column) {
  std::string letters;
  // Column letters count in base 26 without a zero, hence the n - 1 in both steps. Column 27
  // starts as n = 28: 27 % 26 gives B, n becomes 27 / 26 = 1 and gives A, so the result is AB.
  for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return letters + std::to_string(row + 1);
}

void XlsxWriter::add_sheet(std::string_view name) { sheets_.push_back({std::string(name), {}}); }

void XlsxWriter::put(std::size_t row, std::size_t column, std::string cell) {
  // back() on an empty list is undefined, so a write before the first add_sheet() is turned into a
  // Failure.
  if (sheets_.empty()) throw Failure("workbook: a cell was written before any sheet was added");
  sheets_.back().cells[row][column] = std::move(cell);
}

void XlsxWriter::write_number(std::size_t row, std::size_t column, double value) {
  // A numeric cell has no form for infinity or not-a-number; callers must write such values as
  // text or leave the cell out.
  if (!std::isfinite(value)) throw Failure("workbook: cell " + cell_reference(row, column) + " cannot hold " + number_text(value));
  put(row, column, "<c r=\"" + cell_reference(row, column) + "\"><v>" + number_text(value) + "</v></c>");
}

// The digits come straight from the integer, not through a double, so values beyond 2^53 are not
// rounded in the file.
void XlsxWriter::write_integer(std::size_t row, std::size_t column, long long value) {
  put(row, column, "<c r=\"" + cell_reference(row, column) + "\"><v>" + std::to_string(value) + "</v></c>");
}

void XlsxWriter::write_text(std::size_t row, std::size_t column, std::string_view text) {
  // An inline string keeps the text in the sheet itself, so no shared string part is needed. The
  // preserve attribute keeps leading and trailing spaces.
  put(row, column, "<c r=\"" + cell_reference(row, column) + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
                       xml_text(text) + "</t></is></c>");
}

std::string XlsxWriter::bytes() const {
  std::vector<std::pair<std::string, std::string>> parts;
  parts.emplace_back("[Content_Types].xml", content_types(sheets_.size()));
  parts.emplace_back("_rels/.rels", package_relationships());

  std::string workbook = std::string(xml_declaration) + "<workbook xmlns=\"" + std::string(main_namespace) +
                         "\" xmlns:r=\"" + std::string(relationships_namespace) + "\"><sheets>";
  for (std::size_t n = 1; n <= sheets_.size(); ++n) {
    workbook += "<sheet name=\"" + xml_text(sheets_[n - 1].name) + "\" sheetId=\"" + std::to_string(n) +
                "\" r:id=\"rId" + std::to_string(n) + "\"/>";
  }
  parts.emplace_back("xl/workbook.xml", workbook + "</sheets></workbook>");
  parts.emplace_back("xl/_rels/workbook.xml.rels", workbook_relationships(sheets_.size()));
  parts.emplace_back("xl/styles.xml", styles());

  for (std::size_t n = 1; n <= sheets_.size(); ++n) {
    std::string sheet = std::string(xml_declaration) + "<worksheet xmlns=\"" + std::string(main_namespace) +
                        "\"><sheetData>";
    // The maps run in ascending order, so rows and cells come out sorted, as the format expects,
    // in whatever order they were written. Rows without cells are left out.
    for (const auto& [row, cells] : sheets_[n - 1].cells) {
      sheet += "<row r=\"" + std::to_string(row + 1) + "\">";
      for (const auto& cell : cells) sheet += cell.second;
      sheet += "</row>";
    }
    parts.emplace_back("xl/worksheets/sheet" + std::to_string(n) + ".xml", sheet + "</sheetData></worksheet>");
  }

  // Archiving starts only once `parts` is complete, because growing the vector could move strings
  // that libzip points to. `parts` is also declared first, so it outlives the archive.
  Archive archive;
  for (const auto& [name, content] : parts) archive.add(name.c_str(), content);
  return archive.finish();
}

// The whole workbook is built before replace_file() is called, so a failure in building it leaves
// an earlier file untouched.
void XlsxWriter::save(const std::string& file) const { replace_file(file, bytes()); }

}  // namespace nerovix
