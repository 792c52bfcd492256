/*
 * ProcessIcons maps a pid to its program through the source and caches one icon per program, a
 * null icon included. Concurrent requests for one program share a single worker-thread lookup,
 * whose answer is resolved on this object's thread. ProcessIconView requests on each show and pid
 * change, and drops stale answers by generation.
 */
#include "views/kit/ProcessIconView.h"

#include "views/kit/SymbolCatalog.h"
#include "views/kit/ViewTheme.h"

#include <QDir>
#include <QFutureWatcher>
#include <QPainter>
#include <QtConcurrent>

ProcessIcons& ProcessIcons::shared()
{
    // Created on first call and never deleted, so it outlives every view.
    static ProcessIcons* icons = new ProcessIcons(RunningApplicationSource::makeSystem());
    return *icons;
}

ProcessIcons::ProcessIcons(std::shared_ptr<RunningApplicationSource> source, QObject* parent)
    : QObject(parent), m_source(std::move(source))
{
}

void ProcessIcons::request(qint64 pid, QObject* context, std::function<void(const QIcon&)> done)
{
    // With no source or no program, the null icon is answered at once and nothing is cached.
    const std::optional<QString> program = m_source ? m_source->programOf(pid) : std::nullopt;
    if (!program) {
        if (done)
            done(QIcon());
        return;
    }
    const auto known = m_cache.constFind(*program);
    if (known != m_cache.constEnd()) {
        if (done)
            done(*known);
        return;
    }
    auto& waiters = m_waiting[*program];
    waiters.append(Waiter { context, std::move(done) });
    // Later requests for a program already looked up only join the waiters.
    if (waiters.size() > 1)
        return; // already being looked up
    auto* watcher = new QFutureWatcher<std::optional<QString>>(this);
    const QString name = *program;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, name] {
        resolve(name, watcher->result());
        watcher->deleteLater();
    });
    // The worker holds its own shared_ptr, so the source stays alive for the lookup.
    std::shared_ptr<RunningApplicationSource> source = m_source;
    watcher->setFuture(QtConcurrent::run([source, name] { return source->iconOf(name); }));
}

void ProcessIcons::resolve(const QString& program, std::optional<QString> iconName)
{
    QIcon icon;
    if (iconName && !iconName->isEmpty()) {
        if (QDir::isAbsolutePath(*iconName))
            icon = QIcon(*iconName);
        else
            icon = QIcon::fromTheme(*iconName);
        // An icon with no sizes and no 16×16 pixmap counts as none; the null icon is still cached,
        // so the program is not looked up again.
        if (icon.availableSizes().isEmpty() && icon.pixmap(16, 16).isNull())
            icon = QIcon();
    }
    m_cache.insert(program, icon);
    const QList<Waiter> waiters = m_waiting.take(program);
    // A waiter whose context was destroyed has a null QPointer and is skipped.
    for (const Waiter& waiter : waiters)
        if (waiter.context && waiter.done)
            waiter.done(icon);
}

ProcessIconView::ProcessIconView(qint64 pid, QWidget* parent, ProcessIcons* icons)
    : QWidget(parent), m_pid(pid), m_icons(icons)
{
}

void ProcessIconView::setPid(qint64 pid)
{
    if (pid == m_pid)
        return;
    m_pid = pid;
    m_icon = QIcon();
    update();
    if (isVisible())
        load();
}

void ProcessIconView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    load();
}

void ProcessIconView::load()
{
    // Each load bumps the generation; an answer whose generation is older than the view's is
    // ignored.
    const int generation = ++m_generation;
    ProcessIcons& icons = m_icons ? *m_icons : ProcessIcons::shared();
    icons.request(m_pid, this, [this, generation](const QIcon& icon) {
        if (generation != m_generation)
            return; // an answer for the process shown before
        // A null answer keeps the current icon, which setPid has already reset, so the gear shows.
        if (!icon.isNull()) {
            m_icon = icon;
            update();
        }
    });
}

void ProcessIconView::paintIcon(QPainter& p, const QRectF& rect, const QIcon& icon, bool dark)
{
    if (!icon.isNull()) {
        // The icon is drawn in the largest square centred in the rect.
        const qreal side = std::min(rect.width(), rect.height());
        const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
        icon.paint(&p, square.toAlignedRect(), Qt::AlignCenter);
        return;
    }
    SymbolCatalog::paint(p, QStringLiteral("gearshape.fill"), rect, ViewTheme::color(NamedColor::Secondary, dark, 0.5));
}

void ProcessIconView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    paintIcon(p, rect(), m_icon, ViewTheme::isDark(this));
}
