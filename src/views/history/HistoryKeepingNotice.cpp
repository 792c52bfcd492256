/*
 * Builds the notice panel and keeps its one wrapped label in step with the store: setKeeping fills
 * the text and shows or hides the panel together, and texts hands the shown lines back for
 * readers.
 */
#include "views/history/HistoryKeepingNotice.h"

#include "views/incidents/TintedLabel.h"
#include "views/kit/HistoryKeepingText.h"

#include <QHBoxLayout>

HistoryKeepingNotice::HistoryKeepingNotice(const QString& namePrefix, QWidget* parent)
    : HistoryPanel(ViewColor(NamedColor::Orange, 0.06), ViewColor(NamedColor::Orange, 0.25), 10, parent)
{
    setObjectName(namePrefix + QStringLiteral(".keepingNotice"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    auto* text = new TintedLabel(QString(), 11, QFont::Normal, NamedColor::Primary);
    text->setObjectName(namePrefix + QStringLiteral(".keepingText"));
    text->setWordWrap(true);
    m_text = text;
    layout->addWidget(m_text);
    // Starts hidden until setKeeping reports that no history is kept.
    hide();
}

void HistoryKeepingNotice::setKeeping(const HistoryKeeping& keeping)
{
    // The text is cleared while history is kept, so texts then returns no lines.
    m_text->setText(keeping.isKept() ? QString() : HistoryKeepingText::notice(keeping));
    setVisible(!keeping.isKept());
}

QStringList HistoryKeepingNotice::texts() const
{
    // An empty label yields no lines rather than one empty line, which splitting an empty string
    // would give.
    return m_text->text().isEmpty() ? QStringList() : m_text->text().split(QLatin1Char('\n'));
}
