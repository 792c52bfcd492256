#include "RunningProgram.h"

#include "support/InterruptedWrite.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

// What saves of the program's own files left when they were cut short (the
// preferences, the installation identifier, the autostart entry) is gone
// once it has started again; a copy some save may still be writing, and a
// file a person named alike, stay.
TEST(LeftoverCopies, WhatSavesCutShortLeftGoesAtTheNextStart)
{
    RunningProgram program;
    const QDir home(program.m_home.path());
    const QString ownFiles[] = {
        home.filePath(QStringLiteral("config/com.corvanta.app/defaults.json")),
        home.filePath(QStringLiteral("data/com.corvanta.app/install_id")),
        home.filePath(QStringLiteral("config/autostart/com.corvanta.app.desktop")),
    };
    QStringList leftOver;
    for (const QString& file : ownFiles) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        testsupport::InterruptedWrite write(file);
        ASSERT_FALSE(write.copyPath().isEmpty()) << file.toStdString();
        leftOver.append(write.copyPath());
    }
    QString fresh;
    {
        testsupport::InterruptedWrite write(ownFiles[0]);
        fresh = write.copyPath();
    }
    // Aged only now: each write above would have taken the copies before it.
    for (const QString& copy : leftOver)
        ASSERT_TRUE(testsupport::changedAgo(copy, 3600));
    const QString backup = ownFiles[0] + QStringLiteral(".backup");
    {
        QFile file(backup);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("{}"), 2);
    }
    ASSERT_TRUE(testsupport::changedAgo(backup, 3600));

    program.m_process.start();
    ASSERT_TRUE(program.m_process.waitForStarted(5000));
    const auto remaining = [&] {
        QStringList there;
        for (const QString& copy : leftOver)
            if (QFileInfo::exists(copy))
                there.append(copy);
        return there;
    };
    const QDeadlineTimer deadline(30000);
    while (!remaining().isEmpty() && !deadline.hasExpired() && program.m_process.state() == QProcess::Running)
        QThread::msleep(50);
    EXPECT_EQ(remaining().join(u' ').toStdString(), "");
    EXPECT_TRUE(program.keepsHistoryThenStops());
    ASSERT_TRUE(program.m_process.waitForFinished(30000));
    EXPECT_EQ(program.m_process.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(fresh)) << fresh.toStdString() << " among "
                                           << QDir(QFileInfo(fresh).path()).entryList(QDir::Files).join(u' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(backup));
}
