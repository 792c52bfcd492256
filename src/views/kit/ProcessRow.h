#pragma once

#include <QAbstractButton>
#include <QIcon>

class ProcessIcons;

// One ranked row of the dashboard's top-process columns: rank, application
// icon, name (cut in the middle when too long), usage and a chevron. The
// whole row is one button (clicked() once per click) with a rounded fill:
// 7 % while the pointer is over it, else a faint 3 % stripe on even ranks.
// The name is outside text, drawn as plain text.
//
//     auto* row = new ProcessRow(2, pid, name, QStringLiteral("12.5%"));
//     connect(row, &QAbstractButton::clicked, ...);
//     row->setProcess(3, otherPid, otherName, usage);   // live values, in place
class ProcessRow : public QAbstractButton {
    Q_OBJECT
public:
    // Opacity of the primary colour behind the row.
    static double backgroundOpacity(int rank, bool hovering);
    static QString accessibilityLabel(int rank, const QString& name, const QString& usage);
    // The tool tip: the whole name (the row may cut it), then what a click does.
    static QString toolTipText(const QString& name);
    // The width of a usage figure as a row draws it.
    static qreal usageWidth(const QString& usage);

    ProcessRow(int rank, qint64 pid, const QString& name, const QString& usage, QWidget* parent = nullptr,
               ProcessIcons* icons = nullptr);

    void setProcess(int rank, qint64 pid, const QString& name, const QString& usage);
    // The room kept for the usage figure, at least the figure's own width:
    // rows side by side given one room give their names the same room.
    // 0 (the default): the figure's own width.
    void setUsageRoom(qreal room);
    qreal usageRoom() const { return m_usageRoom; }
    // The name as last drawn: whole, or cut in the middle to its room.
    QString shownName() const { return m_nameText.shown; }
    int rank() const { return m_rank; }
    qint64 pid() const { return m_pid; }
    QString name() const { return m_name; }
    QString usage() const { return m_usage; }
    bool isHovering() const { return m_hovering; }
    bool showsGear() const { return m_icon.isNull(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void loadIcon();

    int m_rank;
    qint64 m_pid;
    QString m_name;
    QString m_usage;
    bool m_hovering = false;
    qreal m_usageRoom = 0;
    QIcon m_icon;
    ProcessIcons* m_icons;
    int m_generation = 0;
    // A text as drawn in a room of a given width.
    struct CutText {
        QString source;
        qreal room = -1;
        qreal kept = 0; // the room kept for the figure, for the usage
        QString shown;
        qreal width = 0;
    };
    CutText m_usageText;
    CutText m_nameText;
};
