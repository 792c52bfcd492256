#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QStringList>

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
    // The width of a usage figure at the row's font size.
    static qreal usageWidth(const QString& usage);
    // The room every row of both top-process columns keeps for its usage
    // figure, whatever the figure, so that names get the same room in both
    // columns and keep it while the figures change: a memory figure under a
    // thousand megabytes ("999.9 MB") at kLeastUsageScale of its size, where
    // every CPU share up to "999.9%" fits at its full size. A wider figure
    // shrinks to it, down to kLeastUsageScale (below that it would be hard
    // to read); the rare figure wider still ("1,023.9 MB", "123.45 GB")
    // widens the room of both columns (see usageRoomFor()).
    static qreal usageSlot();
    static constexpr double kLeastUsageScale = 0.85;
    // The scale of its font at which a figure fits usageSlot() (1: it does
    // at its full size), never below kLeastUsageScale.
    static double usageScaleFor(const QString& usage);
    // The room figures drawn at `scale` take: usageSlot(), or the widest of
    // them where that is wider.
    static qreal usageRoomFor(const QStringList& usages, double scale);
    // The figures of one column are drawn at one size: at most `scale`, the
    // least one its figures need; and the rows of both columns keep one
    // room for them, `room` (0: the row's own, usageRoomFor() its figure).
    void setUsageLayout(double scale, qreal room);

    ProcessRow(int rank, qint64 pid, const QString& name, const QString& usage, QWidget* parent = nullptr,
               ProcessIcons* icons = nullptr);

    void setProcess(int rank, qint64 pid, const QString& name, const QString& usage);
    // The name as last drawn: whole, or cut in the middle to its room.
    QString shownName() const { return m_nameText.shown; }
    // The room the name was last drawn in.
    qreal nameRoom() const { return m_nameText.room; }
    // The usage figure as last drawn, and the scale of its font.
    QString shownUsage() const { return m_usageText.shown; }
    double usageScale() const { return m_usageText.scale; }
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
    double m_columnUsageScale = 1.0;
    qreal m_usageRoom = 0;
    QIcon m_icon;
    ProcessIcons* m_icons;
    int m_generation = 0;
    // A text as drawn in a room of a given width.
    struct CutText {
        QString source;
        qreal room = -1;
        double scale = 1;    // of the font, for the usage figure
        double ownScale = 1; // the one the figure needs by itself
        QString shown;
        qreal width = 0;
    };
    CutText m_usageText;
    CutText m_nameText;
};
