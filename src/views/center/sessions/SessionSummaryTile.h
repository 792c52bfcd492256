#pragma once

#include "views/center/CenterPanel.h"
#include "views/center/sessions/SessionsPresentation.h"

class SymbolView;
class TintedLabel;

// One of the four summary figures of a session: its symbol and title over
// the value in the figure's colour, on a Center panel at least 74 points high.
class SessionSummaryTile final : public CenterPanel {
    Q_OBJECT
public:
    explicit SessionSummaryTile(QWidget* parent = nullptr);

    void setTile(const SessionsPresentation::Tile& tile);
    const SessionsPresentation::Tile& tile() const { return m_tile; }
    QString valueText() const;

private:
    SessionsPresentation::Tile m_tile;
    SymbolView* m_symbol;
    TintedLabel* m_title;
    TintedLabel* m_value;
};
