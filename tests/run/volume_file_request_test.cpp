// The command line's options of volume files: what they store, what they
// refuse, and the options that repeat them on the explore page.
#include "run/volume_file_request.h"

#include <gtest/gtest.h>

#include "run/command_line.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::TempDir;

namespace {

// Starts from the default settings and drops them on return, so the tests look only at what the
// CommandLine itself holds.
CommandLine parsed(const std::vector<std::string>& arguments) {
  RunSettings settings;
  set_defaults(settings);
  return parse_command_line(arguments, settings);
}

// Turns a refusal into its message and success into the word "accepted", so one table can hold
// both outcomes. Only UsageError is caught; any other exception fails the test.
std::string refusal(const std::vector<std::string>& arguments) {
  try {
    parsed(arguments);
  } catch (const UsageError& error) {
    return error.what();
  }
  return "accepted";
}

}  // namespace

TEST(VolumeFileRequest, TheOptionsStoreTheReadingAndRepeatOnTheExplorePage) {
  TempDir dir;
  // An empty file will do, since these options are parsed without needing a grid in it.
  const std::string chgcar = dir.write("CHGCAR", "");
  const CommandLine line = parsed({"view", chgcar, "--format", "vasp", "--block", "2", "--species", "Fe,O",
                                   "--periodic", "--quantity", "potential", "--add", "/a/AECCAR2", "--add", "/b/X"});
  const VolumeReading& r = line.volume_file.reading;
  EXPECT_EQ(r.format, VolumeFormat::vasp);
  EXPECT_EQ(r.block, 2);
  // The symbols are stored as atomic numbers, Fe as 26 and O as 8, in the order given; the options
  // written back below must turn them into symbols again.
  EXPECT_EQ(r.species, (std::vector<long long>{26, 8}));
  EXPECT_TRUE(r.periodic);
  EXPECT_EQ(r.quantity, VolumeQuantity::potential);
  EXPECT_EQ(line.volume_file.add, (std::vector<std::string>{"/a/AECCAR2", "/b/X"}));
  EXPECT_EQ(volume_file_request_options(line.volume_file),
            (std::vector<std::string>{"--format", "vasp", "--block", "2", "--species", "Fe,O", "--periodic",
                                      "--quantity", "potential", "--add", "/a/AECCAR2", "--add", "/b/X"}));
  // Parsed on a line of its own, because --orbital and --block both choose the grid and are
  // refused together.
  EXPECT_EQ(parsed({"view", dir.write("mo.cube", ""), "--orbital", "7"}).volume_file.reading.orbital, 7);
}

TEST(VolumeFileRequest, ValuesTheOptionsDoNotTakeAndOptionsOfTheOtherKindAreRefused) {
  TempDir dir;
  const std::string cube = dir.write("w.cube", "");
  // The directory has to exist, as it is what makes the path a project; the missing.cube case
  // shows that a path with nothing there still takes the options of volume files.
  std::filesystem::create_directories(dir.path() + "/project/slice000");
  const std::string project = dir.path() + "/project";
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"view", cube, "--format", "gaussian"}, "--format takes cube, xsf, vasp or vtk, not \"gaussian\""},
      {{"view", cube, "--block", "0"}, "--block takes the grid's place in the file, a whole number from 1, not \"0\""},
      {{"view", cube, "--block", "two"}, "not \"two\""},
      {{"view", cube, "--orbital", "-3"}, "--orbital takes the orbital's number in the cube's list, a whole number"},
      {{"view", cube, "--species", "Fe,Xx"}, "--species takes chemical symbols joined by commas (Fe,O), and \"Xx\" is none"},
      {{"view", cube, "--quantity", "charge"}, "--quantity takes density, orbital, potential, elf or other, not \"charge\""},
      {{"view", cube, "--block", "1", "--block", "2"}, "--block"},
      {{"view", cube, "--block", "2", "--orbital", "6"}, "--block and --orbital both choose the grid: give one of them"},
      {{"view", cube, "--field", "rho density"}, "--field takes an isosurface keyword, not \"rho density\""},
      {{"view", project, "--periodic"}, "--periodic is an option of volume files, and " + project + " is a project directory"},
      {{"view", project, "--add", cube}, "--add is an option of volume files"},
      {{"view", project, "--field", "rho"}, "--field takes an isosurface keyword, not rho"},
      {{"view", cube, "--field", "rho_up-1"}, "accepted"},
      {{"view", dir.path() + "/missing.cube", "--field", "rho", "--block", "2"}, "accepted"},
  };
  for (const auto& c : cases) {
    const std::string message = refusal(c.arguments);
    // Looks for a part of the message, so a case may give only its telling words. An "accepted"
    // case passes when no UsageError was thrown, because refusal then returns that very word.
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}
