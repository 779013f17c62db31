#pragma once
// What `view` is told about a volume file beyond its name: how to read it
// (--format, --block, --orbital, --species, --periodic, --quantity) and the
// files added to it (--add), with the checks of those options' values.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/volume_file.h"

namespace nerovix {

struct CommandTarget;

struct VolumeFileRequest {
  VolumeReading reading;
  std::vector<std::string> add;  // --add FILE, in order
};

// The values of the options, each into `request`; a value the option does
// not take is a UsageError naming it.
void store_volume_format(std::string_view option, const std::string& value, VolumeFileRequest& request);
void store_volume_block(std::string_view option, const std::string& value, VolumeFileRequest& request);
void store_volume_orbital(std::string_view option, const std::string& value, VolumeFileRequest& request);
void store_volume_species(std::string_view option, const std::string& value, VolumeFileRequest& request);
void store_volume_quantity(std::string_view option, const std::string& value, VolumeFileRequest& request);

// The options that repeat `request` on a command line, for the explore
// page's "Copy command": --format vasp, --block 2, --add FILE and so on.
std::vector<std::string> volume_file_request_options(const VolumeFileRequest& request);

// --field: isosurface keywords for a project, joined by commas with
// --explore; a volume file's field takes any name of letters, digits, "_"
// and "-". Only the form is checked here; check_volume_file_request() tells
// the keywords once the operand is known.
void check_field_names(std::string_view option, const std::string& list);

// Once the options of `view` are read: the volume file options need a
// volume file (a project's keywords need a project), and --block and
// --orbital exclude each other. A path that does not exist is taken for
// what its name says; the run says that it is not there.
void check_volume_file_request(CommandTarget& target, std::span<const std::string_view> given);

// The NCI fields (--nci) are those of a density: a volume whose quantity is
// another (an orbital, a potential, the ELF) is refused, naming the file,
// what it holds and --quantity, before anything is written.
void check_density_for_nci(const Volume& volume);

}  // namespace nerovix
