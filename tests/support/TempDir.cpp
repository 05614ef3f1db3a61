/*
 * Creates a scratch directory or switches the process-wide working directory, and undoes either on
 * destruction.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace qenta::test {

ScopedTempDir::ScopedTempDir() {
    std::string pattern = testing::TempDir() + "qenta_XXXXXX";
    // mkdtemp fills in the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a directory like " << pattern;
        return;
    }
    path_ = name.data();
}

ScopedTempDir::~ScopedTempDir() {
    // Still empty if creation failed, so nothing is removed.
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ScopedWorkingDir::ScopedWorkingDir(const std::string& dir) : previous_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(dir);
}

ScopedWorkingDir::~ScopedWorkingDir() {
    // With an error_code, a failed restore doesn't throw from the destructor.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

} // namespace qenta::test
