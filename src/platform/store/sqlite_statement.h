// sqlite_statement.h: small pieces the SQLite stores share: a connection that closes itself, a
// statement that finalises itself, a text column read as it is stored, and whether a result code
// means another connection holds the file. SQLite's own header stays out of the stores' headers, so
// the game code that includes them never sees it.
#pragma once
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace Sqlite {

class Connection {
public:
    Connection() = default;
    explicit Connection(sqlite3* db) : db_(db) {}
    ~Connection();
    Connection(Connection&& other) noexcept : db_(other.release()) {}
    Connection& operator=(Connection&& other) noexcept;

    sqlite3* get() const { return db_; }
    explicit operator bool() const { return db_ != nullptr; }
    sqlite3* release() {
        sqlite3* db = db_;
        db_ = nullptr;
        return db;
    }

private:
    sqlite3* db_ = nullptr;
};

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept : stmt(other.stmt) { other.stmt = nullptr; }
    Statement& operator=(Statement&& other) noexcept;
};

std::string columnText(sqlite3_stmt* stmt, int column);

bool isBusy(int rc);

}  // namespace Sqlite
