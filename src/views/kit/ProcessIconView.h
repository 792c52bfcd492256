#pragma once

#include "views/kit/AccessibleElement.h"
#include "platform/RunningApplicationSource.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QPainter;

// Application icons of running processes: pid → program → its desktop
// entry → the icon theme (QIcon::fromTheme, or the entry's icon file). Each
// program is looked up once and kept (an answer of "none" too); the first
// lookup reads the desktop entries on a worker thread, and the answer comes
// back on the main thread. Views use ProcessIconView; rows that paint
// themselves ask ProcessIcons::shared() directly.
class ProcessIcons : public QObject {
    Q_OBJECT
public:
    static ProcessIcons& shared();
    explicit ProcessIcons(std::shared_ptr<RunningApplicationSource> source, QObject* parent = nullptr);

    // Looks the process's icon up; `done` runs on the main thread with the
    // icon (null for none), at once when the program is known, else later,
    // and never after `context` is gone.
    void request(qint64 pid, QObject* context, std::function<void(const QIcon&)> done);

    // Icons known by program name (for tests).
    qsizetype cachedPrograms() const { return m_cache.size(); }

private:
    void resolve(const QString& program, std::optional<QString> iconName);

    std::shared_ptr<RunningApplicationSource> m_source;
    QHash<QString, QIcon> m_cache;
    struct Waiter {
        QPointer<QObject> context;
        std::function<void(const QIcon&)> done;
    };
    QHash<QString, QList<Waiter>> m_waiting;
};

// The icon of a running process, scaled to fit the widget (aspect kept), or
// the gear symbol in the secondary colour at half opacity while there is
// none: before the lookup ends and for processes without an application.
// The icon is looked up each time the view is shown, and again when it is
// given another process.
//
//     auto* icon = new ProcessIconView(pid);
//     icon->setFixedSize(16, 16);
class ProcessIconView : public QWidget, public DecorativeElement {
    Q_OBJECT
public:
    explicit ProcessIconView(qint64 pid = 0, QWidget* parent = nullptr, ProcessIcons* icons = nullptr);

    qint64 pid() const { return m_pid; }
    void setPid(qint64 pid);
    QIcon icon() const { return m_icon; }
    bool showsGear() const { return m_icon.isNull(); }

    // Paints the icon (or the gear) into a rectangle; used by ProcessRow.
    static void paintIcon(QPainter& painter, const QRectF& rect, const QIcon& icon, bool dark);

    QSize sizeHint() const override { return QSize(16, 16); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void load();

    qint64 m_pid;
    QIcon m_icon;
    ProcessIcons* m_icons;
    int m_generation = 0;
};
