#pragma once

#include <QDateTime>
#include <QString>
#include <ostream>

// Readable failure messages for Qt texts (and lists of them).
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QDateTime& date, std::ostream* out)
{
    *out << date.toString(Qt::ISODateWithMs).toStdString();
}
