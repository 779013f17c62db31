#pragma once
// Descriptors we hand to a child next to its standard streams must not be 0,
// 1 or 2: when we were started with ours closed, a new descriptor takes one
// of those numbers, and the child's dup2 onto its standard streams would hit
// it (or keep its close-on-exec flag).

namespace nerovix {

// `fd` itself when it is above 2 (or negative); else a close-on-exec copy
// above 2, with `fd` closed. Negative, with errno set, when the copy fails.
int above_standard_streams(int fd);

}  // namespace nerovix
