// store_file.h: file handling shared by the SQLite stores (preferences, analytics): moving a file that
// is not a usable store aside, with SQLite's side files, so the game can start a fresh one.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace StoreFile {

// True also for a dangling link: it still takes the name.
bool exists(const std::filesystem::path& p);

// Renames `file` to "<file>.corrupt-<UTC time>" (numbered if taken), with its -journal, -wal and -shm
// files: a hot journal left behind would be played back into the fresh store made at the old name.
// The new path, or nothing with `error` set.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, std::string& error);

}  // namespace StoreFile
