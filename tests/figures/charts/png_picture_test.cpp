/*
 * Checks that read_png_picture decodes the key pictures and carries their bytes unchanged in a
 * data URL, and that it fails with the file's path in the message when a file is absent, damaged
 * or no PNG.
 */
#include "figures/charts/png_picture.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "support/page_json.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;

namespace {

const std::string assets = std::string(NEROVIX_SOURCE_DIR) + "/assets/";

// Returns a text without any path when nothing is thrown, so the searches for the file name below
// fail. Exceptions other than Failure pass through and fail the test.
std::string failure_of(const std::string& file) {
  try {
    read_png_picture(file);
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "no failure";
}

}  // namespace

TEST(PngPicture, TheKeyPicturesDecodeAndTravelWhole) {
  for (const char* name : {"BCPs_Evaluation1.png", "BCPs_Evaluation2.png", "BCPs_Evaluation3.png"}) {
    const PngPicture picture = read_png_picture(assets + name);
    EXPECT_GT(picture.width, 100u) << name;
    EXPECT_GT(picture.height, 100u) << name;
    const std::string prefix = "data:image/png;base64,";
    ASSERT_TRUE(picture.data_url.starts_with(prefix));
    // Decoding must give back the file itself, byte for byte, not a re-encoded picture.
    EXPECT_EQ(nerovix::testing::base64_decode(picture.data_url.substr(prefix.size())), read_file(assets + name));
  }
}

TEST(PngPicture, MissingOrBrokenFilesFailNamingTheFile) {
  TempDir dir;
  const std::string good = read_file(assets + "BCPs_Evaluation1.png");
  const std::string cases[] = {
      dir.path() + "/absent.png",
      dir.write("empty.png", ""),
      dir.write("text.png", "not a picture at all"),
      dir.write("truncated.png", good.substr(0, good.size() / 2)),
      dir.write("signature_only.png", good.substr(0, 8)),
  };
  for (const std::string& file : cases) {
    const std::string message = failure_of(file);
    EXPECT_NE(message.find(file), std::string::npos) << message;
  }
  std::string corrupted = good;
  // The length stays the same, so only checking the content can reveal the damage.
  corrupted[good.size() / 2] ^= 0x55;  // breaks the image data's checksum
  const std::string file = dir.write("corrupted.png", corrupted);
  EXPECT_NE(failure_of(file).find(file), std::string::npos);
}
