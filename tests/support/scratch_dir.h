// scratch_dir.h: folders of a test's own in the temp folder, gone when the test program ends.
#pragma once
#include <filesystem>
#include <string>

namespace test_support {

// An empty folder `name` (emptied if this process made it before) inside a folder that belongs to this
// process alone (made by mkdtemp, so suites run side by side never share one). That folder and all in it
// are removed when the process exits normally; forked children that exit leave it alone.
std::filesystem::path scratchDir(const std::string& name);

}   // namespace test_support
