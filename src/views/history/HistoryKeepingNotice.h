#pragma once

#include "history/HistoryKeeping.h"
#include "views/history/HistoryPanel.h"

#include <QStringList>

class QLabel;

// What a view over the history store shows above its content while the
// store keeps no history: that it is not kept and why, on a light orange
// panel, wrapped to the width it is given. Hidden while history is kept.
// Readers get its lines through the view's PageMessage.
//
//     m_notice = new HistoryKeepingNotice(QStringLiteral("history"));   // history.keepingNotice, history.keepingText
//     m_notice->setKeeping(model.historyKeeping());
//     m_reading->setTexts(m_notice->texts());
class HistoryKeepingNotice final : public HistoryPanel {
    Q_OBJECT
public:
    // Named `<prefix>.keepingNotice`, its text `<prefix>.keepingText`.
    explicit HistoryKeepingNotice(const QString& namePrefix, QWidget* parent = nullptr);

    // Shown, with the texts of `keeping`, while it keeps no history.
    void setKeeping(const HistoryKeeping& keeping);
    // The lines it shows, in order; none while history is kept.
    QStringList texts() const;

private:
    QLabel* m_text;
};
