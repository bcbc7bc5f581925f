// fuzz_file.h: for fuzz targets whose code under test reads a file: one scratch folder per process
// (removed at exit), a file in it rewritten with each input, and the log kept in memory, not printed.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/log/log.h"

namespace fuzz {

class ScratchFolder {
public:
    ScratchFolder() : owner_(::getpid()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "cleave-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        if (::getpid() != owner_) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    pid_t owner_;
    std::filesystem::path path_;
};

inline const std::filesystem::path& scratch() {
    static const ScratchFolder folder;
    return folder.path();
}

// Writes the bytes to `file` (made with its folders); aborts on a write error, which is the machine's fault.
inline void writeFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(file.parent_path());
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();
}

// Keeps the log lines of one input in memory; they are dropped with the next.
inline void quietLog() {
    if (Log::capturing()) Log::stopCapture();
    Log::startCapture();
}

}   // namespace fuzz
