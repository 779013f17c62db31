#include "base/installation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::TempDir;

namespace {

namespace fs = std::filesystem;

const InstallLayout gnu = {"bin", "share/nerovix-viewer/assets", "libexec/nerovix-viewer",
                           "share/nerovix-viewer/examples"};

TEST(InstallationOf, FindsTheDirectoriesBesideTheProgramFromItsPlace) {
  TempDir dir;
  dir.write("usr/share/nerovix-viewer/assets/GUI_PL2D_3.png", "");
  dir.write("opt/nv/share/nerovix-viewer/assets/GUI_PL2D_3.png", "");
  dir.write("deep/share/pictures/GUI_PL2D_3.png", "");
  // Pictures lie beside the build tree's program too, so that case comes out empty only because
  // the program is not in a bin directory.
  dir.write("build/share/nerovix-viewer/assets/GUI_PL2D_3.png", "");
  const fs::path root = dir.path();
  const InstallLayout nested = {"games/bin", "share/pictures", "lib/nv", "share/examples"};
  const InstallLayout absolute_data = {"bin", root / "opt/nv/share/nerovix-viewer/assets", "/usr/lib/nv",
                                       "/usr/share/nv"};
  struct Case {
    const char* name;
    fs::path program;
    InstallLayout layout;
    std::optional<Installation> expected;
  };
  // With the nested layout, deep/games/bin loses both parts of games/bin, leaving deep as the
  // prefix and deep/share/pictures as the pictures. From deep/bin only bin matches, so nothing is
  // found although those pictures exist.
  const Case cases[] = {
      {"a prefix", root / "usr/bin/nerovix-viewer", gnu,
       Installation{root / "usr/share/nerovix-viewer/assets", root / "usr/libexec/nerovix-viewer",
                    root / "usr/share/nerovix-viewer/examples"}},
      {"another prefix, the same build", root / "opt/nv/bin/nerovix-viewer", gnu,
       Installation{root / "opt/nv/share/nerovix-viewer/assets", root / "opt/nv/libexec/nerovix-viewer",
                    root / "opt/nv/share/nerovix-viewer/examples"}},
      {"a program directory of two parts", root / "deep/games/bin/nerovix-viewer", nested,
       Installation{root / "deep/share/pictures", root / "deep/lib/nv", root / "deep/share/examples"}},
      {"directories configured absolute", root / "usr/bin/nerovix-viewer", absolute_data,
       Installation{root / "opt/nv/share/nerovix-viewer/assets", "/usr/lib/nv", "/usr/share/nv"}},
      {"the build tree", root / "build/nerovix-viewer", gnu, std::nullopt},
      {"a bin directory without the pictures", root / "elsewhere/bin/nerovix-viewer", gnu, std::nullopt},
      {"only the last part matches", root / "deep/bin/nerovix-viewer", nested, std::nullopt},
      // Taken from the working directory (set to the root below) it would be found.
      {"a relative program path", "usr/bin/nerovix-viewer", gnu, std::nullopt},
  };
  const fs::path working_directory = fs::current_path();
  fs::current_path(root);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = installation_of(c.program, c.layout);
    // Must stop the test on a mismatch, since the comparisons below dereference both optionals.
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (!found) continue;
    EXPECT_EQ(found->pictures, c.expected->pictures);
    EXPECT_EQ(found->stand_in, c.expected->stand_in);
    EXPECT_EQ(found->examples, c.expected->examples);
  }
  fs::current_path(working_directory);
}

TEST(InstallationOf, AnAbsoluteProgramDirectoryMustBeTheProgramsOwn) {
  TempDir dir;
  dir.write("data/pictures/GUI_PL2D_3.png", "");
  const fs::path root = dir.path();
  const InstallLayout layout = {root / "tools", root / "data/pictures", root / "tools", root / "data"};
  EXPECT_TRUE(installation_of(root / "tools/nerovix-viewer", layout).has_value());
  // The pictures are present and configured absolute, so the program's place alone decides this
  // refusal.
  EXPECT_FALSE(installation_of(root / "other/nerovix-viewer", layout).has_value());
  // With the program directory absolute there is no prefix for relative ones.
  const InstallLayout mixed = {root / "tools", "data/pictures", root / "tools", root / "data"};
  EXPECT_FALSE(installation_of(root / "tools/nerovix-viewer", mixed).has_value());
}

TEST(RunningProgram, IsThisTestProgram) {
  const fs::path program = running_program();
  EXPECT_TRUE(program.is_absolute());
  EXPECT_EQ(program.filename(), "test_base");
  // Compares the files themselves rather than the path texts, so a symbolic link on either path
  // makes no difference.
  EXPECT_TRUE(fs::equivalent(program, fs::path(NEROVIX_BINARY_DIR) / "tests/test_base"));
}

}  // namespace
