/*
 * Names the files the program writes whole, and hands such a list to a worker that clears what
 * interrupted saves left beside each file.
 */
#include "app/LeftoverCopies.h"

#include "platform/UserDefaults.h"
#include "platform/WholeFile.h"
#include "platform/linux/XdgAutostartLoginItem.h"
#include "services/InstallationIdentifier.h"

#include <QtConcurrent>

QStringList LeftoverCopies::ownFiles()
{
    return { UserDefaults::standard().filePath(), InstallationIdentifier::shared().filePath(),
             XdgAutostartLoginItem::entryPath() };
}

void LeftoverCopies::removeBeside(const QStringList& files)
{
    (void)QtConcurrent::run([files] {
        for (const QString& file : files)
            WholeFile::removeLeftovers(file);
    });
}
