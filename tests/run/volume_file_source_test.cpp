/*
 * Checks the two path rules for volume files: how the names of the files written beside one are
 * formed, and which paths count as a volume file at all.
 */
#include "run/volume_file_source.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace nerovix {
namespace {

// The whole name is kept, so water.cube and water.xsf never share a page or
// a report.
TEST(VolumeFileSource, WhatIsBesideAVolumeFileKeepsItsWholeName) {
  // The suffix is appended after the extension and replaces nothing, so dots in a directory
  // (run.7) or inside the name (mgo.relaxed.xsf) make no difference.
  const struct {
    std::string file, suffix, expected;
  } cases[] = {
      {"/data/water.cube", "_report.xlsx", "/data/water.cube_report.xlsx"},
      {"/data/water.xsf", "_report.xlsx", "/data/water.xsf_report.xlsx"},
      {"/data/water.cube", ".html", "/data/water.cube.html"},
      {"/data/run.7/CHGCAR", "_report.xlsx", "/data/run.7/CHGCAR_report.xlsx"},
      {"/data/mgo.relaxed.xsf", ".html", "/data/mgo.relaxed.xsf.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(beside_volume_file(c.file, c.suffix), c.expected) << c.file;
}

TEST(VolumeFileSource, ARegularFileOrALinkToOneIsAVolumeFileAndADirectoryIsAProject) {
  testing::TempDir dir;
  const std::string cube = dir.write("water.cube", "not read here\n");
  std::filesystem::create_directory(dir.path() + "/project");
  std::filesystem::create_symlink(cube, dir.path() + "/link.cube");
  // Links are judged by their target: one to a directory is no volume file, just as the directory
  // itself is none. A path with nothing there is none either.
  std::filesystem::create_directory_symlink(dir.path() + "/project", dir.path() + "/project_link");
  EXPECT_TRUE(is_volume_file_path(cube));
  EXPECT_TRUE(is_volume_file_path(dir.path() + "/link.cube"));
  EXPECT_FALSE(is_volume_file_path(dir.path() + "/project"));
  EXPECT_FALSE(is_volume_file_path(dir.path() + "/project_link"));
  EXPECT_FALSE(is_volume_file_path(dir.path() + "/missing.cube"));
}

}  // namespace
}  // namespace nerovix
