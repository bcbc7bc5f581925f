/*
 * Makes temporary folders with mkdtemp and removes them again. scratchDir puts named folders under
 * one root shared by the whole process, while a ScopedTempDir has its own.
 */
#include "support/scratch_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace test_support {
namespace {

class ProcessRoot {
public:
    ProcessRoot() : owner_(::getpid()) {
        std::string pattern = (fs::temp_directory_path() / "cleave-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder in " + pattern);
        path_ = pattern;
    }
    ProcessRoot(const ProcessRoot&) = delete;
    ProcessRoot& operator=(const ProcessRoot&) = delete;
    ~ProcessRoot() {
        // A forked child has a copy of this object, and its exit must not delete the parent's
        // folder.
        if (::getpid() != owner_) return;
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    pid_t owner_;
    fs::path path_;
};

}   // namespace

fs::path scratchDir(const std::string& name) {
    // Made at the first call, removed by its destructor at normal exit.
    static const ProcessRoot root;
    fs::path dir = root.path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

ScopedTempDir::ScopedTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the final name into pattern.
    if (mkdtemp(pattern.data())) path_ = pattern;
}

ScopedTempDir::~ScopedTempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}   // namespace test_support
