/*
 * Reads query results through SQLite's C interface, turning each failure to open or prepare into a
 * test failure and returning no rows.
 */
#include "support/sqlite_rows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace test_support {

std::vector<std::vector<std::string>> queryRows(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::vector<std::string>> rows;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it still has to be
        // closed.
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << file;
        return rows;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                row.push_back(t ? t : "NULL");
            }
            rows.push_back(row);
        }
    }
    // The statement goes first, as sqlite3_close refuses while one is open; finalizing null does
    // nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

}   // namespace test_support
