#include "formats/vtk_format.h"

#include <zlib.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>

#include "base/failure.h"
#include "base/file_replacement.h"
#include "base/number_text.h"
#include "base/parallel_for.h"
#include "figures/encoding/xml_text.h"

namespace nerovix {

namespace {

// Blocks of this many bytes are compressed apart, two per thread at a time,
// so at most that batch is held compressed (about 15 MB on 15 threads, with
// zlib's own state).
constexpr std::size_t block_size = 1 << 18;

// Room for an offset: the widest 64-bit number, written `offset="N"` and
// padded with blanks after the closing quote, as VTK's own writer does.
constexpr std::size_t offset_room = 20;

std::string le64(std::uint64_t value) {
  std::string bytes(8, '\0');
  for (std::size_t i = 0; i < 8; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xff);
  return bytes;
}

using BlockFill = std::function<void(std::size_t first, std::span<std::byte> block)>;

class VtiWriter {
 public:
  VtiWriter(const std::string& file, unsigned threads) : out_(file), threads_(threads) {}

  // Writes ` offset="` and leaves room for the number; returns where it goes.
  std::uint64_t offset_placeholder() {
    text_ += " offset=\"";
    flush();
    const std::uint64_t at = out_.size();
    text_ += std::string(offset_room + 1, ' ');
    return at;
  }

  void text(std::string_view text) { text_ += text; }

  void flush() {
    out_.write(text_);
    text_.clear();
  }

  std::uint64_t size() const { return out_.size(); }

  void fill_offset(std::uint64_t at, std::uint64_t offset) {
    const std::string number = std::to_string(offset) + "\"";
    out_.overwrite(at, number);
  }

  // The array's block table, then its blocks. Bytes of little-endian
  // doubles and of texts are what this machine holds in memory.
  void compressed_array(std::span<const std::byte> bytes) {
    compressed_blocks(bytes.size(), [bytes](std::size_t begin, std::size_t size, std::vector<std::byte>&) {
      return bytes.subspan(begin, size);
    });
  }

  // The same for an array made block by block: fill(first, block) writes
  // the array's bytes from byte `first` on into `block`, from several
  // threads at once, so an array such as the points of a grid is never held
  // whole.
  void compressed_array(std::size_t size, const BlockFill& fill) {
    compressed_blocks(size, [&fill](std::size_t begin, std::size_t block, std::vector<std::byte>& raw) {
      raw.resize(block);
      fill(begin, raw);
      return std::span<const std::byte>(raw);
    });
  }

  // bytes(begin, size, room) gives the array's bytes from `begin` on, made
  // in `room` if they are made at all.
  template <typename Bytes>
  void compressed_blocks(std::size_t size, const Bytes& bytes) {
    const std::size_t blocks = (size + block_size - 1) / block_size;
    const std::uint64_t table_at = out_.size();
    std::string table = le64(blocks) + le64(block_size) + le64(size % block_size);
    out_.write(table + std::string(8 * blocks, '\0'));
    const std::size_t batch = std::min<std::size_t>(blocks, 2 * std::size_t{worker_count(blocks, threads_)});
    std::vector<std::string> compressed(batch);
    std::vector<std::vector<std::byte>> room(batch);
    for (std::size_t first = 0; first < blocks; first += batch) {
      const std::size_t count = std::min<std::size_t>(batch, blocks - first);
      parallel_for(count, threads_, [&](std::size_t n) {
        const std::size_t begin = (first + n) * block_size;
        compressed[n] = compress_block(bytes(begin, std::min(block_size, size - begin), room[n]));
      });
      for (std::size_t n = 0; n < count; ++n) {
        out_.write(compressed[n]);
        table += le64(compressed[n].size());
      }
    }
    out_.overwrite(table_at, table);
  }

  void commit() {
    flush();
    out_.commit();
  }

 private:
  static std::string compress_block(std::span<const std::byte> block) {
    uLongf size = compressBound(static_cast<uLong>(block.size()));
    std::string compressed(size, '\0');
    const int status = compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
                                 reinterpret_cast<const Bytef*>(block.data()), static_cast<uLong>(block.size()),
                                 Z_DEFAULT_COMPRESSION);
    if (status != Z_OK) throw Failure("VTK image data: zlib failed to compress a block (" + std::to_string(status) + ")");
    compressed.resize(size);
    return compressed;
  }

  FileReplacement out_;
  unsigned threads_;
  std::string text_;
};

std::string attribute(std::string_view text) { return "\"" + xml_text(text) + "\""; }

std::string numbers(std::initializer_list<double> values) {
  std::string text;
  for (double value : values) text += (text.empty() ? "" : " ") + number_text(value);
  return text;
}

}  // namespace

namespace {

// The two XML forms share everything but the grid's placement: image data
// holds an origin and a spacing, a structured grid every point.
void write_vtk_xml(const std::string& file, const VtiImage& image, VtiValues& values, unsigned threads,
                   const VtsPoints* points) {
  const std::string what = points ? "VTK structured grid" : "VTK image data";
  const std::string type = points ? "StructuredGrid" : "ImageData";
  // Plain names, not a structured binding: the lambdas below capture them.
  const long long nx = image.counts[0], ny = image.counts[1], nz = image.counts[2];
  if (nx < 1 || ny < 1 || nz < 1) {
    throw Failure(what + " of " + std::to_string(nx) + " x " + std::to_string(ny) + " x " + std::to_string(nz) +
                  " points holds no point");
  }
  const auto value_count = static_cast<std::size_t>(nx * ny * nz);
  VtiWriter out(file, threads);
  const std::string extent =
      "0 " + std::to_string(nx - 1) + " 0 " + std::to_string(ny - 1) + " 0 " + std::to_string(nz - 1);
  out.text("<?xml version=\"1.0\"?>\n"
           "<VTKFile type=\"" + type + "\" version=\"1.0\" byte_order=\"LittleEndian\" header_type=\"UInt64\" "
           "compressor=\"vtkZLibDataCompressor\">\n");
  if (points) {
    out.text("  <StructuredGrid WholeExtent=\"" + extent + "\">\n    <FieldData>\n");
  } else {
    out.text("  <ImageData WholeExtent=\"" + extent + "\" Origin=\"" +
             numbers({image.origin.x, image.origin.y, image.origin.z}) + "\" Spacing=\"" +
             numbers({image.spacing[0], image.spacing[1], image.spacing[2]}) +
             "\" Direction=\"1 0 0 0 1 0 0 0 1\">\n    <FieldData>\n");
  }
  std::vector<std::uint64_t> offsets;
  for (const auto& [name, text] : image.texts) {
    out.text("      <Array type=\"String\" Name=" + attribute(name) + " NumberOfTuples=\"1\" format=\"appended\"");
    offsets.push_back(out.offset_placeholder());
    out.text("/>\n");
  }
  for (const auto& [name, number] : image.integers) {
    out.text("      <DataArray type=\"Int64\" Name=" + attribute(name) + " NumberOfTuples=\"1\" format=\"appended\"");
    offsets.push_back(out.offset_placeholder());
    out.text("/>\n");
  }
  out.text("    </FieldData>\n    <Piece Extent=\"" + extent + "\">\n      <PointData");
  if (!image.point_arrays.empty()) out.text(" Scalars=" + attribute(image.point_arrays.front()));
  out.text(">\n");
  for (const std::string& name : image.point_arrays) {
    out.text("        <DataArray type=\"Float64\" Name=" + attribute(name) + " format=\"appended\"");
    offsets.push_back(out.offset_placeholder());
    out.text("/>\n");
  }
  out.text("      </PointData>\n      <CellData>\n      </CellData>\n");
  if (points) {
    out.text("      <Points>\n        <DataArray type=\"Float64\" Name=\"Points\" NumberOfComponents=\"3\" "
             "format=\"appended\"");
    offsets.push_back(out.offset_placeholder());
    out.text("/>\n      </Points>\n");
  }
  out.text("    </Piece>\n  </" + type + ">\n  <AppendedData encoding=\"raw\">\n   _");
  out.flush();
  const std::uint64_t data_start = out.size();
  std::size_t next = 0;
  const auto begin_array = [&] { out.fill_offset(offsets[next++], out.size() - data_start); };
  for (const auto& [name, text] : image.texts) {
    begin_array();
    // A VTK string array holds each string with its terminating NUL.
    const std::string terminated = text + '\0';
    out.compressed_array(std::as_bytes(std::span(terminated)));
  }
  for (const auto& [name, number] : image.integers) {
    begin_array();
    const std::string bytes = le64(static_cast<std::uint64_t>(number));
    out.compressed_array(std::as_bytes(std::span(bytes)));
  }
  for (std::size_t array = 0; array < image.point_arrays.size(); ++array) {
    const std::span<const double> array_values = values.values(array);
    if (array_values.size() != value_count) {
      throw Failure(what + ": the array " + image.point_arrays[array] + " holds " +
                    std::to_string(array_values.size()) + " values, not the " + std::to_string(value_count) +
                    " points of the grid");
    }
    begin_array();
    // Doubles are little-endian on every machine this program builds for.
    static_assert(std::endian::native == std::endian::little);
    out.compressed_array(std::as_bytes(array_values));
  }
  if (points) {
    begin_array();
    // Point n's x, y and z are doubles 3 n to 3 n + 2, the first axis fastest.
    const auto fill = [&](std::size_t first, std::span<std::byte> block) {
      const std::size_t first_double = first / sizeof(double);
      std::vector<double> held(block.size() / sizeof(double));
      for (std::size_t d = 0; d < held.size(); ++d) {
        const std::size_t point = (first_double + d) / 3;
        const auto i = static_cast<long long>(point % static_cast<std::size_t>(nx));
        const auto j = static_cast<long long>(point / static_cast<std::size_t>(nx) % static_cast<std::size_t>(ny));
        const auto k = static_cast<long long>(point / static_cast<std::size_t>(nx * ny));
        const Point3 p = (*points)(i, j, k);
        const std::size_t component = (first_double + d) % 3;
        held[d] = component == 0 ? p.x : component == 1 ? p.y : p.z;
      }
      std::memcpy(block.data(), held.data(), block.size());
    };
    out.compressed_array(value_count * 3 * sizeof(double), fill);
  }
  out.text("\n  </AppendedData>\n</VTKFile>\n");
  out.commit();
}

}  // namespace

void write_vti_file(const std::string& file, const VtiImage& image, VtiValues& values, unsigned threads) {
  write_vtk_xml(file, image, values, threads, nullptr);
}

void write_vts_file(const std::string& file, const VtiImage& grid, const VtsPoints& points, VtiValues& values,
                    unsigned threads) {
  write_vtk_xml(file, grid, values, threads, &points);
}

}  // namespace nerovix
