#pragma once
// The targets a file writer must refuse cleanly: in a directory that does
// not exist, a directory itself, in a read-only directory (not as root, who
// writes there anyway) and on a disk that fills up on the way. Each write
// must fail with a Failure that names the target, leave the old file as it
// was and leave no temporary file behind.

#include <functional>
#include <string>

namespace nerovix::testing {

// `write(file)` writes the file under test; what it writes must be larger
// than `full_at` bytes, the size at which the disk is made full.
void expect_bad_targets_fail_cleanly(const std::function<void(const std::string&)>& write, long full_at = 4096);

}  // namespace nerovix::testing
