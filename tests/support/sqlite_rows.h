// sqlite_rows.h: what a test reads back from a store file with SQLite itself.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// Runs `sql` on the file over a read-only connection of its own; each row's columns as text ("NULL"
// for null). A file that cannot be opened or a query that does not prepare fails the test.
std::vector<std::vector<std::string>> queryRows(const std::filesystem::path& file, const std::string& sql);

}   // namespace test_support
