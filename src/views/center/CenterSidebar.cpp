/*
 * Builds the Center's section sidebar: a list of group headers and section rows filled from the
 * section catalogue, a delegate that paints them, and a footer underneath. Section rows carry
 * their section's raw value under kSectionRole and headers carry none, which is how the delegate,
 * the accessibility layer, the cursor logic and the click filter tell them apart. Selections made
 * by the user become selectionChosen. setSelection moves the selection from outside while
 * m_syncing is set, so no signal echoes back. Headers are kept out of reach by their flags, by
 * moveCursor and by an event filter that swallows clicks on them.
 */
#include "views/center/CenterSidebar.h"

#include "views/kit/AccessibleElement.h"
#include "views/kit/PrimaryButtonRows.h"
#include "views/kit/SymbolCatalog.h"
#include "platform/RunningSystem.h"
#include "views/incidents/TintedLabel.h"
#include "views/kit/ViewTheme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kSectionRole = Qt::UserRole + 1; // raw value of a row's section; empty on a header
constexpr int kRowHeight = 30;
constexpr int kHeaderHeight = 26;
// The header in row 0 gets 22 points instead of 26.
constexpr int kFirstHeaderHeight = 22;

// Paints group headers as small secondary captions and section rows as a
// symbol and a title, the selected row on an accent-coloured rounded band.
class SidebarDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A row with no section value is a header and takes 26 points, or 22 in row 0; a section
        // row takes 30.
        const bool header = index.data(kSectionRole).toString().isEmpty();
        const int height = !header ? kRowHeight : index.row() == 0 ? kFirstHeaderHeight : kHeaderHeight;
        return { option.rect.width(), height };
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* view = qobject_cast<const QWidget*>(option.widget);
        const bool dark = ViewTheme::isDark(view);
        // The inset of 8 points on each side and 1 above and below leaves a gap between
        // neighbouring selection bands.
        const QRectF row = QRectF(option.rect).adjusted(8, 1, -8, -1);
        const QString text = index.data(Qt::DisplayRole).toString();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (index.data(kSectionRole).toString().isEmpty()) {
            p->setFont(ViewTheme::font(11, QFont::DemiBold));
            p->setPen(ViewTheme::color(NamedColor::Secondary, dark));
            // Captions sit at the bottom of their row, 3 points up, so they hug the rows they
            // head.
            p->drawText(row.adjusted(8, 0, 0, -3), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, text);
            p->restore();
            return;
        }
        const bool selected = option.state & QStyle::State_Selected;
        const bool hovered = option.state & QStyle::State_MouseOver;
        if (selected || hovered) {
            QPainterPath band;
            band.addRoundedRect(row, 6, 6);
            p->fillPath(band, selected ? ViewTheme::color(NamedColor::Accent, dark, 0.9)
                                       : ViewTheme::color(NamedColor::Primary, dark, 0.06));
        }
        const QColor ink = selected ? ViewTheme::color(NamedColor::White, dark)
                                    : ViewTheme::color(NamedColor::Primary, dark);
        // On the selected band the symbol takes the same white as the text; otherwise the symbol
        // is accent-tinted while the text stays primary.
        const QColor tint = selected ? ink : ViewTheme::color(NamedColor::Accent, dark);
        const QRectF symbol(row.left() + 9, row.center().y() - 8, 16, 16);
        // The symbol name is read from DecorationRole + 100, where the constructor stores it.
        SymbolCatalog::paint(*p, index.data(Qt::DecorationRole + 100).toString(), symbol, tint);
        p->setFont(ViewTheme::font(13));
        p->setPen(ink);
        // The text starts 34 points in, clear of the 16-point symbol placed at 9.
        p->drawText(row.adjusted(34, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        p->restore();
    }
};

} // namespace

// The sidebar's list, read as a list whose group titles are headings and
// whose section rows are items: a heading is neither selectable nor
// pressable.
class CenterSidebarList final : public QListWidget, public AccessibleElement {
    Q_OBJECT
public:
    explicit CenterSidebarList(QWidget* parent) : QListWidget(parent) { }

    QAccessible::Role accessibleRole() const override { return QAccessible::List; }
    QString accessibleText() const override { return accessibleName(); }
    bool accessibleCombinesChildren() const override { return false; }
    int accessibleItemCount() const override { return count(); }
    Item accessibleItem(int index) const override
    {
        const QListWidgetItem* row = item(index);
        Item shown;
        if (!row)
            return shown;
        // The item flags decide the role: selectable rows are list items, and the headers, which
        // have no flags, are headings.
        const bool selectable = row->flags() & Qt::ItemIsSelectable;
        shown.role = selectable ? QAccessible::ListItem : QAccessible::Heading;
        shown.name = row->text();
        // visualItemRect is in viewport coordinates; shifting it by the viewport's position gives
        // coordinates in the list's own frame.
        shown.rect = visualItemRect(row).translated(viewport()->geometry().topLeft());
        shown.selectable = selectable;
        shown.selected = row->isSelected();
        // Only a selectable row that is also the current one reports focus.
        shown.focused = selectable && currentItem() == row;
        return shown;
    }
    void pressAccessibleItem(int index) override
    {
        // Pressing a heading does nothing; pressing a row makes it current and the only selected
        // item.
        if (QListWidgetItem* row = item(index); row && (row->flags() & Qt::ItemIsSelectable))
            setCurrentItem(row, QItemSelectionModel::ClearAndSelect);
    }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        // Home, End and the page keys land on the first or last section, or
        // the nearest one, never on a group header (which would keep the
        // keyboard where it was).
        const QModelIndex target = QListWidget::moveCursor(action, modifiers);
        const QListWidgetItem* landed = itemFromIndex(target);
        if (!landed || (landed->flags() & Qt::ItemIsSelectable))
            return target;
        // End counts as backwards because it lands on the last row and has to search back up. Home
        // lands on row 0, which is always a header, and searches forward to the first section.
        const bool backwards = action == MoveUp || action == MovePageUp || action == MoveEnd
            || action == MovePrevious || action == MoveLeft;
        // The first pass goes in the key's direction and the second goes the other way, so a
        // header at either end still reaches the nearest section.
        for (const int step : { backwards ? -1 : 1, backwards ? 1 : -1 }) {
            for (int row = target.row() + step; row >= 0 && row < count(); row += step)
                if (item(row)->flags() & Qt::ItemIsSelectable)
                    return indexFromItem(item(row));
        }
        // This is reached only when the list has no selectable row at all.
        return target;
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QListWidget::focusInEvent(event);
        // Arriving, a reader hears the list and the section shown, not the
        // list alone.
        AccessibleElements::itemFocused(this, currentRow());
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        // Qt's list would tell assistive technologies that the focus is on
        // the new row even while the keyboard is elsewhere (a card of the
        // overview chose the section): the row tells them while the list
        // has it. That the row is now the selected one, Qt's list has told
        // them just before.
        QAbstractItemView::currentChanged(current, previous);
        AccessibleElements::focusMoved(this, current.row());
    }
};

CenterSidebar::CenterSidebar(QWidget* parent) : QWidget(parent), m_list(new CenterSidebarList(this))
{
    setObjectName(QStringLiteral("center.sidebar"));
    // The width is clamped between the two column limits, and the height is left to the layout.
    setMinimumWidth(minimumColumnWidth);
    setMaximumWidth(maximumColumnWidth);

    m_list->setObjectName(QStringLiteral("center.sidebar.list"));
    // The list takes the focus: it carries the name.
    AccessibleElements::setName(m_list, QStringLiteral("Sections"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new SidebarDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Mouse tracking gives the delegate State_MouseOver, which it needs to draw the hover band.
    m_list->setMouseTracking(true);
    // The viewport does not fill itself, so the background painted by CenterSidebar shows through.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setFocusPolicy(Qt::StrongFocus);
    for (const auto& group : CorvantaCenterSections::sidebarGroups()) {
        auto* header = new QListWidgetItem(group.title, m_list);
        header->setFlags(Qt::NoItemFlags); // never current, skipped by the arrow keys
        for (CorvantaCenterSection section : group.sections) {
            auto* row = new QListWidgetItem(CorvantaCenterSections::title(section), m_list);
            // Only section rows get kSectionRole. The empty value on the headers is what every
            // check in this file uses to recognise them.
            row->setData(kSectionRole, CorvantaCenterSections::rawValue(section));
            row->setData(Qt::DecorationRole + 100, CorvantaCenterSections::systemImage(section));
            // Assistive technologies read the plain section title for each row.
            row->setData(Qt::AccessibleTextRole, CorvantaCenterSections::title(section));
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
    // The filter sits on the viewport, where the mouse events arrive, so eventFilter can drop
    // clicks on headers before the list selects anything.
    m_list->viewport()->installEventFilter(this);
    PrimaryButtonRows::apply(m_list);
    // itemSelectionChanged fires for both user and programmatic changes; listSelectionChanged
    // filters out the programmatic ones through m_syncing.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CenterSidebar::listSelectionChanged);

    // The footer.
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("center.sidebar.footer"));
    auto* footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(12, 12, 12, 12);
    footerLayout->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(5);
    auto* lock = new SymbolView(QStringLiteral("lock.shield"), 11, NamedColor::Secondary);
    auto* title = new TintedLabel(footerTitle(RunningSystem::machineNoun()), 10, QFont::Medium, NamedColor::Secondary);
    title->setObjectName(QStringLiteral("center.sidebar.footer.title"));
    // At the sidebar's narrowest the title wraps instead of being cut.
    title->setWordWrap(true);
    titleRow->addWidget(lock, 0, Qt::AlignTop);
    titleRow->addWidget(title, 1);
    auto* detail = new TintedLabel(footerDetail(), 9, QFont::Normal, NamedColor::Secondary);
    detail->setObjectName(QStringLiteral("center.sidebar.footer.detail"));
    detail->setWordWrap(true);
    footerLayout->addLayout(titleRow);
    footerLayout->addWidget(detail);

    auto* layout = new QVBoxLayout(this);
    // The layout leaves 8 points above the list and no margin elsewhere. The list takes all the
    // spare height, and the footer sits at the bottom.
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list, 1);
    layout->addWidget(footer);
}

QString CenterSidebar::footerTitle(const QString& machineNoun)
{
    return QStringLiteral("Monitoring stays on this ") + machineNoun;
}

QString CenterSidebar::footerDetail()
{
    return QStringLiteral("The Center uses the same live monitor as the menu bar.");
}

QListWidgetItem* CenterSidebar::item(CorvantaCenterSection section) const
{
    const QString raw = CorvantaCenterSections::rawValue(section);
    // This is a linear scan by raw value and returns null when no row carries it.
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(kSectionRole).toString() == raw)
            return m_list->item(i);
    return nullptr;
}

void CenterSidebar::setSelection(std::optional<CorvantaCenterSection> section)
{
    // While m_syncing is set, listSelectionChanged does not emit selectionChosen for a change that
    // came from outside.
    m_syncing = true;
    if (section) {
        QListWidgetItem* row = item(*section);
        m_list->setCurrentItem(row, QItemSelectionModel::ClearAndSelect);
    } else {
        // Clearing the selection leaves the current row where it is.
        m_list->clearSelection();
    }
    m_syncing = false;
}

std::optional<CorvantaCenterSection> CenterSidebar::selection() const
{
    const auto selected = m_list->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    // Single selection means the first selected item is the selection; fromRawValue decides what
    // an unknown raw value gives.
    return CorvantaCenterSections::fromRawValue(selected.first()->data(kSectionRole).toString());
}

void CenterSidebar::listSelectionChanged()
{
    if (m_syncing)
        return;
    emit selectionChosen(selection());
}

void CenterSidebar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool dark = ViewTheme::isDark(this);
    p.fillRect(rect(), ViewTheme::color(NamedColor::WindowBackground, dark));
    // The background is the window colour with a wash of the primary colour over it, at 0.05 in
    // dark mode and 0.035 in light. A 1-point separator runs down the right edge.
    p.fillRect(rect(), ViewTheme::color(NamedColor::Primary, dark, dark ? 0.05 : 0.035));
    p.fillRect(QRect(width() - 1, 0, 1, height()), ViewTheme::color(NamedColor::Separator, dark));
}

bool CenterSidebar::eventFilter(QObject* watched, QEvent* event)
{
    // A click on a group header (or below the rows) keeps the selection.
    if (watched == m_list->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonDblClick)) {
        // Press, release and double-click are all swallowed on a header or on empty space, so none
        // of them reaches the list's selection handling.
        const QListWidgetItem* hit = m_list->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (!hit || !(hit->flags() & Qt::ItemIsSelectable))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

#include "CenterSidebar.moc"
