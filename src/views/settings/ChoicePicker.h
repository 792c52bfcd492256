#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class SegmentedControl;

// A picker of one choice among texts, as segments or as a pop-up menu, at a
// given width (on a narrow row, down to what its texts need). Its label is hidden: the row beside it names it. Only a
// choice of the user's emits activated(); setCurrentIndex() is silent, and
// -1 shows no choice at all.
class ChoicePicker final : public QWidget {
    Q_OBJECT
public:
    enum class Style {
        segmented,
        // The desktop's pop-up menu button (also where a menu style is asked for).
        popUp,
    };

    ChoicePicker(Style style, const QStringList& texts, int width, QWidget* parent = nullptr);

    Style style() const { return m_style; }
    QStringList texts() const;
    // Replaces the choices; none is selected afterwards.
    void setTexts(const QStringList& texts);

    int currentIndex() const;
    QString currentText() const;
    void setCurrentIndex(int index);

    // The control inside: a SegmentedControl or a QComboBox.
    QWidget* control() const;
    QComboBox* comboBox() const { return m_combo; }
    SegmentedControl* segments() const { return m_segments; }

    QSize sizeHint() const override;

signals:
    void activated(int index);

private:
    Style m_style;
    int m_width;
    QComboBox* m_combo = nullptr;
    SegmentedControl* m_segments = nullptr;
};
