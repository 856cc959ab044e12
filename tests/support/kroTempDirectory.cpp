/*
 * Creates a uniquely named directory and removes it again; an empty path tells the destructor
 * there is nothing to remove.
 */
#include "tests/support/kroTempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>

kroTempDirectory::kroTempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary directory from " << pattern;
        return;
    }
    d_path = pattern;
}

kroTempDirectory::~kroTempDirectory() {
    if (d_path.empty())
        return;
    // With an error code remove_all reports failure without throwing a filesystem error out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(d_path, ignored);
}
