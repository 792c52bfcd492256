#pragma once

#include "views/center/CorvantaCenterSection.h"

#include <QWidget>
#include <optional>

class QListWidget;
class QListWidgetItem;

// The Center's sidebar: the three groups with their section rows, and the
// footer that says where monitoring happens. Clicking a row selects its
// section; a row can be deselected (Ctrl+click), which selects none.
class CenterSidebar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumColumnWidth = 190;
    static constexpr int idealColumnWidth = 215;
    static constexpr int maximumColumnWidth = 250;

    explicit CenterSidebar(QWidget* parent = nullptr);

    // Highlights the section's row (none: no row), without announcing it.
    void setSelection(std::optional<CorvantaCenterSection> section);
    std::optional<CorvantaCenterSection> selection() const;

    QListWidget* list() const { return m_list; }
    // The row of a section.
    QListWidgetItem* item(CorvantaCenterSection section) const;

    // The footer's texts; `machineNoun` is the running system's word for the machine.
    static QString footerTitle(const QString& machineNoun);
    static QString footerDetail();

signals:
    // The user chose a row, or deselected it (none).
    void selectionChosen(std::optional<CorvantaCenterSection> section);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void listSelectionChanged();

    QListWidget* m_list;
    bool m_syncing = false;
};
