/*
 * Shows the menu-bar metrics as a reorderable list. MenuBarOrderModel mirrors
 * AppSettings::menuBarOrder, and MenuBarOrderList wraps it in a QListView with drag and drop, a
 * custom row painter and an Alt+arrow key filter. The list is swapped for a note while the order
 * is empty. A reorder by drop or by key reaches the model's moveRows(), which updates its own copy
 * first and then writes the whole new order to the store through moved(). Changes coming from the
 * store go through follow(), which resets the model only when the order really differs. The list's
 * height is refitted on reset, insertion, removal and font changes.
 */
#include "views/settings/MenuBarOrderList.h"

#include "views/kit/AccessibleAnnouncement.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/FocusRing.h"
#include "views/kit/SymbolCatalog.h"
#include "settings/AppSettings.h"
#include "views/settings/SettingBindings.h"
#include "views/settings/SettingsLabel.h"
#include "views/settings/SettingsStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Vertical space above and below each row's content. It is used both in the size hint and in the
// painted inset, so the text and handle stay inside the hinted height.
constexpr int kRowPadding = 4;

// A row: the drag handle in the secondary colour, then the identifier.
class OrderRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The width comes from the view's option and the height from the font. With a 16 px font line,
    // a row is 16 + 2 × 4 = 24 px tall; fitHeight() sums these hints.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), QFontMetrics(option.font).height() + 2 * kRowPadding);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        // The text is cleared so the style draws only the panel and selection. The identifier is
        // drawn by hand after the handle.
        plain.text.clear();
        // The background and selection as the desktop draws them.
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &plain, painter, widget);

        // Saved and restored so the antialiasing, pen and font set here do not carry over to the
        // next row painted with the same painter.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect.adjusted(12, kRowPadding, -12, -kRowPadding);
        // A selected row draws both handle and text in the palette's highlighted-text colour, so
        // they stay readable on the selection. Otherwise the handle is secondary and the text
        // primary.
        const bool selected = option.state & QStyle::State_Selected;
        const QColor secondary = SettingsStyle::color(widget, NamedColor::Secondary);
        const QColor primary = selected ? option.palette.color(QPalette::HighlightedText)
                                        : SettingsStyle::color(widget, NamedColor::Primary);
        const QRectF handle(r.left(), r.center().y() - 6.5, 14, 14);
        SymbolCatalog::paint(*painter, QStringLiteral("line.3.horizontal"), handle, selected ? primary : secondary);
        painter->setPen(primary);
        painter->setFont(option.font);
        // The text starts after the 14 px handle and an 8 px gap. It is elided on the right when
        // the row is narrower than the identifier.
        const QRect textRect = r.adjusted(14 + 8, 0, 0, 0);
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                          option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
        // The entry the keyboard is on, while the list has the focus.
        if (option.state & QStyle::State_HasFocus) {
            FocusRing::paintRow(*painter, SettingsStyle::isDark(widget), QRectF(option.rect).adjusted(2, 2, -2, -2), 5);
        }
        painter->restore();
    }
};

// The keyboard's way of dragging: Alt with an arrow moves the entry the
// keyboard is on one place up or down, and the keyboard stays on it.
class KeyboardMoves final : public QObject {
public:
    // Parented to the list, so it is deleted with it. It watches only that list.
    KeyboardMoves(QListView* list, MenuBarOrderModel* model) : QObject(list), m_list(list), m_model(model)
    {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_list || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked out so keypad arrows count too. Any other modifier next to
        // Alt, such as Shift, lets the key through to the list untouched.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier
            || (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down))
            return false;
        const int row = m_list->currentIndex().row();
        const int count = m_model->rowCount();
        // Destinations count in old positions. Moving row 2 down gives to = 3 and destination 4,
        // because 3 would mean "before itself", which moveRows rejects. Moving up from row 2 gives
        // destination 1.
        const int to = key->key() == Qt::Key_Up ? row - 1 : row + 1;
        // At either end, or with no current entry, the key is still consumed, so Alt+arrow never
        // falls through to the list's own arrow handling.
        if (row < 0 || to < 0 || to >= count)
            return true;
        // Before the entry that stood at the new place going up; after it
        // going down. A row move, as a drop makes: the keyboard and the
        // selection go with the entry.
        m_model->moveRow({}, row, {}, key->key() == Qt::Key_Up ? to : to + 1);
        // Readers hear of no move: the keyboard stays on the same entry.
        const QModelIndex moved = m_list->currentIndex();
        // Read after the move, the current index already points at the entry's new row. The
        // announcement therefore gives its 1-based position, such as "CPU moved to position 2 of
        // 5".
        AccessibleAnnouncement::announce(m_list, moved.data().toString() + QStringLiteral(" moved to position ")
                                                     + QString::number(moved.row() + 1) + QStringLiteral(" of ")
                                                     + QString::number(count));
        return true;
    }

private:
    QListView* m_list;
    MenuBarOrderModel* m_model;
};

} // namespace

// Copies the stored order, then subscribes so later store changes reach follow(). The subscription
// is handed to keepWhileAlive with the model as its owner.
MenuBarOrderModel::MenuBarOrderModel(AppSettings& settings, QObject* parent)
    : QAbstractListModel(parent), m_settings(settings), m_order(settings.menuBarOrder.get())
{
    SettingBindings::keepWhileAlive(
        this, settings.menuBarOrder.subscribe([this](const QStringList& order) { follow(order); }));
}

// Offsets are sorted, deduplicated and stripped of out-of-range values, so binary_search works and
// no entry moves twice. Example: order A B C D E, offsets {3, 1}, destination 1. Staying is A C E
// and moving is B D. Only A stands unmoved before position 1, so insertAt is 1 and the result is A
// B D C E.
QStringList MenuBarOrderModel::moved(const QStringList& order, QList<int> offsets, int destination)
{
    // A destination equal to the count means the end. Anything outside 0 to the count returns the
    // order unchanged.
    if (destination < 0 || destination > order.size())
        return order;
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    offsets.erase(std::remove_if(offsets.begin(), offsets.end(),
                                 [&](int offset) { return offset < 0 || offset >= order.size(); }),
                  offsets.end());
    QStringList moving;
    QStringList staying;
    int insertAt = 0;
    // Each entry lands in exactly one of the two lists, and both keep their relative order.
    for (int i = 0; i < order.size(); ++i) {
        if (std::binary_search(offsets.begin(), offsets.end(), i)) {
            moving.append(order[i]);
        } else {
            staying.append(order[i]);
        }
        // Entries left standing before the destination come before the moved ones.
        if (i < destination && !std::binary_search(offsets.begin(), offsets.end(), i))
            ++insertAt;
    }
    // Moving A of A B C D to destination 3 gives staying B C D and insertAt 2. The result is B C A
    // D, just before D.
    QStringList result = staying.mid(0, insertAt);
    result.append(moving);
    result.append(staying.mid(insertAt));
    return result;
}

// The store is changed through modify(), so the new order is computed from whatever the store
// holds at that moment, not from m_order.
void MenuBarOrderModel::move(const QList<int>& offsets, int destination)
{
    m_settings.menuBarOrder.modify(
        [&](QStringList& order) { order = moved(order, offsets, destination); });
}

void MenuBarOrderModel::follow(const QStringList& order)
{
    // Equal orders are skipped, so a store write matching what the view already shows does not
    // reset it and lose its selection and current row.
    if (order == m_order)
        return;
    // A full reset rather than row moves, since a change from elsewhere may add, remove or reorder
    // any entries.
    beginResetModel();
    m_order = order;
    endResetModel();
}

int MenuBarOrderModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

QVariant MenuBarOrderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_order.size())
        return {};
    // The accessible text is the identifier too, so screen readers hear what the row shows.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_order[index.row()];
    return {};
}

Qt::ItemFlags MenuBarOrderModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the space between rows. Only it accepts drops, so entries land
    // between others.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // Entries are dragged between others, never dropped onto one.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

Qt::DropActions MenuBarOrderModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions MenuBarOrderModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

bool MenuBarOrderModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                                 const QModelIndex& destinationParent, int destinationChild)
{
    // Accepts only flat moves, with a block inside the list and a destination from 0 up to the
    // count.
    if (sourceParent.isValid() || destinationParent.isValid() || count < 1 || sourceRow < 0
        || sourceRow + count > m_order.size() || destinationChild < 0 || destinationChild > m_order.size())
        return false;
    // Dropped onto its own place: nothing moves.
    if (destinationChild >= sourceRow && destinationChild <= sourceRow + count)
        return false;
    // The rows of the moving block. For example, sourceRow 2 with count 2 gives offsets 2 and 3.
    QList<int> offsets;
    for (int i = 0; i < count; ++i)
        offsets.append(sourceRow + i);
    // Called before m_order changes, so attached views can carry persistent indexes, including the
    // current one and the selection, along with the rows.
    if (!beginMoveRows(QModelIndex(), sourceRow, sourceRow + count - 1, QModelIndex(), destinationChild))
        return false;
    // m_order changes before the store write below. When that write comes back through follow()
    // with the same order, the orders already match and no reset happens.
    m_order = moved(m_order, offsets, destinationChild);
    endMoveRows();
    // The store follows; the model already shows the new order.
    move(offsets, destinationChild);
    return true;
}

MenuBarOrderList::MenuBarOrderList(AppSettings& settings, QWidget* parent)
    : QWidget(parent), m_model(new MenuBarOrderModel(settings, this)), m_list(new QListView(this))
{
    setObjectName(QStringLiteral("settings.menuBarOrder"));
    m_list->setObjectName(QStringLiteral("settings.menuBarOrder.list"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new OrderRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setDragEnabled(true);
    m_list->setAcceptDrops(true);
    m_list->setDropIndicatorShown(true);
    // InternalMove with overwrite mode off means a drag only reorders this list and drops fall
    // between rows. This matches the flags the model returns.
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setDragDropOverwriteMode(false);
    m_list->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setFont(SettingsStyle::font(SettingsStyle::kBody));
    AccessibleElements::setName(m_list, QStringLiteral("Menu bar order"));
    // Parented to the list by its own constructor, so no pointer to it is kept here.
    new KeyboardMoves(m_list, m_model);

    auto* note = new SettingsLabel(QStringLiteral("No metrics selected. Enable at least one above."), 12, QFont::Normal,
                                   NamedColor::Secondary);
    note->setObjectName(QStringLiteral("settings.menuBarOrder.empty"));
    note->setAlignment(Qt::AlignCenter);
    note->setContentsMargins(0, 16, 0, 16);
    m_empty = note;
    note->setParent(this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->addWidget(m_list);
    layout->addWidget(m_empty);

    // Shows either the list or the note, never both. It tracks the stored order rather than the
    // model's copy.
    SettingBindings::follow<QStringList>(this, settings.menuBarOrder, [this](const QStringList& order) {
        m_list->setVisible(!order.isEmpty());
        m_empty->setVisible(order.isEmpty());
    });
    // The list holds every entry whole, in its own height wherever they fit
    // there: a scroll bar would take the width and hide part of an entry.
    fitHeight();
    // Moves keep the row count, so only resets, insertions and removals need a refit.
    connect(m_model, &QAbstractItemModel::modelReset, this, &MenuBarOrderList::fitHeight);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &MenuBarOrderList::fitHeight);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &MenuBarOrderList::fitHeight);
    // Watches the list for font changes. This filter sits next to the KeyboardMoves one and always
    // passes events on.
    m_list->installEventFilter(this);
}

bool MenuBarOrderList::eventFilter(QObject* watched, QEvent* event)
{
    // Rows as tall as the list's font.
    if (watched == m_list && event->type() == QEvent::FontChange)
        fitHeight();
    return QWidget::eventFilter(watched, event);
}

void MenuBarOrderList::fitHeight()
{
    int rows = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        rows += m_list->sizeHintForRow(row);
    // The list is never shorter than kListHeight. Six 24 px rows make 144, so it stays at 180;
    // nine make 216, so it grows to 216. frameWidth() is 0 here because the frame is turned off.
    const int height = std::max(kListHeight, rows + 2 * m_list->frameWidth());
    // Skips setFixedHeight when both bounds already equal the computed height.
    if (m_list->minimumHeight() != height || m_list->maximumHeight() != height)
        m_list->setFixedHeight(height);
}
