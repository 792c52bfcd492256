#pragma once

// The main() of the view benchmarks: settings and history in a temporary
// home of their own, never the user's, the offscreen platform unless another
// is asked for, and, when given, a refresh frequency in the home's defaults.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace benchhome {

inline int runBenchmarks(int argc, char** argv, const char* refreshFrequency = nullptr)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    QDir().mkpath(home.filePath(QStringLiteral("config/com.corvanta.app")));
    if (refreshFrequency) {
        QFile defaults(home.filePath(QStringLiteral("config/com.corvanta.app/defaults.json")));
        if (defaults.open(QIODevice::WriteOnly))
            defaults.write(QByteArray("{\"refreshFrequency\": \"") + refreshFrequency + "\"}\n");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

} // namespace benchhome
