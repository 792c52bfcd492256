#pragma once

#include <QWidget>

class QVBoxLayout;
class SettingRow;
class SettingsLabel;

// A titled card of settings rows: the title upper-cased above a rounded
// card in the control-background colour with a hairline border.
class SettingSection final : public QWidget {
    Q_OBJECT
public:
    explicit SettingSection(const QString& title, QWidget* parent = nullptr);

    // The title as given (it is shown upper-cased).
    QString title() const { return m_title; }
    QString shownTitle() const;

    // Adds a row, or any other content, at the end of the card.
    void addRow(SettingRow* row);
    void addContent(QWidget* content);
    QList<SettingRow*> rows() const;
    QWidget* card() const { return m_card; }

private:
    QString m_title;
    SettingsLabel* m_titleLabel;
    QWidget* m_card;
    QVBoxLayout* m_cardLayout;
};
