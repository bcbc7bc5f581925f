// scratch_dir.h: folders of a test's own in the temp folder, gone when the test program ends.
#pragma once
#include <filesystem>
#include <string>

namespace test_support {

// An empty folder `name` (emptied if this process made it before) inside a folder that belongs to this
// process alone (made by mkdtemp, so suites run side by side never share one). That folder and all in it
// are removed when the process exits normally; forked children that exit leave it alone.
std::filesystem::path scratchDir(const std::string& name);

// A folder of its own (mkdtemp under the temp folder, named after `prefix`) for the life of the object:
// for a test that wants a fresh folder per case, as ctest runs cases side by side.
class ScopedTempDir {
public:
    explicit ScopedTempDir(const std::string& prefix);
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }   // empty if it could not be made

private:
    std::filesystem::path path_;
};

}   // namespace test_support
