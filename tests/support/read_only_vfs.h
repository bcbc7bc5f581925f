// read_only_vfs.h: makes SQLite open the files a test names read-only, as it does by itself for a
// file the user may read but not write. The tests run as root, whom file permissions never stop,
// so a mode of 0444 cannot show it. While a ReadOnlyFiles lives, it is SQLite's default file system.
#pragma once
#include <set>
#include <string>

#include <sqlite3.h>

class ReadOnlyFiles {
public:
    ReadOnlyFiles() {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "cleave-read-only-test";
        vfs_.pAppData = this;
        vfs_.xOpen = &ReadOnlyFiles::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~ReadOnlyFiles() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
    }
    ReadOnlyFiles(const ReadOnlyFiles&) = delete;
    ReadOnlyFiles& operator=(const ReadOnlyFiles&) = delete;

    void add(const std::string& file) { files_.insert(file); }

private:
    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<ReadOnlyFiles*>(vfs->pAppData);
        if (name && (flags & SQLITE_OPEN_MAIN_DB) && self->files_.count(name))
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        return self->base_->xOpen(self->base_, name, file, flags, outFlags);
    }

    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
    std::set<std::string> files_;
};
