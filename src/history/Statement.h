#pragma once

#include <QString>
#include <cstdint>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement on a connection. It is prepared when constructed and
// finalized when destroyed, so no path can leave it open. Parameters are bound
// by their 1-based position; columns are read by their 0-based position.
class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    Statement(sqlite3* db, const QByteArray& sql);
    // Borrows a statement that its owner keeps prepared across calls: it is
    // reset and its bindings cleared, not finalized, when this one ends.
    struct Borrowed {};
    Statement(sqlite3_stmt* kept, Borrowed);
    ~Statement();

    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // False when the prepare failed (or there was no connection).
    bool isValid() const { return m_stmt != nullptr; }
    explicit operator bool() const { return isValid(); }

    void bindInt64(int index, int64_t value);
    void bindInt(int index, int value);
    void bindDouble(int index, double value);
    void bindNull(int index);
    void bindOptionalInt(int index, std::optional<int> value);
    // 1 or 0; NULL when absent.
    void bindOptionalBool(int index, std::optional<bool> value);
    // An absent or empty text binds NULL; any other text its UTF-8 bytes,
    // copied by SQLite before the call returns.
    void bindText(int index, const std::optional<QString>& value);
    // The text as it is, an empty text included.
    void bindString(int index, const QString& value);

    // The result code of sqlite3_step.
    int step();
    // Ready to run again with fresh bindings.
    void resetAndClear();

    bool isNull(int column) const;
    // The column holds an integer or a real number (not NULL, text or bytes).
    bool isNumber(int column) const;
    int64_t columnInt64(int column) const;
    int columnInt(int column) const;
    double columnDouble(int column) const;
    // Absent when the column is NULL.
    std::optional<QString> columnText(int column) const;

    sqlite3_stmt* handle() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
    bool m_borrowed = false;
};
