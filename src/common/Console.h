#pragma once

#include <QString>

// The program's only output: one plain line on standard output, flushed at
// once. Only the failure lines the system defines are printed through it.
namespace Console {
void printLine(const QString& line);
// The same on standard error: a command line the program turns down.
void printErrorLine(const QString& line);
}
