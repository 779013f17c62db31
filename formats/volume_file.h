#pragma once
// Another code's volume file (a Gaussian cube file, an XSF datagrid, a file
// of VASP's volume family) read into a Volume (readers/volume.h), plain or
// gzip-compressed (readers/text_source.h).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readers/text_source.h"
#include "readers/volume.h"

namespace nerovix {

// The kinds of volume files.
enum class VolumeFormat { cube, xsf, vasp, vtk };

// "cube", "xsf", "vasp", "vtk", and back; nullopt for any other text.
const char* volume_format_keyword(VolumeFormat format);
std::optional<VolumeFormat> volume_format_of_keyword(std::string_view keyword);

// By the last component of the path, a compression suffix (.gz) left out:
// `.cube` or `.cub` is a cube file, `.xsf` an XSF file (both in any letter
// case), a name of VASP's family (formats/vasp_format.h) a VASP file,
// `.vti` or `.vts` a VTK XML file (formats/vtk_format.h);
// nullopt for anything else.
std::optional<VolumeFormat> volume_format_of(const std::string& path);

// What the names tell, for messages.
std::string_view volume_file_names_text();

// How to read a volume file, beyond what it says itself.
struct VolumeReading {
  std::optional<VolumeFormat> format{};  // the format, whatever the name says
  // Which grid, counted from 1: a VASP file's grids in order (a
  // spin-polarised CHGCAR's magnetisation is its second), an XSF file's
  // datagrids in order, a cube file's orbitals in the order of its list.
  long long block = 1;
  std::optional<long long> orbital{};  // a cube's orbital by its number in the list, instead of `block`
  std::vector<long long> species{};  // the atomic numbers of a VASP 4 file's species, in order
  bool periodic = false;             // a box read as one periodic cell without end points
  std::optional<VolumeQuantity> quantity{};  // what the values are, whatever the file says
  std::string array{};  // a VTK file's point array by its name (--field), instead of its active scalars; other formats ignore it
};

// Reads the file at `path` with the reader of its format; a name of no known
// format is an InputFailure naming it, and so is a grid that memory cannot
// hold.
Volume read_volume_file(const std::string& path, const VolumeReading& reading = {});

// The same from a source already open (readers/text_source.h), in `format`;
// `file` names it in failures and tells a VASP file's quantity by its name.
Volume read_volume_source(std::unique_ptr<TextSource> source, const std::string& file, VolumeFormat format,
                          const VolumeReading& reading = {});

}  // namespace nerovix
