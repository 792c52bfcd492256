#pragma once

// The main() of the view benchmarks: settings and history in a temporary
// home of their own, never the user's, the offscreen platform unless another
// is asked for, and, when given, a refresh frequency in the home's defaults.
#include "support/OwnHome.h"
#include "views/kit/StandardAccessibility.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace benchhome {

inline int runBenchmarks(int argc, char** argv, const char* refreshFrequency = nullptr)
{
    // Static, so that it outlives the process-wide stores opened in it.
    static const testsupport::OwnHome home;
    const QString config = home.filePath(QStringLiteral("config/com.corvanta.app"));
    QDir().mkpath(config);
    if (refreshFrequency) {
        QFile defaults(config + QStringLiteral("/defaults.json"));
        if (defaults.open(QIODevice::WriteOnly))
            defaults.write(QByteArray("{\"refreshFrequency\": \"") + refreshFrequency + "\"}\n");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // The program's own accessible interfaces, as the program installs them.
    StandardAccessibility::install();
    QApplication app(argc, argv);
    StandardAccessibility::install();
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

} // namespace benchhome
