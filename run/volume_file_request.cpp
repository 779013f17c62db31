/*
 * Turns the text of the volume file options into a VolumeFileRequest, and a request back into
 * options. Each store function checks one value as it is read and throws a UsageError before
 * storing a bad one. What depends on the operand waits for check_volume_file_request(), which
 * needs the options already read: it decides between volume file and project, then refuses the
 * options of the other kind. check_density_for_nci() comes later still, as it needs the volume
 * itself.
 */
#include "run/volume_file_request.h"

#include <algorithm>
#include <filesystem>

#include "base/atom_symbol.h"
#include "base/failure.h"
#include "base/text_lines.h"
#include "readers/volume_quantity.h"
#include "run/command_table.h"
#include "run/map_keywords.h"
#include "run/volume_file_source.h"

namespace nerovix {

namespace {

// Only plain digits pass, so a sign, a space or a decimal point is refused, and the limit of 12
// digits keeps std::stoll from overflowing. Refused text becomes 0 and so meets the same error as
// a typed 0; "007" gives 7.
long long counted_from_one(std::string_view option, const std::string& value, std::string_view what) {
  const bool digits = !value.empty() && value.size() <= 12 && value.find_first_not_of("0123456789") == std::string::npos;
  const long long number = digits ? std::stoll(value) : 0;
  if (number < 1) {
    throw UsageError(std::string(option) + " takes " + std::string(what) + ", a whole number from 1, not \"" + value + "\"");
  }
  return number;
}

// Compares character ranges itself, so the locale has no say in what counts as a letter. An empty
// name is refused, which catches a stray comma in a list.
bool is_free_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// Empty names are kept for the caller to judge: "Fe,O" gives Fe and O, "Fe," gives Fe and an empty
// name, and an empty list gives one empty name. The loop runs while begin equals the size so that
// the name after a last comma is not lost.
std::vector<std::string> names_of(const std::string& list) {
  std::vector<std::string> names;
  std::size_t begin = 0;
  while (begin <= list.size()) {
    const std::size_t comma = std::min(list.find(',', begin), list.size());
    names.push_back(list.substr(begin, comma - begin));
    begin = comma + 1;
  }
  return names;
}

}  // namespace

void store_volume_format(std::string_view option, const std::string& value, VolumeFileRequest& request) {
  const auto format = volume_format_of_keyword(value);
  if (!format) throw UsageError(std::string(option) + " takes cube, xsf, vasp or vtk, not \"" + value + "\"");
  request.reading.format = format;
}

void store_volume_block(std::string_view option, const std::string& value, VolumeFileRequest& request) {
  request.reading.block = counted_from_one(option, value, "the grid's place in the file");
}

void store_volume_orbital(std::string_view option, const std::string& value, VolumeFileRequest& request) {
  request.reading.orbital = counted_from_one(option, value, "the orbital's number in the cube's list");
}

void store_volume_species(std::string_view option, const std::string& value, VolumeFileRequest& request) {
  // Cleared first, so a repeated option replaces the earlier list instead of adding to it. The
  // order of the symbols is kept, duplicates included.
  request.reading.species.clear();
  for (const std::string& symbol : names_of(value)) {
    const auto number = atomic_number_of(symbol);
    if (!number) {
      throw UsageError(std::string(option) + " takes chemical symbols joined by commas (Fe,O), and \"" + symbol +
                       "\" is none");
    }
    request.reading.species.push_back(*number);
  }
}

void store_volume_quantity(std::string_view option, const std::string& value, VolumeFileRequest& request) {
  const auto quantity = quantity_of_keyword(value);
  if (!quantity) {
    throw UsageError(std::string(option) + " takes density, orbital, potential, elf or other, not \"" + value + "\"");
  }
  request.reading.quantity = quantity;
}

std::vector<std::string> volume_file_request_options(const VolumeFileRequest& request) {
  const VolumeReading& r = request.reading;
  std::vector<std::string> options;
  if (r.format) options.insert(options.end(), {"--format", volume_format_keyword(*r.format)});
  // Block 1 is left out of the command; the other choices appear only when they were made.
  if (r.block != 1) options.insert(options.end(), {"--block", std::to_string(r.block)});
  if (r.orbital) options.insert(options.end(), {"--orbital", std::to_string(*r.orbital)});
  if (!r.species.empty()) {
    std::string symbols;
    for (const long long number : r.species) symbols += (symbols.empty() ? "" : ",") + std::string(atom_symbol(number));
    options.insert(options.end(), {"--species", symbols});
  }
  if (r.periodic) options.push_back("--periodic");
  if (r.quantity) options.insert(options.end(), {"--quantity", quantity_keyword(*r.quantity)});
  for (const std::string& file : request.add) {
    // Made absolute so that the command also works from another directory. The path is tidied as
    // text alone, without looking at the disk.
    options.insert(options.end(), {"--add", std::filesystem::absolute(file).lexically_normal().string()});
  }
  return options;
}

void check_field_names(std::string_view option, const std::string& list) {
  for (const std::string& name : names_of(list)) {
    if (!is_free_name(name)) {
      throw UsageError(std::string(option) + " takes an isosurface keyword, not \"" + name +
                       "\" (and a volume file's field a name of letters, digits, _ and -)");
    }
  }
}

void check_volume_file_request(CommandTarget& t, std::span<const std::string_view> given) {
  if (!t.settings.local.is_set()) return;
  const std::string& path = t.settings.local.get("command line");
  // A path that is not there is taken for what its name says; the run then
  // says that it is not there.
  std::error_code error;
  // With an error code, exists() does not throw; a path that cannot be looked up returns false and
  // counts as missing.
  const bool missing = !std::filesystem::exists(path, error);
  // A missing path is treated as a volume file if its name suggests a format or --format was
  // given. An existing path must be a regular file, so a directory goes on to the project checks
  // below.
  if (is_volume_file_path(path) || (missing && (volume_format_of(path) || option_given(given, "--format")))) {
    if (option_given(given, "--block") && option_given(given, "--orbital")) {
      throw UsageError("--block and --orbital both choose the grid: give one of them");
    }
    // A VTK file's --field also chooses its point array.
    if (t.settings.typiso.is_set()) t.line.volume_file.reading.array = t.settings.typiso.get("command line");
    return;
  }
  // From here the operand is taken for a project, where none of these options has a meaning.
  for (const std::string_view option : {"--format", "--block", "--orbital", "--species", "--periodic", "--quantity", "--add"}) {
    if (option_given(given, option)) {
      throw UsageError(std::string(option) + " is an option of volume files, and " + path + " is a project directory");
    }
  }
  if (!t.settings.typiso.is_set()) return;
  // The first field is in the settings and further ones are in more_fields; joined here, they all
  // pass the same keyword check.
  std::vector<std::string> fields{t.settings.typiso.get("command line")};
  fields.insert(fields.end(), t.line.more_fields.begin(), t.line.more_fields.end());
  for (const std::string& keyword : fields) {
    const auto map = map_keyword_of(keyword);
    if (!map || !map->is_isosurface_field()) throw UsageError("--field takes an isosurface keyword, not " + keyword);
  }
}

// Goes by the quantity recorded in the volume, not by its values.
void check_density_for_nci(const Volume& volume) {
  if (volume.quantity == VolumeQuantity::density) return;
  throw Failure(volume.file + ": --nci needs an electron density, and the file holds the " +
                quantity_words(volume.quantity) + " (--quantity density says it is a density)");
}

}  // namespace nerovix
