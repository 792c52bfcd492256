#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QString>

// A label whose text, once it wraps, still asks for its whole text on one
// line: a layout gives it that width where it has the room, and less only
// where it has not, where the text takes more lines. Its least width stays
// its widest word.
//
// A plain QLabel that wraps asks for a guess instead (about forty letters
// wide, narrower for a short text), so a layout that hands out widths by
// size hint (a box with a stretch beside the label, a flow row) wrapped a
// short sentence with room to spare beside it.
//
//     auto* note = new WrappingLabel(text);
//     note->setWordWrap(true);   // one line where it fits, more where not
class WrappingLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappingLabel(QWidget* parent = nullptr);
    explicit WrappingLabel(const QString& text, QWidget* parent = nullptr);

    // Wrapped plain text: the text on one line (its widest line where it
    // holds line breaks) and that line's height. Otherwise (unwrapped, or
    // rich text) as a label measures it.
    QSize sizeHint() const override;

    // The width `label`'s text takes on one line, the widest of its own
    // lines, with the label's margins; plain text.
    static int oneLineWidth(const QLabel& label);

private:
    struct Measured {
        QString text;
        QFont font;
        QMargins contents;
        int margin = 0;
        int indent = 0;
        Qt::Alignment alignment;
        int width = -1;
    };
    mutable Measured m_line;
};
