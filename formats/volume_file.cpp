/*
 * Finds the format of a volume file and hands its text to that format's reader. The format comes
 * from the caller or, failing that, from the file name with its compression suffix taken off.
 * read_volume_file settles the format and opens the file; read_volume_source does the rest: it
 * refuses options the format cannot serve, reads, and then sets quantity, unit, label and
 * periodicity in that order.
 */
#include "formats/volume_file.h"

#include <new>

#include "base/failure.h"
#include "formats/cube_format.h"
#include "formats/vasp_format.h"
#include "formats/vtk_format.h"
#include "formats/xsf_format.h"
#include "readers/periodic_cell.h"
#include "readers/text_source.h"
#include "readers/volume_text.h"

namespace nerovix {

const char* volume_format_keyword(VolumeFormat format) {
  switch (format) {
    case VolumeFormat::cube: return "cube";
    case VolumeFormat::xsf: return "xsf";
    case VolumeFormat::vasp: return "vasp";
    case VolumeFormat::vtk: return "vtk";
  }
  return "";
}

// Goes through the keywords of volume_format_keyword, so a new format has to be added to this list
// as well to be found.
std::optional<VolumeFormat> volume_format_of_keyword(std::string_view keyword) {
  for (const VolumeFormat format : {VolumeFormat::cube, VolumeFormat::xsf, VolumeFormat::vasp, VolumeFormat::vtk}) {
    if (keyword == volume_format_keyword(format)) return format;
  }
  return std::nullopt;
}

std::optional<VolumeFormat> volume_format_of(const std::string& path) {
  const std::string name = uncompressed_name(path);
  std::string lower;
  for (const char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  // The name must be longer than the extension: ".cube" alone is no cube file.
  const auto ends_with = [&](std::string_view end) { return lower.size() > end.size() && lower.ends_with(end); };
  if (ends_with(".cube") || ends_with(".cub")) return VolumeFormat::cube;
  if (ends_with(".xsf")) return VolumeFormat::xsf;
  if (ends_with(".vti") || ends_with(".vts")) return VolumeFormat::vtk;
  // Asked with the name in its own letter case, which the VASP names need, and after the
  // extensions, so "CHGCAR.cube" is a cube file.
  if (vasp_quantity_of_name(name)) return VolumeFormat::vasp;
  return std::nullopt;
}

std::string_view volume_file_names_text() {
  return "a Gaussian cube file (.cube, .cub), an XSF file (.xsf) or a file of VASP's volume family (CHGCAR, CHG, "
         "AECCAR0/1/2, PARCHG, ELFCAR, LOCPOT, *.vasp, or a name holding one, such as NAME.CHGCAR) or VTK XML image "
         "data or a structured grid (.vti, .vts), each also gzip-compressed (.gz)";
}

Volume read_volume_file(const std::string& path, const VolumeReading& reading) {
  const auto format = reading.format ? reading.format : volume_format_of(path);
  if (!format) {
    throw InputFailure(path, 0, "is not named as a volume file: view takes a project directory or " +
                                    std::string(volume_file_names_text()) + "; --format cube|xsf|vasp|vtk says which");
  }
  return read_volume_source(open_text_source(path), path, *format, reading);
}

Volume read_volume_source(std::unique_ptr<TextSource> source, const std::string& file, VolumeFormat format,
                          const VolumeReading& reading) {
  if (reading.orbital && format != VolumeFormat::cube) {
    throw InputFailure(file, 0, "is not a cube file, so it holds no orbitals to choose (--orbital)");
  }
  if (!reading.species.empty() && format != VolumeFormat::vasp) {
    throw InputFailure(file, 0, "is not a VASP file, so it takes no species (--species)");
  }
  try {
    Volume volume;
    // The VTK reader takes the source itself; the others read through a VolumeText made from it.
    if (format == VolumeFormat::vtk) {
      volume = read_vtk(std::move(source), file, reading);
    } else {
      VolumeText text(std::move(source), file);
      switch (format) {
        case VolumeFormat::cube: volume = read_cube(text, reading); break;
        case VolumeFormat::xsf: volume = read_xsf(text, reading); break;
        case VolumeFormat::vasp:
          // A name that tells nothing, possible when the caller chose the format, counts as a
          // density.
          volume = read_vasp_volume(text, reading,
                                    vasp_quantity_of_name(uncompressed_name(file)).value_or(VolumeQuantity::density));
          break;
        case VolumeFormat::vtk: break;
      }
    }
    // Before the unit and label, which are worked out from the quantity.
    if (reading.quantity) volume.quantity = *reading.quantity;
    // A VTK file of ours keeps a VASP potential's unit, eV.
    const bool vasp_units = format == VolumeFormat::vasp ||
                            (format == VolumeFormat::vtk && volume.value_unit == quantity_unit(volume.quantity, true));
    // The comparison above had to see the unit the VTK reader left, which is replaced here.
    volume.value_unit = quantity_unit(volume.quantity, vasp_units);
    volume.value_label = quantity_label(volume.quantity, vasp_units);
    if (reading.periodic) read_as_periodic_cell(volume);
    return volume;
  } catch (const std::bad_alloc&) {
    throw InputFailure(file, 0, "holds a grid that the free memory cannot hold");
  }
}

}  // namespace nerovix
