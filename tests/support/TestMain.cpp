// The one test main: a home of the test's own, an offscreen application
// object, UTC, a fixed locale and a fixed UI font, so that results never
// depend on the machine running the tests and nothing lands in the user's
// own folders.
#include "support/OwnHome.h"
#include "views/kit/StandardAccessibility.h"

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    // Static, so that it outlives the process-wide stores (the history
    // database, the preferences) that a test opens in it.
    static const testsupport::OwnHome home;
    // Offscreen; a test folder may give it screens of its own (configfile=).
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    tzset();
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    // The program's own accessible interfaces, as the program installs them.
    StandardAccessibility::install();
    QApplication app(argc, argv);
    StandardAccessibility::install();
    QApplication::setApplicationName(QStringLiteral("Corvanta"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    QApplication::setFont(font);
    std::setlocale(LC_ALL, "C.UTF-8");
    return RUN_ALL_TESTS();
}
