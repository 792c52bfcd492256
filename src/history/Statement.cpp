/*
 * Wraps one SQLite prepared statement. The constructors either prepare a handle or borrow one, the
 * bind methods fill 1-based parameters, step runs the statement, and the column readers take
 * 0-based values from the current row. When a prepare fails, the handle stays null and step
 * returns SQLITE_MISUSE without calling into SQLite. The destructor finalizes a handle this object
 * owns, but only resets and clears a borrowed one so that its owner can run it again.
 */
#include "history/Statement.h"

#include <sqlite3.h>

Statement::Statement(sqlite3* db, const char* sql)
{
    // A null connection short-circuits, so prepare is never called with it. On failure, anything
    // prepare left in m_stmt is finalized and the pointer is nulled, which makes isValid() report
    // false.
    if (!db || sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Statement::Statement(sqlite3* db, const QByteArray& sql)
    : Statement(db, sql.constData())
{
}

Statement::Statement(sqlite3_stmt* kept, Borrowed)
    : m_stmt(kept)
    , m_borrowed(true)
{
}

Statement::~Statement()
{
    // A borrowed handle must stay prepared for its owner, so it is only rewound and its parameters
    // cleared, never finalized.
    if (m_borrowed)
        resetAndClear();
    else
        sqlite3_finalize(m_stmt);
}

void Statement::bindInt64(int index, int64_t value)
{
    sqlite3_bind_int64(m_stmt, index, static_cast<sqlite3_int64>(value));
}

void Statement::bindInt(int index, int value)
{
    sqlite3_bind_int(m_stmt, index, value);
}

void Statement::bindDouble(int index, double value)
{
    sqlite3_bind_double(m_stmt, index, value);
}

void Statement::bindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
}

void Statement::bindOptionalInt(int index, std::optional<int> value)
{
    // The int is widened and bound as a 64-bit integer.
    if (value)
        bindInt64(index, *value);
    else
        bindNull(index);
}

void Statement::bindOptionalBool(int index, std::optional<bool> value)
{
    if (value)
        bindInt(index, *value ? 1 : 0);
    else
        bindNull(index);
}

void Statement::bindText(int index, const std::optional<QString>& value)
{
    // An empty text is stored as NULL, just like an absent one. Callers that need an empty string
    // stored should use bindString.
    if (!value || value->isEmpty()) {
        bindNull(index);
        return;
    }
    bindString(index, *value);
}

void Statement::bindString(int index, const QString& value)
{
    // The UTF-8 buffer dies when this call returns, which is why SQLITE_TRANSIENT is passed.
    const QByteArray utf8 = value.toUtf8();
    // Up to the terminator, as C text; SQLite keeps its own copy.
    sqlite3_bind_text(m_stmt, index, utf8.constData(), -1, SQLITE_TRANSIENT);
}

int Statement::step()
{
    return m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE;
}

void Statement::resetAndClear()
{
    if (!m_stmt)
        return;
    // Reset rewinds the statement; clearing then sets every parameter back to NULL, so no stale
    // value leaks into the next run.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

bool Statement::isNumber(int column) const
{
    const int type = sqlite3_column_type(m_stmt, column);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

int64_t Statement::columnInt64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

int Statement::columnInt(int column) const
{
    return sqlite3_column_int(m_stmt, column);
}

double Statement::columnDouble(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

std::optional<QString> Statement::columnText(int column) const
{
    // NULL is checked first so that a NULL column reads as absent rather than as an empty text.
    if (isNull(column))
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!text)
        return std::nullopt;
    // The byte count is read after the text call so that it measures the UTF-8 form just returned.
    // Embedded NUL bytes are kept in the result.
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}
