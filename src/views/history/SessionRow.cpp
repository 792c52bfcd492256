/*
 * Builds one clickable, focusable row for a recorded session. It holds an icon, a name and start
 * time that wrap, and a duration and sample count that move under the names when the row is
 * narrow. A finished session also gets an export button, and one with no end gets a red recording
 * dot. A left press and release inside the row, or a button key that is not auto-repeated, emits
 * chosen(). The export button emits exportRequested(). Both signals carry m_session. Readers get a
 * description composed by HistoryPresentation, and a focus ring is painted inside the row while it
 * has focus.
 */
#include "views/history/SessionRow.h"

#include "common/ProcessNameText.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/ButtonKeys.h"
#include "views/kit/FlowRowLayout.h"
#include "views/kit/FocusRing.h"
#include "views/kit/SessionCsvExport.h"
#include "views/kit/SymbolCatalog.h"
#include "views/history/HistoryPresentation.h"
#include "views/history/HistoryStyle.h"
#include "views/incidents/TintedLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The least width of the name and start beside the figures.
constexpr int kLeastNamesWidth = 90;
} // namespace

SessionRow::SessionRow(const RecordingSession& session, QWidget* parent)
    : HistoryPanel(ViewColor(NamedColor::Primary, 0.03), std::nullopt, 8, parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("history.sessionRow"));
    setCursor(Qt::PointingHandCursor);
    // Tab focus only, so a mouse click does not move focus onto the row.
    setFocusPolicy(Qt::TabFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(12);

    auto* icon = new HistorySymbol(QStringLiteral("chart.xyaxis.line"), NamedColor::Purple, 16);
    icon->setFixedWidth(24);
    layout->addWidget(icon);

    auto* namesBox = new QWidget;
    namesBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The names box cannot be squeezed below kLeastNamesWidth when it shares the row with the
    // figures.
    namesBox->setMinimumWidth(kLeastNamesWidth);
    auto* names = new QVBoxLayout(namesBox);
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(3);
    // The name and the start wrap on a narrow view: a long name, broken
    // anywhere, never makes the row wider than the view. The name is outside
    // text, shown as a process's name is: literally, without line breaks of
    // its own, set off and in the interface's direction.
    auto* name = new TintedLabel(ProcessNameText::sentence(ProcessNameText::isolated(session.name)), 12,
                                 QFont::DemiBold, NamedColor::Primary);
    name->setObjectName(QStringLiteral("sessionRow.name"));
    AccessibleElements::setName(name, ::accessibleText(name->text())); // the name alone, for readers
    name->setWordWrap(true);
    name->setWrapAnywhere(true);
    names->addWidget(name);
    auto* started = new TintedLabel(HistoryPresentation::sessionStartText(session), 10, QFont::Normal,
                                    NamedColor::Secondary);
    started->setObjectName(QStringLiteral("sessionRow.started"));
    started->setWordWrap(true);
    names->addWidget(started);

    auto* figuresBox = new QWidget;
    auto* figures = new QVBoxLayout(figuresBox);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(3);
    QLabel* duration = HistoryStyle::label(session.durationString(),
                                           ViewTheme::font(12, QFont::Bold, ViewTheme::FontDesign::monospaced),
                                           NamedColor::Primary);
    duration->setObjectName(QStringLiteral("sessionRow.duration"));
    duration->setAlignment(Qt::AlignRight);
    figures->addWidget(duration, 0, Qt::AlignRight);
    QLabel* samples = HistoryStyle::label(HistoryPresentation::sampleCountText(session.sampleCount),
                                          ViewTheme::font(10), NamedColor::Secondary);
    samples->setObjectName(QStringLiteral("sessionRow.samples"));
    figures->addWidget(samples, 0, Qt::AlignRight);

    // The figures at the end of the names' line, or under the names where the
    // row is too narrow for both.
    auto* middle = new FlowRowLayout(12, 6);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(namesBox);
    middle->addWidget(figuresBox);
    layout->addLayout(middle, 1);

    // An end time marks the session as finished and exportable; without one the row shows that it
    // is still recording.
    if (session.endedAt) {
        m_export = new QToolButton;
        m_export->setObjectName(QStringLiteral("sessionRow.exportButton"));
        m_export->setToolTip(QStringLiteral("Export CSV"));
        // Every row has one: a reader hears which session it exports.
        AccessibleElements::setName(m_export, SessionCsvExport::exportButtonAccessibleName(session.name));
        m_export->setAutoRaise(true);
        m_export->setCursor(Qt::PointingHandCursor);
        m_export->setIconSize(QSize(15, 15));
        // The tint is baked into the icon, so the icon is made again for the current appearance
        // and on each appearance change, with the hook registered on the button itself.
        const auto tint = [this](bool dark) {
            m_export->setIcon(SymbolCatalog::icon(QStringLiteral("square.and.arrow.up"),
                                                  ViewTheme::color(NamedColor::Purple, dark)));
        };
        tint(ViewTheme::isDark(this));
        ViewTheme::onAppearanceChange(m_export, tint);
        // The signal carries the row's stored session, not the constructor's argument, whose
        // referent need not live until the click.
        connect(m_export, &QToolButton::clicked, this, [this] { Q_EMIT exportRequested(m_session); });
        layout->addWidget(m_export);
    } else {
        auto* recording = new HistoryDot(NamedColor::Red, 8);
        recording->setObjectName(QStringLiteral("sessionRow.recordingDot"));
        recording->setToolTip(QStringLiteral("Recording…"));
        layout->addWidget(recording);
    }
}

QString SessionRow::accessibleText() const
{
    return HistoryPresentation::sessionRowAccessibleText(m_session, QLocale());
}

void SessionRow::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms the click; accepting the event keeps the press from going on to the
    // parent widget.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void SessionRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press and a left release inside the row, so dragging out before letting
    // go cancels it. E.g. a press at (5,5) released at (5,-3) emits nothing.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        Q_EMIT chosen(m_session);
}

void SessionRow::keyPressEvent(QKeyEvent* event)
{
    // Keys that press a button choose the row; all other keys go to the panel's own handling.
    if (ButtonKeys::presses(*event, true)) {
        // Held down, the key chooses once.
        if (!event->isAutoRepeat())
            Q_EMIT chosen(m_session);
        return;
    }
    HistoryPanel::keyPressEvent(event);
}

void SessionRow::paintEvent(QPaintEvent* event)
{
    HistoryPanel::paintEvent(event);
    // Painted after the panel so that the ring lies over the row's background.
    if (hasFocus())
        FocusRing::paintInside(*this, rect());
}
