/*
 * Gives a store file a free name and takes SQLite's side files along. The new name is the old path
 * with a UTC stamp added, and a number from 2 up if that is taken. The main file moves first, so a
 * failure there leaves the side files where they were.
 */
#include "platform/store/store_file.h"

#include <ctime>

namespace fs = std::filesystem;

namespace {

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

fs::path withSuffix(const fs::path& p, const std::string& suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

}  // namespace

namespace StoreFile {

bool exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
    const std::string stamp = ".corrupt-" + utcStamp();
    fs::path target = withSuffix(file, stamp);
    for (int n = 2; StoreFile::exists(target); ++n) target = withSuffix(file, stamp + "-" + std::to_string(n));
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (const char* sidecar : {"-journal", "-wal", "-shm"}) {
        const fs::path from = withSuffix(file, sidecar);
        if (!StoreFile::exists(from)) continue;
        fs::rename(from, withSuffix(target, sidecar), ec);
        // The main file has already moved, so a side file that cannot follow is deleted rather
        // than reported.
        if (ec) fs::remove(from, ec);
    }
    return target;
}

}  // namespace StoreFile
