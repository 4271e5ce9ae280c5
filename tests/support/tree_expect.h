// The GoogleTest side of the file trees: a failure that shows the difference.
#pragma once

#include "file_tree.h"

#include <gtest/gtest.h>

namespace support {

// Fails the test, without ending it, unless `actual` holds exactly the
// files of `expected` with the same bytes; `what` names the case.
inline void expect_same_tree(const Files &expected, const Files &actual,
                             const std::string &what = "") {
    const std::string difference = tree_difference(expected, actual);
    if (!difference.empty()) ADD_FAILURE() << what << (what.empty() ? "" : ":\n") << difference;
}

} // namespace support
