/*
 * Builds XSF text from an XsfVolume and passes it on in pieces to a TextOutput, so that the same
 * write_xsf serves a string in memory and a file. Lengths are written as given, without
 * conversion, so they must already be in Å.
 */
#include "formats/xsf_format.h"

#include "base/failure.h"
#include "base/number_text.h"
#include "figures/encoding/text_output.h"

namespace nerovix {

namespace {

// A line break let through would start a new line that readers take for data or a keyword. Bytes
// from 0x80 up stay, so UTF-8 text survives.
std::string one_line(const std::string& text, char blank_as) {
  std::string line = text;
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    if (c == ' ') c = blank_as;
  }
  return line;
}

void add_point(std::string& text, const Point3& p) {
  for (double coordinate : {p.x, p.y, p.z}) {
    text += ' ';
    text += number_text(coordinate);
  }
  text += '\n';
}

const char* structure_keyword(XsfStructure structure) {
  switch (structure) {
    case XsfStructure::polymer: return "POLYMER";
    case XsfStructure::slab: return "SLAB";
    case XsfStructure::crystal: return "CRYSTAL";
    case XsfStructure::molecule: break;
  }
  return "ATOMS";
}

void add_atom(std::string& text, const XsfAtom& atom) {
  text += std::to_string(atom.atomic_number);
  add_point(text, atom.angstrom);
}

// The text goes out in pieces of about this size, so a big volume's text is
// never held whole.
constexpr std::size_t piece_size = 1 << 20;

void write_xsf(const XsfVolume& volume, TextOutput& out) {
  const auto [nx, ny, nz] = volume.counts;
  // The signs are tested before the product: counts of -2, -3 and 1 would otherwise pass with 6
  // values. Nothing has been written when this fails.
  if (nx < 1 || ny < 1 || nz < 1 || volume.values.size() != static_cast<std::size_t>(nx * ny * nz)) {
    throw Failure("an XSF grid of " + std::to_string(nx) + " x " + std::to_string(ny) + " x " + std::to_string(nz) +
                  " points cannot hold " + std::to_string(volume.values.size()) + " values");
  }
  std::string text = "# " + one_line(volume.comment, ' ') + "\n";
  if (volume.structure == XsfStructure::molecule) {
    text += "ATOMS\n";
    for (const XsfAtom& atom : volume.atoms) add_atom(text, atom);
  } else {
    text += structure_keyword(volume.structure);
    text += "\nPRIMVEC\n";
    for (const Point3& vector : volume.primitive_vectors) add_point(text, vector);
    text += "PRIMCOORD\n" + std::to_string(volume.atoms.size()) + " 1\n";
    for (const XsfAtom& atom : volume.atoms) add_atom(text, atom);
  }
  const std::string name = one_line(volume.grid_name, '_');
  text += "BEGIN_BLOCK_DATAGRID_3D\n" + name + "\nBEGIN_DATAGRID_3D_" + name + "\n";
  text += std::to_string(nx) + ' ' + std::to_string(ny) + ' ' + std::to_string(nz) + '\n';
  add_point(text, volume.origin);
  for (const Point3& span : volume.spans) add_point(text, span);
  // One grid row to a line.
  text.reserve(text.size() + piece_size + 64);
  // Runs on across rows without being reset, which works because the values are stored in the
  // order the file wants, x fastest.
  std::size_t n = 0;
  for (long long row = 0; row < ny * nz; ++row) {
    for (long long x = 0; x < nx; ++x, ++n) {
      text += ' ';
      text += number_text(volume.values[n]);
    }
    text += '\n';
    // Tested only after a full row, so a piece can exceed the size by up to a row.
    if (text.size() >= piece_size) {
      out.write(text);
      text.clear();
    }
  }
  text += "END_DATAGRID_3D\nEND_BLOCK_DATAGRID_3D\n";
  out.write(text);
}

}  // namespace

std::string xsf_text(const XsfVolume& volume) {
  std::string text;
  StringOutput out(text);
  write_xsf(volume, out);
  return text;
}

void write_xsf_file(const std::string& file, const XsfVolume& volume) {
  FilesOutput out({file});
  write_xsf(volume, out);
  // Comes last, so an exception while writing leaves before the commit.
  out.commit();
}

}  // namespace nerovix
