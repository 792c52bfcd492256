#include "support/InterruptedWrite.h"
#include "views/kit/SessionCsvExport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// An export cut short (the program killed while it wrote) leaves its copy
// beside the file; the next export to that name takes it away, and leaves
// the copies of other names and one too fresh to be sure of.
TEST(SessionCsvExportTest, TheNextExportToANameRemovesWhatAnInterruptedOneLeft)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString path = folder.filePath(QStringLiteral("Compile run.csv"));
    QString old;
    QString fresh;
    QString otherName;
    {
        testsupport::InterruptedWrite first(path);
        testsupport::InterruptedWrite second(path);
        testsupport::InterruptedWrite other(folder.filePath(QStringLiteral("Other run.csv")));
        old = first.copyPath();
        fresh = second.copyPath();
        otherName = other.copyPath();
    }
    ASSERT_FALSE(fresh.isEmpty());
    ASSERT_TRUE(testsupport::changedAgo(old, 3600));
    ASSERT_TRUE(testsupport::changedAgo(otherName, 3600));

    const SessionCsvExport::Result result = SessionCsvExport::saveExportedSessionCSV(path, QStringLiteral("No data"));
    EXPECT_EQ(result.outcome, SessionCsvExport::Outcome::saved) << result.error.toStdString();
    QStringList expected { QFileInfo(path).fileName(), QFileInfo(fresh).fileName(), QFileInfo(otherName).fileName() };
    expected.sort();
    QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    names.sort();
    EXPECT_EQ(names.join(u' ').toStdString(), expected.join(u' ').toStdString());
}
