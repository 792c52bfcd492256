#pragma once

#include "views/kit/AccessibleElement.h"
#include "common/Published.h"
#include "services/AIQuota.h"

#include <QWidget>
#include <optional>

class AIQuotaStore;

// How much of the month's allowance of AI explanations is left, as the
// allowance store last heard it. `compact` is one line with a coloured dot;
// `hero` is a card with the large count, a bar and a footnote. The meter
// only reads the store, follows each change of it, and takes no space while
// no allowance is known.
class AIQuotaMeterView : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    enum class Style { compact, hero };

    explicit AIQuotaMeterView(Style style = Style::hero, QWidget* parent = nullptr);
    AIQuotaMeterView(Style style, AIQuotaStore& store, QWidget* parent = nullptr);

    Style style() const { return m_style; }

    QString accessibleText() const override { return accessibleName(); }
    // The quota drawn now; none while the meter is hidden.
    const std::optional<AIQuota>& shownQuota() const { return m_quota; }

    // Reads the store again (the meter does this after each change of it).
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_style == Style::hero; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintCompact(QPainter& painter, const AIQuota& quota);
    void paintHero(QPainter& painter, const AIQuota& quota);
    int footnoteHeight(int contentWidth) const;

    Style m_style;
    AIQuotaStore& m_store;
    std::optional<AIQuota> m_quota;
    bool m_refreshQueued = false;
    Cancellable m_subscription;
};
