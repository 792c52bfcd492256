#include "views/dashboard/SessionRecordingBar.h"

#include "common/ProcessNameText.h"
#include "views/kit/AccessibleAnnouncement.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/PageMessage.h"
#include "views/dashboard/DashboardPillButton.h"
#include "views/dashboard/DashboardSymbol.h"
#include "views/dashboard/RecordingExportFailures.h"
#include "views/kit/SessionCsvExport.h"
#include "views/kit/ShrinkToFitLabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A row on a tinted, stroked rounded rectangle of radius 8.
class TintedRow final : public QWidget {
public:
    TintedRow(const ViewColor& fill, const ViewColor& stroke, QWidget* parent = nullptr)
        : QWidget(parent), m_fill(fill), m_stroke(stroke)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(shape, ViewTheme::color(this, m_fill));
        painter.setPen(QPen(ViewTheme::color(this, m_stroke), 1));
        painter.drawPath(shape);
    }

private:
    ViewColor m_fill;
    ViewColor m_stroke;
};

// The red dot that pulses with the clock.
class RecordingDot final : public QWidget, public DecorativeElement {
public:
    explicit RecordingDot(SessionRecordingModel& model, QWidget* parent = nullptr) : QWidget(parent), m_model(model)
    {
        setFixedSize(14, 14);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor red = ViewTheme::color(this, NamedColor::Red);
        const QPointF centre(width() / 2.0, height() / 2.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(red);
        painter.drawEllipse(centre, 4, 4);
        QColor halo = red;
        halo.setAlphaF(red.alphaF() * 0.6);
        painter.setBrush(halo);
        const double radius = 4 * m_model.pulseScale();
        painter.drawEllipse(centre, radius, radius);
    }

private:
    SessionRecordingModel& m_model;
};

ShrinkToFitLabel* label(const QFont& font, const ViewColor& color)
{
    auto* text = new ShrinkToFitLabel;
    text->setFont(font);
    text->setColor(color);
    return text;
}

} // namespace

SessionRecordingBar::SessionRecordingBar(DatabaseManager& database, SaveFileDialog* dialog,
                                         RecordingExportFailures* failures, QWidget* parent)
    : QWidget(parent)
    , m_model(database)
    , m_dialog(dialog)
    , m_failures(failures ? *failures : RecordingExportFailures::shared())
{
    setObjectName(QStringLiteral("dashboard.recordingBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(4);

    // Idle: icon, name field, Record.
    m_idleRow = new TintedRow(ViewColor(NamedColor::Primary, 0.03), ViewColor(NamedColor::Primary, 0.08));
    m_idleRow->setObjectName(QStringLiteral("dashboard.recordingBar.idle"));
    m_idleRow->setToolTip(QStringLiteral("Record a monitoring session"));
    auto* idle = new QHBoxLayout(m_idleRow);
    idle->setContentsMargins(12, 6, 12, 6);
    idle->setSpacing(8);
    idle->addWidget(new DashboardSymbol(QStringLiteral("record.circle"), 14, NamedColor::Secondary));
    m_nameField = new QLineEdit;
    m_nameField->setObjectName(QStringLiteral("dashboard.recordingBar.name"));
    m_nameField->setPlaceholderText(QStringLiteral("Session name (optional)"));
    AccessibleElements::setName(m_nameField, m_nameField->placeholderText());
    m_nameField->setFrame(false);
    m_nameField->setFont(ViewTheme::font(11));
    m_nameField->setFixedHeight(22);
    m_nameField->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_nameField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    auto tintField = [field = m_nameField](bool dark) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Text, ViewTheme::color(NamedColor::Primary, dark));
        palette.setColor(QPalette::PlaceholderText, ViewTheme::color(NamedColor::Secondary, dark));
        field->setPalette(palette);
    };
    // The field's style sheet fixes its own palette: the bar tells light from dark.
    ViewTheme::onAppearanceChange(this, tintField);
    tintField(ViewTheme::isDark(this));
    idle->addWidget(m_nameField, 1);
    m_recordButton = new DashboardPillButton(
        QStringLiteral("Record"),
        { QStringLiteral("record.circle.fill"), 10, ViewTheme::font(10, QFont::DemiBold), NamedColor::Red,
          ViewColor(NamedColor::Red, 0.10), 6, QMargins(10, 4, 10, 4), 4 });
    m_recordButton->setObjectName(QStringLiteral("dashboard.recordingBar.record"));
    idle->addWidget(m_recordButton);
    column->addWidget(m_idleRow);

    // Recording: dot, name, clock, Stop & Export.
    m_recordingRow = new TintedRow(ViewColor(NamedColor::Red, 0.08), ViewColor(NamedColor::Red, 0.20));
    m_recordingRow->setObjectName(QStringLiteral("dashboard.recordingBar.recording"));
    auto* recordingColumn = new QVBoxLayout(m_recordingRow);
    recordingColumn->setContentsMargins(12, 8, 12, 8);
    recordingColumn->setSpacing(4);
    auto* recording = new QHBoxLayout;
    recording->setContentsMargins(0, 0, 0, 0);
    recording->setSpacing(8);
    recordingColumn->addLayout(recording);
    m_dot = new RecordingDot(m_model);
    recording->addWidget(m_dot);
    m_nameLabel = label(ViewTheme::font(11, QFont::DemiBold), NamedColor::Primary);
    m_nameLabel->setObjectName(QStringLiteral("dashboard.recordingBar.sessionName"));
    // Beside the clock and the button, a dated default name is wider than
    // the narrowest popover leaves it: it goes on to a second line instead.
    m_nameLabel->setMaximumLines(2);
    recording->addWidget(m_nameLabel, 1);
    m_clockLabel = label(ViewTheme::font(11, QFont::Bold, ViewTheme::FontDesign::monospaced), NamedColor::Red);
    m_clockLabel->setObjectName(QStringLiteral("dashboard.recordingBar.clock"));
    recording->addWidget(m_clockLabel);
    m_stopButton = new DashboardPillButton(
        QStringLiteral("Stop & Export"),
        { QStringLiteral("stop.fill"), 10, ViewTheme::font(10, QFont::DemiBold), NamedColor::White, NamedColor::Red, 6,
          QMargins(10, 5, 10, 5), 4 });
    m_stopButton->setObjectName(QStringLiteral("dashboard.recordingBar.stop"));
    recording->addWidget(m_stopButton);
    // While the store keeps nothing, under the name: that history is not
    // being kept, and why. The line above stays as it is.
    m_notKept = new QWidget;
    m_notKept->setObjectName(QStringLiteral("dashboard.recordingBar.notKept"));
    auto* notKept = new QVBoxLayout(m_notKept);
    notKept->setContentsMargins(m_dot->width() + recording->spacing(), 0, 0, 0);
    notKept->setSpacing(1);
    m_notKeptTitle = label(ViewTheme::font(10, QFont::DemiBold), NamedColor::Red);
    m_notKeptTitle->setObjectName(QStringLiteral("dashboard.recordingBar.notKept.title"));
    notKept->addWidget(m_notKeptTitle);
    m_notKeptReason = label(ViewTheme::font(10), NamedColor::Secondary);
    m_notKeptReason->setObjectName(QStringLiteral("dashboard.recordingBar.notKept.reason"));
    m_notKeptReason->setMaximumLines(3);
    notKept->addWidget(m_notKeptReason);
    m_notKept->setVisible(false);
    recordingColumn->addWidget(m_notKept);
    column->addWidget(m_recordingRow);
    // Heard as it comes while the row is shown, and with the row's one stop.
    m_notKeptReading = new PageMessage(m_recordingRow, m_stopButton);

    // What went wrong, when something did.
    m_errorLabel = label(ViewTheme::font(9, QFont::Medium), NamedColor::Red);
    m_errorLabel->setObjectName(QStringLiteral("dashboard.recordingBar.error"));
    m_errorLabel->setMaximumLines(2);
    column->addWidget(m_errorLabel);

    // Typing is the field's own business; Return does nothing.
    connect(m_nameField, &QLineEdit::textEdited, &m_model, &SessionRecordingModel::setSessionName);
    connect(m_recordButton, &QAbstractButton::clicked, this, &SessionRecordingBar::startRecording);
    connect(m_stopButton, &QAbstractButton::clicked, this, &SessionRecordingBar::stopRecording);
    connect(&m_model, &SessionRecordingModel::changed, this, &SessionRecordingBar::sync);
    // A failed save is shown by the bar on screen; a hidden one leaves it
    // to the next that appears.
    connect(&m_failures, &RecordingExportFailures::reported, this, [this] {
        if (isVisible())
            showUnshownFailure();
    });

    // One tick at a time, each set for the next second of the session: a
    // repeating timer drifts against the session's clock and, read against
    // it, shows some seconds twice and skips others.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SessionRecordingBar::tick);

    m_model.appear();
    sync();
}

void SessionRecordingBar::sync()
{
    const bool recording = m_model.isRecording();
    // The row that goes hands the keyboard focus, when it has it, to the
    // button of the row that comes: Record gives it to Stop & Export and
    // back. Moved before the row hides, or Qt would pass it on down the
    // popover.
    QWidget* leaving = recording ? m_idleRow : m_recordingRow;
    QWidget* coming = recording ? m_recordingRow : m_idleRow;
    if (leaving->isVisibleTo(this)) {
        QWidget* focus = window()->focusWidget();
        coming->setVisible(true);
        if (focus && leaving->isAncestorOf(focus))
            (recording ? static_cast<QWidget*>(m_stopButton) : m_recordButton)->setFocus(Qt::OtherFocusReason);
        leaving->setVisible(false);
    }
    if (m_nameField->text() != m_model.sessionName())
        m_nameField->setText(m_model.sessionName());
    // The name may come from the history file, written by another program:
    // shown literally, on one line, set off.
    m_nameLabel->setText(QStringLiteral("Recording: ") + ProcessNameText::isolated(m_model.sessionName()));
    m_clockLabel->setText(m_model.clockText());
    m_dot->update();
    const QStringList notKept = m_model.notKeptTexts();
    if (!notKept.isEmpty()) {
        m_notKeptTitle->setText(notKept.value(0));
        m_notKeptReason->setText(notKept.value(1));
    }
    m_notKept->setVisible(!notKept.isEmpty());
    m_notKeptReading->setTexts(notKept);
    m_errorLabel->setText(m_model.errorText());
    m_errorLabel->setVisible(!m_model.errorText().isEmpty());
    const bool ticking = recording && isVisible();
    if (!ticking)
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start(m_model.msUntilNextSecond());
}

void SessionRecordingBar::tick()
{
    m_timer.stop();
    m_model.tick();
    // The next second's tick, from this reading (sync() sets it).
    sync();
}

void SessionRecordingBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_model.appear();
    showUnshownFailure();
}

void SessionRecordingBar::showUnshownFailure()
{
    const std::optional<QString> message = m_failures.take();
    if (!message)
        return;
    m_model.setErrorText(*message);
    // Readers are told it where it shows, under the row.
    AccessibleAnnouncement::announce(m_errorLabel, accessibleText(*message));
}

void SessionRecordingBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void SessionRecordingBar::startRecording()
{
    // A refusal is told where it shows, under the row, as a failed save is.
    if (!m_model.startRecording())
        AccessibleAnnouncement::announce(m_errorLabel, accessibleText(m_model.errorText()));
}

void SessionRecordingBar::stopRecording()
{
    const std::optional<SessionRecordingModel::Export> exported = m_model.stopRecording();
    if (!exported)
        return;
    // The answer may come after this bar, and the dashboard, are gone (the
    // popover closed behind the question): it goes to what outlives them.
    SessionCsvExport::exportSession(
        this, exported->sessionName, exported->csvText,
        [failures = QPointer<RecordingExportFailures>(&m_failures)](const SessionCsvExport::Result& result) {
            if (failures
                && (result.outcome == SessionCsvExport::Outcome::failed
                    || result.outcome == SessionCsvExport::Outcome::noWindow))
                failures->report(SessionCsvExport::failureMessage(result));
        },
        m_dialog);
}
