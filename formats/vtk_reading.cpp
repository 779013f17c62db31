/*
 * Reads a VTK image or structured grid in one forward pass and builds a Volume from it. Nested
 * element readers walk the XML and choose the arrays worth decoding; inline ones are decoded on
 * the spot, appended ones are queued until the appended section arrives. Both routes end in
 * read_array(), which fills the units text, the values or the point lattice. Only after the pass
 * does volume() settle the frame, the length unit, the periodic cell and the quantity, because the
 * field data they depend on may come after the values.
 */
#include "formats/vtk_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

#include "base/length_units.h"
#include "formats/vasp_format.h"
#include "formats/vtk_data_array.h"
#include "formats/vtk_point_lattice.h"
#include "formats/vtk_xml_input.h"
#include "readers/grid_counts.h"
#include "readers/volume_text.h"

namespace nerovix {

namespace {

// What our own writer says of a closed cell, in its `units` text.
constexpr std::string_view closed_cell_words = "the cell closed, its first planes repeated after the last";
// Longer field data texts than this are not ours, and are not held.
constexpr std::size_t longest_units = 1 << 16;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The words are views into `text`, which must outlive them. Runs of blanks give no empty words.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && is_blank(text[at])) ++at;
    const std::size_t begin = at;
    while (at < text.size() && !is_blank(text[at])) ++at;
    if (at > begin) words.push_back(text.substr(begin, at - begin));
  }
  return words;
}

std::optional<long long> whole_of(std::string_view text) {
  const bool negative = text.starts_with('-');
  const std::string_view digits = negative ? text.substr(1) : text;
  // At most 12 digits keep the value, and later differences between extent bounds, far inside a
  // long long. A lone "-" leaves no digits and is refused, as is a leading "+".
  if (digits.empty() || digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  long long value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return negative ? -value : value;
}

// The quantity a name tells: a VASP file's name, or a word of it.
VolumeQuantity quantity_of_name(std::string_view name) {
  // The whole name is tried as a VASP name first; only then is it split into words.
  if (const auto vasp = vasp_quantity_of_name(name)) return *vasp;
  std::string lower;
  for (const char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  std::size_t at = 0;
  while (at < lower.size()) {
    // Words are whole runs of letters, so "ELF_1" yields "elf" and matches, while "self" does not.
    // The increment at the end steps over the character that ended the word.
    const std::size_t begin = at;
    while (at < lower.size() && std::isalpha(static_cast<unsigned char>(lower[at]))) ++at;
    const std::string_view word = std::string_view(lower).substr(begin, at - begin);
    if (word == "elf") return VolumeQuantity::elf;
    if (word == "potential" || word == "locpot") return VolumeQuantity::potential;
    if (word == "orbital") return VolumeQuantity::orbital;
    ++at;
  }
  return VolumeQuantity::density;
}

// An array to read once the appended data comes.
struct Appended {
  // A copy, since the tag it was made from is gone by the time the appended data is read.
  VtkArray array;
  enum class Role { units, values, points } role;
};

// Holds the state of reading one file. read() may run only once: it uses up the input, and
// volume() moves the values out.
class VtkReading {
 public:
  // `reading` is kept by reference and must outlive this object.
  VtkReading(std::unique_ptr<TextSource> source, const std::string& file, const VolumeReading& reading)
      : in_(std::move(source), file), reading_(reading) {}

  Volume read() {
    const XmlTag root = in_.next_tag("before its VTKFile element");
    if (root.closing || root.name != "VTKFile") {
      in_.fail_at(root.line, "opens with <" + root.name + ">, not <VTKFile>: it is no VTK XML file");
    }
    // Must come before the loop: it sets kind_, which the loop matches elements against, and
    // layout_, which decoding an array needs.
    file_attributes(root);
    if (root.self_closed) in_.fail_at(root.line, "holds an empty VTKFile element");
    for (;;) {
      const XmlTag tag = in_.next_tag("before </VTKFile>");
      if (tag.closing) {
        in_.check_closes(tag, "VTKFile");
        break;
      }
      if (tag.name == kind_) {
        if (dataset_seen_) in_.fail_at(tag.line, "holds two " + kind_ + " elements");
        dataset_seen_ = true;
        dataset(tag);
      } else if (tag.name == "AppendedData") {
        appended_data(tag);
        // The pass ends here because what follows the appended arrays is not parsed as XML. A
        // dataset element after this point is therefore not seen.
        break;
      } else {
        in_.skip_element(tag);
      }
    }
    // appended_data() empties this list, so an entry left over means that no such section came and
    // its array was never read.
    if (!appended_.empty()) {
      in_.fail_at(appended_.front().array.line,
                  appended_.front().array.named() + ": is appended, and the file holds no AppendedData element");
    }
    return volume();
  }

 private:
  std::string what() const { return structured_ ? "VTK structured grid" : "VTK image data"; }

  void file_attributes(const XmlTag& root) {
    const auto fail = [&](const std::string& text) { in_.fail_at(root.line, "VTKFile: " + text); };
    // A missing type becomes an empty string and is refused like an unknown one.
    const std::string_view type = root.attribute("type").value_or("");
    if (type != "ImageData" && type != "StructuredGrid") {
      fail("type=\"" + std::string(type) + "\": view reads VTK image data (ImageData, .vti) and structured grids "
           "(StructuredGrid, .vts)");
    }
    kind_ = std::string(type);
    structured_ = type == "StructuredGrid";
    // Versions 2.x changed how unstructured cells are stored, nothing of
    // image data or structured grids; VTK's own reader takes up to 2.2.
    const std::string_view version = root.attribute("version").value_or("0.1");
    if (version != "0.1" && version != "1.0" && version != "2.0" && version != "2.1" && version != "2.2") {
      fail("version=\"" + std::string(version) + "\": readable are 0.1, 1.0 and 2.0 to 2.2");
    }
    const std::string_view order = root.attribute("byte_order").value_or("LittleEndian");
    if (order != "LittleEndian" && order != "BigEndian") {
      fail("byte_order=\"" + std::string(order) + "\", neither LittleEndian nor BigEndian");
    }
    layout_.big_endian = order == "BigEndian";
    const std::string_view header = root.attribute("header_type").value_or("UInt32");
    if (header != "UInt32" && header != "UInt64") fail("header_type=\"" + std::string(header) + "\", neither UInt32 nor UInt64");
    layout_.header_64 = header == "UInt64";
    if (const auto compressor = root.attribute("compressor")) {
      if (*compressor != "vtkZLibDataCompressor") {
        fail("compressor=\"" + std::string(*compressor) + "\": readable is vtkZLibDataCompressor, or none");
      }
      layout_.compressed = true;
    }
  }

  // The fallback serves only an absent attribute; one that is present but malformed fails. For "0
  // 0 x" the loop stops with two values against three words, and the count test reports it.
  std::vector<double> numbers(const XmlTag& tag, std::string_view name, std::size_t count,
                              std::vector<double> fallback) {
    const auto text = tag.attribute(name);
    if (!text) return fallback;
    const std::vector<std::string_view> words = words_of(*text);
    std::vector<double> values;
    for (const std::string_view word : words) {
      const auto value = number_field(word);
      if (!value || !std::isfinite(*value)) break;
      values.push_back(*value);
    }
    if (values.size() != count || words.size() != count) {
      in_.fail_at(tag.line, tag.name + ": " + std::string(name) + "=\"" + std::string(*text) + "\" does not hold " +
                                std::to_string(count) + " numbers");
    }
    return values;
  }

  std::array<long long, 6> extent(const XmlTag& tag, std::string_view name) {
    const auto text = tag.attribute(name);
    if (!text) in_.fail_at(tag.line, tag.name + ": has no " + std::string(name));
    const std::vector<std::string_view> words = words_of(*text);
    std::array<long long, 6> extent{};
    bool good = words.size() == 6;
    for (std::size_t n = 0; good && n < 6; ++n) {
      const auto value = whole_of(words[n]);
      good = value.has_value();
      if (good) extent[n] = *value;
    }
    // Equal bounds pass and mean a single point along that axis. Reversed ones are refused, so the
    // counts computed from an extent are at least 1.
    for (std::size_t a = 0; good && a < 3; ++a) good = extent[2 * a] <= extent[2 * a + 1];
    if (!good) {
      in_.fail_at(tag.line, tag.name + ": " + std::string(name) + "=\"" + std::string(*text) +
                                "\" is not three pairs of whole numbers, each from its first to its last point");
    }
    return extent;
  }

  void dataset(const XmlTag& tag) {
    whole_extent_ = extent(tag, "WholeExtent");
    // Both bounds are points of the grid, so an extent of 0 to 9 holds 10 points, and so does 5 to
    // 14.
    for (std::size_t a = 0; a < 3; ++a) counts_[a] = whole_extent_[2 * a + 1] - whole_extent_[2 * a] + 1;
    // Checked before the counts are multiplied together anywhere below.
    if (const std::string fault = grid_too_large(counts_); !fault.empty()) in_.fail_at(tag.line, kind_ + ": " + fault);
    if (structured_) {
      for (std::size_t a = 0; a < 3; ++a) {
        // PointLattice divides by each count less one.
        if (counts_[a] < 2) {
          in_.fail_at(tag.line, kind_ + ": holds " + std::to_string(counts_[a]) + " point along axis " +
                                    std::to_string(a + 1) + "; a structured grid is read with at least 2 along each, "
                                    "which give the steps");
        }
      }
    } else {
      const std::vector<double> origin = numbers(tag, "Origin", 3, {0, 0, 0});
      origin_ = {origin[0], origin[1], origin[2]};
      const std::vector<double> spacing = numbers(tag, "Spacing", 3, {1, 1, 1});
      const std::vector<double> direction = numbers(tag, "Direction", 9, {1, 0, 0, 0, 1, 0, 0, 0, 1});
      for (std::size_t a = 0; a < 3; ++a) {
        // Only zero is refused. A negative spacing is kept and makes that axis run backwards.
        if (spacing[a] == 0) in_.fail_at(tag.line, "ImageData: Spacing holds 0 for axis " + std::to_string(a + 1));
        // Direction is written row by row; its columns are the axes.
        steps_[a] = {spacing[a] * direction[a], spacing[a] * direction[3 + a], spacing[a] * direction[6 + a]};
      }
    }
    if (tag.self_closed) in_.fail_at(tag.line, kind_ + ": holds no Piece");
    for (;;) {
      const XmlTag child = in_.next_tag("inside " + kind_);
      if (child.closing) {
        in_.check_closes(child, kind_);
        break;
      }
      // Field data is accepted before or after the Piece. When it comes after, inline values have
      // already been stored in full and volume() compacts them.
      if (child.name == "FieldData") {
        field_data(child);
      } else if (child.name == "Piece") {
        if (piece_seen_) in_.fail_at(child.line, kind_ + ": holds more than one Piece; view reads files of one piece");
        piece_seen_ = true;
        piece(child);
      } else {
        in_.skip_element(child);
      }
    }
    if (!piece_seen_) in_.fail_at(tag.line, kind_ + ": holds no Piece");
  }

  // Reads the array whose tag is `tag` as `role` now, when it is inline, or
  // once the appended data comes; skips its element.
  void take_array(const XmlTag& tag, const VtkArray& array, Appended::Role role) {
    if (array.format == VtkDataFormat::appended) {
      // The element itself is skipped now; the array's layout and offset are all that the later
      // read needs.
      appended_.push_back({array, role});
      in_.skip_element(tag);
      return;
    }
    // The data passes from the element's text, through the base64 decoder unless it is ascii, to
    // read_array(). finish() then leaves the input past the end tag, where the caller's next
    // next_tag() expects it.
    VtkInlineText text(in_, array, tag.self_closed);
    if (array.format == VtkDataFormat::ascii) {
      read_array(text, array, role);
    } else {
      VtkBase64 bytes(text, in_, array);
      read_array(bytes, array, role);
      // Base64 is decoded in groups, so surplus bytes can sit in the decoder, where text.finish()
      // would not see them.
      if (bytes.holds_more()) in_.fail(array.named() + ": holds more data than its values");
    }
    text.finish();
  }

  // Shared by inline and appended arrays, so a role is handled alike wherever its data is stored.
  void read_array(VtkArrayData& data, const VtkArray& array, Appended::Role role) {
    switch (role) {
      case Appended::Role::units: units_ = read_vtk_string(data, in_, array, layout_, longest_units); break;
      case Appended::Role::values: read_values(data, array); break;
      case Appended::Role::points: read_points(data, array); break;
    }
  }

  void field_data(const XmlTag& tag) {
    // A self-closed element has no end tag, so entering the loop would consume the tags of the
    // parent.
    if (tag.self_closed) return;
    for (;;) {
      const XmlTag child = in_.next_tag("inside FieldData");
      if (child.closing) {
        in_.check_closes(child, "FieldData");
        return;
      }
      if (child.name != "DataArray" && child.name != "Array") {
        in_.skip_element(child);
        continue;
      }
      const VtkArray array = vtk_array_of(child, in_);
      // No other field data is decoded. If several arrays match, the last one read replaces the
      // text of those before it.
      if (array.name == "units" && array.type == "String") {
        take_array(child, array, Appended::Role::units);
      } else {
        in_.skip_element(child);
      }
    }
  }

  void piece(const XmlTag& tag) {
    const std::array<long long, 6> piece_extent = extent(tag, "Extent");
    // All six bounds are compared, not just the counts: 0 to 9 and 1 to 10 both hold 10 points but
    // lie at different places.
    if (piece_extent != whole_extent_) {
      in_.fail_at(tag.line, "Piece: its Extent is not the WholeExtent of the " + kind_ +
                                "; view reads files of one piece that holds the whole grid");
    }
    if (tag.self_closed) in_.fail_at(tag.line, "Piece: holds no PointData");
    for (;;) {
      const XmlTag child = in_.next_tag("inside Piece");
      if (child.closing) {
        in_.check_closes(child, "Piece");
        break;
      }
      if (child.name == "PointData") {
        point_data(child);
      } else if (child.name == "Points" && structured_) {
        points(child);
      } else {
        in_.skip_element(child);
      }
    }
    // Names are recorded for skipped arrays too, so this fails only when there was no DataArray at
    // all. An unmet choice has already failed in point_data().
    if (point_names_.empty()) in_.fail_at(tag.line, "Piece: holds no point data array");
    if (structured_ && !points_found_) in_.fail_at(tag.line, "Piece: holds no Points, which a structured grid places");
  }

  // `place` counts from 1. An array name beats a block number, which beats Scalars. Block 1 counts
  // as no choice, so a Scalars attribute still decides then; block 2 takes the second array
  // whatever Scalars says.
  bool chooses(const VtkArray& array, std::size_t place, const std::optional<std::string_view>& scalars) const {
    if (!reading_.array.empty()) return array.name == reading_.array;
    if (reading_.block != 1) return static_cast<long long>(place) == reading_.block;
    if (scalars) return array.name == *scalars;
    return place == 1;
  }

  void point_data(const XmlTag& tag) {
    const std::optional<std::string_view> scalars = tag.attribute("Scalars");
    // An empty Scalars attribute is treated below as if it were absent.
    const std::string scalars_name(scalars.value_or(""));
    if (!tag.self_closed) {
      for (;;) {
        const XmlTag child = in_.next_tag("inside PointData");
        if (child.closing) {
          in_.check_closes(child, "PointData");
          break;
        }
        if (child.name != "DataArray") {
          in_.skip_element(child);
          continue;
        }
        const VtkArray array = vtk_array_of(child, in_);
        // Recorded before the choice is made, so that the list's size is this array's place and a
        // failure can list every array seen.
        point_names_.push_back(array.name);
        // The first match wins: once an array is chosen, later ones are skipped even if they bear
        // the same name.
        if (chosen_ || !chooses(array, point_names_.size(), scalars_name.empty() ? std::nullopt : scalars)) {
          in_.skip_element(child);
          continue;
        }
        // Only the chosen array is held to one component, so vector arrays beside it do no harm.
        if (array.components != 1) {
          in_.fail_at(array.line, array.named() + ": has " + std::to_string(array.components) +
                                      " components; a volume is one value a point (--field NAME takes another array)");
        }
        // Set even if the values are appended and still to come; volume() takes the title from it
        // and quantity() may need its name.
        chosen_ = array;
        take_array(child, array, Appended::Role::values);
      }
    }
    // Without a name, a block or Scalars, the first array is always chosen, so a fall through
    // every test below means there was none, which piece() reports.
    if (chosen_) return;
    std::string names;
    for (const std::string& name : point_names_) names += (names.empty() ? "" : ", ") + name;
    const std::string held = point_names_.empty() ? "it holds none" : "it holds " + names;
    if (!reading_.array.empty()) {
      in_.fail_at(tag.line, "PointData: holds no point array named " + reading_.array + " (--field); " + held);
    }
    if (reading_.block != 1) {
      in_.fail_at(tag.line, "PointData: holds " + std::to_string(point_names_.size()) + " point arrays, not " +
                                std::to_string(reading_.block) + " (--block); " + held);
    }
    if (!scalars_name.empty()) {
      in_.fail_at(tag.line, "PointData: names Scalars=\"" + scalars_name + "\", an array it does not hold; " + held);
    }
  }

  void points(const XmlTag& tag) {
    if (tag.self_closed) in_.fail_at(tag.line, "Points: holds no DataArray");
    for (;;) {
      const XmlTag child = in_.next_tag("inside Points");
      if (child.closing) {
        in_.check_closes(child, "Points");
        break;
      }
      // The first DataArray gives the points; further ones are skipped.
      if (child.name != "DataArray" || points_found_) {
        in_.skip_element(child);
        continue;
      }
      points_found_ = true;
      const VtkArray array = vtk_array_of(child, in_);
      if (array.components != 3) {
        in_.fail_at(array.line, array.named() + ": the points have " + std::to_string(array.components) +
                                    " components, not 3");
      }
      take_array(child, array, Appended::Role::points);
    }
    if (!points_found_) in_.fail_at(tag.line, "Points: holds no DataArray");
  }

  // The answer can change from false to true as field data is read, so read_values() records what
  // it acted on in dropped_.
  bool closed_cell() const { return units_ && units_->find(closed_cell_words) != std::string::npos; }

  void read_values(VtkArrayData& data, const VtkArray& array) {
    const std::size_t count = static_cast<std::size_t>(counts_[0] * counts_[1] * counts_[2]);
    // A closed cell known before its values drops the repeated planes as
    // they come; otherwise once read (compact_closed_cell).
    dropped_ = closed_cell();
    if (dropped_) check_closable();
    // A closed grid of 11 by 11 by 11 points keeps 1000 of its 1331 values.
    const std::size_t kept = dropped_ ? static_cast<std::size_t>((counts_[0] - 1) * (counts_[1] - 1) * (counts_[2] - 1)) : count;
    // The file must hold a byte a value, or a compressed byte per 1032.
    const std::size_t room = in_.most_remaining();
    // The bytes left cap the reservation, so a wrong extent cannot claim memory the data could
    // never fill: a billion plain values with 5000 bytes left reserve room for 5000.
    values_.reserve(std::min(kept, layout_.compressed ? room * 1032 : room));
    // Kept outside the callback because a batch may end in the middle of a row.
    long long i = 0, j = 0, k = 0;
    read_vtk_values(data, in_, array, layout_, count, [&](std::span<const double> batch) {
      for (const double value : batch) {
        // A point belongs to a repeated plane when any one of its indices is the last along its
        // axis.
        if (!dropped_ || (i + 1 < counts_[0] && j + 1 < counts_[1] && k + 1 < counts_[2])) values_.push_back(value);
        if (++i == counts_[0]) {
          i = 0;
          if (++j == counts_[1]) {
            j = 0;
            ++k;
          }
        }
      }
    });
  }

  void read_points(VtkArrayData& data, const VtkArray& array) {
    lattice_.emplace(counts_);
    std::array<double, 3> point{};
    // Lives across batches, since a batch may end between the coordinates of one point.
    std::size_t component = 0;
    const std::uint64_t count = static_cast<std::uint64_t>(counts_[0] * counts_[1] * counts_[2]) * 3;
    read_vtk_values(data, in_, array, layout_, count, [&](std::span<const double> batch) {
      for (const double value : batch) {
        point[component++] = value;
        if (component == 3) {
          lattice_->add({point[0], point[1], point[2]});
          component = 0;
        }
      }
    });
    // Kept for volume(), which learns only after the pass whether the points lie on a lattice.
    points_line_ = array.line;
  }

  void appended_data(const XmlTag& tag) {
    const std::string_view encoding = tag.attribute("encoding").value_or("");
    if (encoding != "raw" && encoding != "base64") {
      in_.fail_at(tag.line, "AppendedData: encoding=\"" + std::string(encoding) + "\", neither raw nor base64");
    }
    if (tag.self_closed) in_.fail_at(tag.line, "AppendedData: holds no data");
    // Blanks before the underscore are passed over. The end of the input is no blank, so it fails
    // here rather than looping.
    for (int c = in_.get(); c != '_'; c = in_.get()) {
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
        in_.fail("AppendedData: its data does not begin with \"_\"");
      }
    }
    // Offsets count from the byte after the underscore.
    const std::uint64_t start = in_.consumed();
    // The input only moves forward, so arrays are read by offset, not in the order their tags
    // came. The values may therefore be read before the units text.
    std::stable_sort(appended_.begin(), appended_.end(),
                     [](const Appended& a, const Appended& b) { return a.array.offset < b.array.offset; });
    for (const Appended& pending : appended_) {
      // Measured from what has really been consumed: if the first array took 800 bytes, an offset
      // of 800 skips nothing and one of 700 fails. For base64 these are encoded characters, not
      // decoded bytes.
      const std::uint64_t at = in_.consumed() - start;
      if (pending.array.offset < at) {
        in_.fail_at(pending.array.line, pending.array.named() + ": its offset " + std::to_string(pending.array.offset) +
                                            " lies inside the data of the array before it");
      }
      // The gap skipped here holds the data of arrays that were not chosen.
      if (!in_.skip_bytes(pending.array.offset - at)) {
        in_.fail_at(pending.array.line, pending.array.named() + ": its offset " + std::to_string(pending.array.offset) +
                                            " lies beyond the end of the appended data");
      }
      VtkAppendedBytes raw(in_, pending.array);
      if (encoding == "raw") {
        read_array(raw, pending.array, pending.role);
      } else {
        // A new decoder for each array keeps bytes decoded for one from leaking into the next.
        VtkBase64 bytes(raw, in_, pending.array);
        read_array(bytes, pending.array, pending.role);
      }
    }
    appended_.clear();
  }

  // Dropping the last plane of an axis with one point would leave no values.
  void check_closable() const {
    for (std::size_t a = 0; a < 3; ++a) {
      if (counts_[a] < 2) {
        in_.fail(kind_ + ": its field data says it is a closed cell, and it holds 1 point along axis " +
                 std::to_string(a + 1));
      }
    }
  }

  // Drops the repeated end planes of values read before the file said it
  // is a closed cell.
  void compact_closed_cell() {
    check_closable();
    // Compacting in place works because the write position never passes the read position. For
    // counts 3, 3, 2 the values at 0, 1, 3 and 4 move to 0 to 3. The indices need the full counts,
    // so counts_ is left unreduced.
    std::size_t to = 0;
    for (long long k = 0; k + 1 < counts_[2]; ++k) {
      for (long long j = 0; j + 1 < counts_[1]; ++j) {
        for (long long i = 0; i + 1 < counts_[0]; ++i) {
          values_[to++] = values_[static_cast<std::size_t>(i + counts_[0] * (j + counts_[1] * k))];
        }
      }
    }
    values_.resize(to);
    values_.shrink_to_fit();
  }

  void quantity(Volume& volume) const {
    const std::size_t at = units_ ? units_->find("values: ") : std::string::npos;
    if (at != std::string::npos) {
      // The label runs from after the 8 characters of "values: " to the next semicolon, or to the
      // end of the text when there is none.
      const std::string label = units_->substr(at + 8, units_->find(';', at) - (at + 8));
      for (const std::string_view keyword : {"density", "orbital", "potential", "elf", "other"}) {
        const VolumeQuantity quantity = *quantity_of_keyword(keyword);
        for (const bool from_vasp : {false, true}) {
          // The label must match exactly, in its plain or its VASP form, and the form that matches
          // also sets the unit. A label that matches none falls through to the array's name.
          if (label != quantity_label(quantity, from_vasp)) continue;
          volume.quantity = quantity;
          volume.value_unit = quantity_unit(quantity, from_vasp);
          volume.value_label = label;
          return;
        }
      }
    }
    volume.quantity = quantity_of_name(chosen_->name);
    volume.value_unit = quantity_unit(volume.quantity, false);
    volume.value_label = quantity_label(volume.quantity, false);
  }

  // Runs once the pass is over. It relies on piece() and point_data() having failed already if no
  // array was chosen, since chosen_ is read without a test.
  Volume volume() {
    if (!dataset_seen_) in_.fail("holds no " + kind_ + " element");
    Volume volume;
    volume.file = in_.file();
    volume.title = chosen_->name;
    // Lengths in Å unless our own field data says bohr.
    const double to_bohr = units_ && units_->starts_with("lengths in bohr") ? 1.0 : 1.0 / bohr_to_ang;
    Point3 origin = origin_;
    std::array<Point3, 3> steps = steps_;
    if (structured_) {
      std::string fault;
      const PointLattice::Frame frame = lattice_->frame(fault);
      if (!fault.empty()) in_.fail_at(points_line_, what() + ": " + fault);
      origin = frame.origin;
      steps = frame.steps;
    } else {
      // The origin is that of index 0; the extent may begin elsewhere.
      for (std::size_t a = 0; a < 3; ++a) {
        // With an extent that begins at 5, a spacing of 0.2 and an origin of 0, the first stored
        // point lies at 1.
        const double first = static_cast<double>(whole_extent_[2 * a]);
        origin = {origin.x + first * steps[a].x, origin.y + first * steps[a].y, origin.z + first * steps[a].z};
      }
      const auto& [a, b, c] = steps;
      const double spanned = a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
      const auto length = [](const Point3& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); };
      // Catches a Direction whose columns are parallel or zero, by the same relative threshold as
      // PointLattice::frame().
      if (!(std::fabs(spanned) > 1e-6 * length(a) * length(b) * length(c))) {
        in_.fail("ImageData: its Direction and Spacing give axes that span no volume");
      }
    }
    volume.origin = {origin.x * to_bohr, origin.y * to_bohr, origin.z * to_bohr};
    for (std::size_t a = 0; a < 3; ++a) volume.steps[a] = {steps[a].x * to_bohr, steps[a].y * to_bohr, steps[a].z * to_bohr};
    volume.counts = counts_;
    if (closed_cell()) {
      // Skipped when read_values() already left the repeated planes out; doing it twice would pick
      // the wrong values.
      if (!dropped_) compact_closed_cell();
      // One fewer along each axis, to match the values kept. With 11 stored points the count
      // becomes 10, and 10 steps reach exactly the repeated plane, which is the cell's edge.
      for (long long& count : volume.counts) --count;
      volume.periodic = true;
      volume.structure = StructureKind::crystal;
      std::array<Point3, 3> lattice;
      for (std::size_t a = 0; a < 3; ++a) {
        const double n = static_cast<double>(volume.counts[a]);
        lattice[a] = {volume.steps[a].x * n, volume.steps[a].y * n, volume.steps[a].z * n};
      }
      volume.lattice = lattice;
    }
    volume.values = std::move(values_);
    quantity(volume);
    return volume;
  }

  XmlInput in_;
  const VolumeReading& reading_;
  VtkBinaryLayout layout_;
  std::string kind_;
  bool structured_ = false;
  bool dataset_seen_ = false;
  bool piece_seen_ = false;
  std::array<long long, 6> whole_extent_{};
  std::array<long long, 3> counts_{};
  Point3 origin_;
  std::array<Point3, 3> steps_;
  // Empty until a units text is read, which is how our own files are told from others.
  std::optional<std::string> units_;
  std::vector<std::string> point_names_;
  std::optional<VtkArray> chosen_;
  std::vector<Appended> appended_;
  std::vector<double> values_;
  // True when read_values() left out the repeated planes itself.
  bool dropped_ = false;
  bool points_found_ = false;
  // Made only when points are read, since its constructor needs the counts.
  std::optional<PointLattice> lattice_;
  std::size_t points_line_ = 0;
};

}  // namespace

Volume read_vtk(std::unique_ptr<TextSource> source, const std::string& file, const VolumeReading& reading) {
  return VtkReading(std::move(source), file, reading).read();
}

Volume read_vtk(std::string_view text, const std::string& file, const VolumeReading& reading) {
  // The text is copied into the source, which then owns the bytes it reads.
  return read_vtk(text_source_of_bytes(std::string(text), file, 1 << 20), file, reading);
}

}  // namespace nerovix
