#pragma once

#include <QString>

// The program's only output: one plain line on standard output, flushed at
// once. Only the failure lines the system defines are printed through it.
namespace Console {
void printLine(const QString& line);
// The same on standard error: a command line the program turns down, a
// preferences file it could not use.
void printErrorLine(const QString& line);

// Outside text (an argument, a path) made fit for a line on a terminal: what
// a terminal would act on rather than show is written as an escape, so the
// text stays on its line, moves no cursor and reorders nothing after it.
// Line breaks and tabs read \n, \t and \r; other control characters \xHH;
// the invisible format characters (the marks and overrides that set text's
// direction among them), the line and paragraph separators and a lone
// surrogate \uHHHH (\UHHHHHHHH past the basic plane). Backslashes are left
// as they are. Everything else is kept.
QString escaped(QStringView text);
}
