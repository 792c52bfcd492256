#include "views/kit/MessageBoxFit.h"

#include "common/ProcessNameText.h"
#include "views/kit/DialogPlacement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace MessageBoxFit {

namespace {

// The widest a text column grows before its lines wrap.
constexpr int kColumnLimit = 460;

// The longest run of letters the column holds in `metrics`' widest letters.
int longestRun(const QFontMetrics& metrics, int width)
{
    return std::max(8, width / std::max(1, metrics.horizontalAdvance(QLatin1Char('W'))));
}

} // namespace

int columnWidth(const QStringList& texts, const QFontMetrics& textMetrics, const QString& windowTitle,
                const QFontMetrics& titleMetrics, int besideColumn, int limit)
{
    int longest = 0;
    for (const QString& text : texts)
        for (const QString& line : text.split(QLatin1Char('\n')))
            longest = std::max(longest, textMetrics.horizontalAdvance(line));
    const int forTitle = titleMetrics.horizontalAdvance(windowTitle) + kFrameAllowance - besideColumn;
    return std::clamp(std::max(longest, forTitle), 0, std::max(0, limit));
}

void apply(QMessageBox* box)
{
    if (box->windowTitle().isEmpty())
        box->setWindowTitle(QGuiApplication::applicationDisplayName());
    DialogPlacement::keepOnScreen(box);
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* detail = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    if (!label)
        return;
    // What the box holds beside its text column: its margins and, with an
    // icon, the icon's column and the spacing after it.
    int beside = 0;
    if (QLayout* layout = box->layout()) {
        const QMargins margins = layout->contentsMargins();
        beside += margins.left() + margins.right();
    }
    if (box->icon() != QMessageBox::NoIcon) {
        const int iconSize = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
        beside += iconSize + box->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, box);
    }
    const QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
    const int screenRoom = screen ? screen->availableGeometry().width() - beside - 40 : kColumnLimit;
    // Window managers mostly draw titles in bold.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const QFontMetrics titleMetrics(titleFont);
    const int limit = std::min(kColumnLimit, screenRoom);
    const QString text = ProcessNameText::breakable(box->text(), longestRun(QFontMetrics(label->font()), limit));
    if (text != box->text())
        box->setText(text);
    if (detail && !box->informativeText().isEmpty()) {
        const QString informative
            = ProcessNameText::breakable(box->informativeText(), longestRun(QFontMetrics(detail->font()), limit));
        if (informative != box->informativeText())
            box->setInformativeText(informative);
    }
    // The box sets its own fixed size from its layout's minimum each time it
    // is shown, and wraps its main text itself when that is long: the
    // detail's minimum is what widens it, else the main text's when only
    // the title needs more.
    if (detail && !box->informativeText().isEmpty()) {
        // The label wraps inside its margins.
        const QMargins margins = detail->contentsMargins();
        const int frame = margins.left() + margins.right() + 2 * detail->margin() + std::max(0, detail->indent());
        detail->setMinimumWidth(frame + columnWidth({ box->informativeText() }, QFontMetrics(detail->font()),
                                                    box->windowTitle(), titleMetrics, beside + frame, limit));
        return;
    }
    const int forTitle = columnWidth({}, QFontMetrics(label->font()), box->windowTitle(), titleMetrics, beside, limit);
    int natural = 0;
    for (const QString& line : box->text().split(QLatin1Char('\n')))
        natural = std::max(natural, QFontMetrics(label->font()).horizontalAdvance(line));
    if (forTitle > natural)
        label->setMinimumWidth(forTitle);
}

} // namespace MessageBoxFit
