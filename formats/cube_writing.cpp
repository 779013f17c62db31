#include "formats/cube_format.h"

#include "base/failure.h"
#include "base/number_text.h"
#include "figures/encoding/text_output.h"

namespace nerovix {

namespace {

std::string one_line(const std::string& comment) {
  std::string line = comment;
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return line;
}

void add_point(std::string& text, const Point3& p) {
  for (double coordinate : {p.x, p.y, p.z}) {
    text += ' ';
    text += number_text_e(coordinate);
  }
}

// The text goes out in pieces of about this size, so a big volume's text is
// never held whole.
constexpr std::size_t piece_size = 1 << 20;

void write_cube(const CubeVolume& volume, TextOutput& out) {
  const auto [nx, ny, nz] = volume.counts;
  if (nx < 1 || ny < 1 || nz < 1 || volume.values.size() != static_cast<std::size_t>(nx * ny * nz)) {
    throw Failure("a cube of " + std::to_string(nx) + " x " + std::to_string(ny) + " x " + std::to_string(nz) +
                  " points cannot hold " + std::to_string(volume.values.size()) + " values");
  }
  std::string text = one_line(volume.comment1) + "\n" + one_line(volume.comment2) + "\n";
  text += std::to_string(volume.atoms.size());
  add_point(text, volume.origin);
  text += '\n';
  for (std::size_t axis = 0; axis < 3; ++axis) {
    text += std::to_string(volume.counts[axis]);
    add_point(text, volume.steps[axis]);
    text += '\n';
  }
  for (const CubeAtom& atom : volume.atoms) {
    // The charge column holds the nuclear charge, as for an all-electron atom.
    text += std::to_string(atom.atomic_number) + ' ' + number_text_e(static_cast<double>(atom.atomic_number));
    add_point(text, atom.bohr);
    text += '\n';
  }
  // Each run along z starts a line and takes six values to a line, as the
  // format's own writers lay it out.
  text.reserve(text.size() + piece_size + 64);
  for (long long x = 0; x < nx; ++x) {
    for (long long y = 0; y < ny; ++y) {
      for (long long z = 0; z < nz; ++z) {
        text += ' ';
        text += number_text_e(volume.values[static_cast<std::size_t>((z * ny + y) * nx + x)]);
        if (z % 6 == 5 || z == nz - 1) text += '\n';
      }
      if (text.size() >= piece_size) {
        out.write(text);
        text.clear();
      }
    }
  }
  out.write(text);
}

}  // namespace

std::string cube_text(const CubeVolume& volume) {
  std::string text;
  StringOutput out(text);
  write_cube(volume, out);
  return text;
}

void write_cube_file(const std::string& file, const CubeVolume& volume) {
  FilesOutput out({file});
  write_cube(volume, out);
  out.commit();
}

}  // namespace nerovix
