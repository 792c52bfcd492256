#pragma once

#include "views/charts/AxisTicks.h"
#include "views/charts/DateAxisFormat.h"

#include "common/ByteCountFormatter.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QtCharts/QCategoryAxis>

#include <cstdint>
#include <functional>
#include <optional>

class ChartView;
class TimeLabelsItem;

// The time axis along the bottom of a chart. Its labels follow the span
// shown (see DateAxisFormat), its ticks fall on round local times, and as
// many as the plot's width holds are shown; they are placed again when the
// plot area changes size. A span too short for two whole minutes is marked
// in seconds, labelled with them ("10:03:10"). Values are seconds since 1970.
//
// The axis draws its labels itself, each whole and inside the chart: centred
// under its tick, and moved inward just so far as it would cross the chart's
// edge, as the last label of a span does that ends on a round time. There are
// only as many ticks as have labels that fit side by side with room between
// them.
class DateAxis : public QObject {
    Q_OBJECT
public:
    explicit DateAxis(ChartView& view);
    ~DateAxis() override;

    QCategoryAxis* axis() const { return m_axis; }

    // Shows first to last, however short: a session of a few seconds fills
    // the chart. Only a single point (first == last) is widened, by five
    // minutes on either side, so it still has a time axis around it. The
    // label format follows the data span (last − first), not the widening.
    void setSpan(std::int64_t first, std::int64_t last);

    DateAxisFormat format() const { return m_format; }
    const std::vector<std::int64_t>& tickTimes() const { return m_ticks; }

    // A label as drawn now, in the chart's coordinates.
    struct DrawnLabel {
        std::int64_t tick = 0;
        QString text;
        QRectF rect;
    };
    const std::vector<DrawnLabel>& drawnLabels() const { return m_drawn; }
    // The colour they are drawn in: the one the chart gives its axes' labels.
    QColor labelColor() const;

    static constexpr std::int64_t kSinglePointMargin = 300;
    // The least room between two labels, in points.
    static constexpr qreal kLabelGap = 8;

private:
    void relabel();
    // The labels of these ticks where the plot stands now, leaving out any
    // that would touch the one before it; fits says whether none was left
    // out and each lies whole in the chart.
    std::vector<DrawnLabel> layOutLabels(const std::vector<std::int64_t>& ticks, const QStringList& texts,
                                         bool* fits = nullptr) const;
    void placeLabels();

    ChartView& m_view;
    QCategoryAxis* m_axis;
    std::int64_t m_first = 0;
    std::int64_t m_last = 0;
    DateAxisFormat m_format = DateAxisFormat::HourMinute;
    std::vector<std::int64_t> m_ticks;
    QStringList m_texts;
    std::vector<DrawnLabel> m_drawn;
    QPointer<TimeLabelsItem> m_labels; // belongs to the chart
    qreal m_laidOutWidth = -1;
    // What the ticks were last placed for.
    struct LaidOut {
        std::int64_t min = 0;
        std::int64_t max = 0;
        DateAxisFormat format = DateAxisFormat::HourMinute;
        qreal width = -1;
        bool operator==(const LaidOut&) const = default;
    };
    std::optional<LaidOut> m_laidOut;
};

// A value axis at the left of a chart whose marks are round values labelled
// by the caller's text: percentages, bytes, bytes per second.
class ValueAxis : public QObject {
    Q_OBJECT
public:
    using LabelText = std::function<QString(double)>;

    // Plain numbers ("0", "25", "50") unless a label text is given.
    explicit ValueAxis(ChartView& view, LabelText labelText = {});

    QCategoryAxis* axis() const { return m_axis; }

    // A fixed range (0 to 100 for percentages) with round marks inside it.
    void setFixedRange(double min, double max, int desiredCount = kDesiredCount);
    // A range fitted to the data and to zero, with about desiredCount round
    // marks; unitBase 1000 or 1024 rounds them in the byte unit shown.
    void fitTo(double low, double high, int desiredCount = kDesiredCount, double unitBase = 0);

    void setTitle(const QString& title);

    const AxisTicks& ticks() const { return m_ticks; }

    static constexpr int kDesiredCount = 4;

    // Byte amounts through ByteCountFormatter ("512 KB", "1.5 GB"), the
    // value truncated to whole bytes, with a suffix ("/s"); no text for an
    // amount that has no whole-byte count.
    static LabelText byteLabels(ByteCountFormatter::CountStyle style, unsigned allowedUnits,
                                const QString& suffix = {});
    // Throughput in decimal units ("2.0 MB/s", "400 KB/s").
    static LabelText speedLabels();

private:
    void apply(const AxisTicks& ticks);

    ChartView& m_view;
    QCategoryAxis* m_axis;
    LabelText m_labelText;
    AxisTicks m_ticks;
    QStringList m_labels;
    bool m_applied = false;
};

// Replaces the categories of a category axis with ticks at the given values
// and labels, each label drawn on its value.
void setCategoryTicks(QCategoryAxis* axis, double min, double max, const std::vector<double>& values,
                      const QStringList& labels);
