// Building an AI answer for the window: the reply's detailed text read and
// normalised, the answer's document built, measured at the page's width and
// one screen of it painted. Target: an answer of 1 MiB (the largest reply the
// client accepts) under 1 s; an ordinary one-screen answer under 20 ms.
#include "services/AIDiagnosis.h"
#include "views/insight/InsightWidgets.h"

#include <QApplication>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

QString answerOf(qsizetype bytes, bool tables)
{
    // Numbered steps, a code block and a table, repeated; or short lines,
    // steps and code alone.
    const QString piece = QStringLiteral(
        "The indexer is reading new files after the update.\n"
        "1. Open the terminal\n2. Run the command below\n"
        "```sh\ntop -o cpu\n```\n")
        + (tables ? QStringLiteral("| Process | CPU |\n|---|--:|\n| indexer | 38 % |\n| editor | 2 % |\n")
                  : QStringLiteral("The editor takes 2 %.\nThe indexer takes 38 %.\n"))
        + QStringLiteral("It will settle on its own within the hour.\n");
    QString text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes)
        text += piece;
    text.truncate(bytes);
    return text;
}

void BuildAnswer(benchmark::State& state)
{
    const QJsonObject reply { { "ok", true },
                              { "severity", "warning" },
                              { "summary", "Busy." },
                              { "detailed", answerOf(state.range(0), state.range(1) != 0) } };
    QImage image(QSize(836, 700), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const auto diagnosis = AIDiagnosis::fromReply(reply);
        MarkdownBlocksView view(diagnosis->detailed);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        const int height = view.heightForWidth(836);
        view.resize(836, height);
        view.show();
        QPainter painter(&image);
        view.render(&painter, QPoint(), QRegion(0, 0, 836, 700));
        painter.end();
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BuildAnswer)
    ->ArgNames({ "bytes", "tables" })
    ->ArgsProduct({ { 2 * 1024, 40 * 1024, 1024 * 1024 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    QApplication::setFont(font);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
