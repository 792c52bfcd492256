/*
 * Builds one row of the sessions list from its own copy of a RecordingSession: the name on top, a
 * red dot beside it only while the session has no end time, then the start line and the
 * duration-and-sample-count line. The start and detail lines are cut with an ellipsis to the row's
 * width. The row's accessible name comes from the same SessionsPresentation helpers as the visible
 * texts, so what is read matches what is drawn. The text accessors return the full texts, never
 * the elided ones painted at the current width.
 */
#include "views/center/sessions/SessionListRow.h"

#include "views/center/sessions/SessionsPresentation.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/ProcessNameLabel.h"
#include "views/incidents/TintedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// A one-line label that ends its text with "…" when the row is too narrow
// (a long name, or a list narrowed on a small screen).
class ElidedLabel final : public TintedLabel {
public:
    ElidedLabel(const QString& text, double points, QFont::Weight weight, ViewColor color = NamedColor::Primary,
                ViewTheme::FontDesign design = ViewTheme::FontDesign::standard)
        : TintedLabel(text, points, weight, color, design), m_full(text)
    {
        // An Ignored horizontal policy lets the layout shrink the label below its text's width.
        // Without it, a long start or detail text would hold the list wide instead of being
        // elided.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        ViewTheme::setPlainToolTip(this, text);
    }
    const QString& fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        TintedLabel::resizeEvent(event);
        // Elides from the kept full text each time, not from the text now shown. Widening the row
        // then brings back characters that an earlier, narrower width cut off.
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

} // namespace

SessionListRow::SessionListRow(const RecordingSession& session, QWidget* parent)
    : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("sessions.row"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 5, 14, 5);
    layout->setSpacing(5);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    m_name = new ProcessNameLabel(session.name, ViewTheme::font(12, QFont::DemiBold));
    m_name->setObjectName(QStringLiteral("sessions.rowName"));
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(m_name, 1);
    // An unset endedAt marks a session still being recorded. An ended session gets no dot, so
    // recordingDot() stays null.
    if (!session.endedAt) {
        m_dot = new SymbolView(QStringLiteral("circle.fill"), 7, NamedColor::Red);
        AccessibleElements::setName(m_dot, SessionsPresentation::recordingAccessibleName());
        m_dot->setObjectName(QStringLiteral("sessions.recordingDot"));
        top->addWidget(m_dot, 0, Qt::AlignVCenter);
    }
    layout->addLayout(top);

    m_start = new ElidedLabel(SessionsPresentation::rowStartText(session), 10, QFont::Normal, NamedColor::Secondary);
    m_start->setObjectName(QStringLiteral("sessions.rowStart"));
    layout->addWidget(m_start);

    m_detail = new ElidedLabel(SessionsPresentation::rowDetailText(session), 10, QFont::Medium,
                               NamedColor::Secondary, ViewTheme::FontDesign::monospaced);
    m_detail->setObjectName(QStringLiteral("sessions.rowDetail"));
    layout->addWidget(m_detail);

    AccessibleElements::setName(this, SessionsPresentation::rowAccessibleText(session));
}

QString SessionListRow::nameText() const
{
    return m_name->name();
}

QString SessionListRow::startText() const
{
    // The cast holds because the constructor always creates m_start and m_detail as ElidedLabels.
    // fullText gives the uncut text whatever width the row has now.
    return static_cast<ElidedLabel*>(m_start)->fullText();
}

QString SessionListRow::detailText() const
{
    return static_cast<ElidedLabel*>(m_detail)->fullText();
}
