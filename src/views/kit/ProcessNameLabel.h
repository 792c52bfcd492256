#pragma once

#include "views/kit/ViewTheme.h"

#include <QLabel>

// A process name on one line, in one of the view colours: control
// characters shown, bidirectional controls dropped, set off from the text
// around it (ProcessNameText), and cut in the middle when the label is
// narrower than the name, which its tool tip then shows whole. It asks for
// the name's whole width but makes do with a few letters.
//
//     auto* name = new ProcessNameLabel(record.name, ViewTheme::font(12, QFont::Medium));
//     row->addWidget(name, 1);
class ProcessNameLabel : public QLabel {
    Q_OBJECT
public:
    explicit ProcessNameLabel(const QString& name = {}, const QFont& font = {}, ViewColor color = NamedColor::Primary,
                              QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    // True while the label shows less than the whole name.
    bool isElided() const { return m_elided; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_name;
    ViewColor m_color;
    bool m_elided = false;
};
