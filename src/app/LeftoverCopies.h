#pragma once

#include <QStringList>

// The copies that saves of the program's own files left beside them when
// they were cut short (the program killed while it wrote its preferences,
// say): each start removes them, on a worker thread so that a folder on a
// slow disk delays nothing. What WholeFile::removeLeftovers takes for left
// over goes; nothing else.
namespace LeftoverCopies {

// The files the program keeps and writes whole: the preferences, the
// installation identifier and the autostart entry.
QStringList ownFiles();

// Removes what is left over beside each of `files`, on a worker thread.
void removeBeside(const QStringList& files);

} // namespace LeftoverCopies
