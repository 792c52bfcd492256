#include "views/processes/ExtendedProcessView.h"

#include "common/ProcessNameText.h"

#include "monitoring/SystemMonitor.h"
#include "views/insight/InsightWidgets.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/ButtonKeys.h"
#include "views/kit/FocusRing.h"
#include "views/kit/MenuOpening.h"
#include "views/kit/PrimaryButtonRows.h"
#include "views/kit/ProcessIconView.h"
#include "views/kit/ReadsCurrentItem.h"
#include "views/kit/RowFollowingTableView.h"
#include "views/kit/SegmentedStyle.h"
#include "views/kit/StandardAccessibility.h"
#include "views/kit/ViewTheme.h"
#include "views/processes/ExtendedInsightView.h"
#include "views/processes/ProcessDialogs.h"
#include "views/processes/ProcessTableModel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QResizeEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QFontMetricsF>
#include <QScreen>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyleOptionMenuItem>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

constexpr int kRowHeight = 34;
constexpr int kIconSize = 16;

// Paints the cells as the columns ask: colours, monospaced figures, the
// name with its icon, and the RAM cell's two lines.
class ProcessCellDelegate : public QStyledItemDelegate {
public:
    ProcessCellDelegate(const ProcessTableModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem background(option);
        initStyleOption(&background, index);
        background.text.clear();
        const QWidget* widget = option.widget;
        widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        const ProcessSortKey key = m_model->columns()[index.column()].key;
        const bool selected = option.state & QStyle::State_Selected;
        const auto colorOf = [&](NamedColor named) {
            return selected ? option.palette.color(QPalette::HighlightedText) : ViewTheme::color(widget, named);
        };
        const QRect rect = option.rect.adjusted(6, 0, -6, 0);
        const QString text = index.data(Qt::DisplayRole).toString();
        const auto color = static_cast<NamedColor>(index.data(ProcessTableModel::ColorRole).toInt());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        switch (key) {
        case ProcessSortKey::name: {
            const QRectF icon(rect.left(), rect.center().y() - kIconSize / 2.0 + 1, kIconSize, kIconSize);
            ProcessIconView::paintIcon(*painter, icon, iconOf(index.data(ProcessTableModel::PidRole).toLongLong(), widget),
                                       ViewTheme::isDark(widget));
            painter->setFont(ViewTheme::font(13, QFont::Medium));
            painter->setPen(colorOf(NamedColor::Primary));
            const QRect textRect = rect.adjusted(kIconSize + 6, 0, 0, 0);
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                              painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
            break;
        }
        case ProcessSortKey::kind:
            painter->setFont(ViewTheme::font(13));
            painter->setPen(colorOf(color));
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
            break;
        case ProcessSortKey::ramUsage: {
            const QFont body = ViewTheme::font(13, QFont::Normal, ViewTheme::FontDesign::monospaced);
            const QFont caption = ViewTheme::font(11, QFont::Normal, ViewTheme::FontDesign::monospaced);
            const QFontMetrics bodyMetrics(body);
            const QFontMetrics captionMetrics(caption);
            const int total = bodyMetrics.height() + 1 + captionMetrics.height();
            const int top = rect.center().y() - total / 2 + 1;
            painter->setFont(body);
            painter->setPen(colorOf(color));
            painter->drawText(QRect(rect.left(), top, rect.width(), bodyMetrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                              text);
            painter->setFont(caption);
            painter->setPen(colorOf(NamedColor::Secondary));
            painter->drawText(QRect(rect.left(), top + bodyMetrics.height() + 1, rect.width(), captionMetrics.height()),
                              Qt::AlignRight | Qt::AlignVCenter, index.data(ProcessTableModel::DetailRole).toString());
            break;
        }
        default:
            painter->setFont(ViewTheme::font(13, QFont::Normal, ViewTheme::FontDesign::monospaced));
            painter->setPen(colorOf(color));
            painter->drawText(rect, Qt::AlignRight | Qt::AlignVCenter, text);
            break;
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight);
    }

private:
    // The row's application icon: the gear until its lookup ends. Each pid
    // is looked up once; the answer repaints the table.
    QIcon iconOf(qint64 pid, const QWidget* widget) const
    {
        if (const auto known = m_icons.constFind(pid); known != m_icons.cend())
            return *known;
        if (m_icons.size() >= kMaxIcons)
            m_icons.clear(); // pids come and go; keep the table bounded
        m_icons.insert(pid, QIcon());
        QPointer<QWidget> viewport;
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget))
            viewport = view->viewport();
        ProcessIcons::shared().request(pid, const_cast<ProcessCellDelegate*>(this), [this, pid, viewport](const QIcon& icon) {
            m_icons.insert(pid, icon);
            if (viewport && !icon.isNull())
                viewport->update();
        });
        return {};
    }

    static constexpr qsizetype kMaxIcons = 4096;
    const ProcessTableModel* m_model;
    mutable QHash<qint64, QIcon> m_icons;
};

// A table whose rows take the primary button alone: the right one opens
// the row menu without selecting the row (selecting a process row opens its
// page), and the others do nothing here. In a table whose rows open
// pages, the keyboard moves the current row without selecting it: the
// arrows, Home, End, the page keys and typing a name only move and read
// it, and Return, Enter or Space open it. A click opens at once. Home and
// End go to the first and the last row in both tables.
class ProcessTableView : public ReadsCurrentItem<RowFollowingTableView> {
public:
    ProcessTableView(bool keyboardOpens, QWidget* parent)
        : ReadsCurrentItem<RowFollowingTableView>(parent), m_keyboardOpens(keyboardOpens)
    {
    }

    // The column that takes the width the others leave: the name.
    void setNameColumn(int column)
    {
        m_nameColumn = column;
        fitNameColumn();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QTableView::resizeEvent(event);
        fitNameColumn();
    }

    // The name takes what the other columns leave, and keeps room for a
    // name where that is too little (a small screen, the Center's pane):
    // the table then scrolls sideways to the columns past its edge.
    void fitNameColumn()
    {
        QHeaderView* header = horizontalHeader();
        if (m_nameColumn < 0 || m_nameColumn >= header->count())
            return;
        int others = 0;
        for (int i = 0; i < header->count(); ++i)
            if (i != m_nameColumn && !header->isSectionHidden(i))
                others += header->sectionSize(i);
        const bool room = viewport()->width() - others >= kNameLeastWidth;
        const QHeaderView::ResizeMode mode = room ? QHeaderView::Stretch : QHeaderView::Fixed;
        if (header->sectionResizeMode(m_nameColumn) != mode)
            header->setSectionResizeMode(m_nameColumn, mode);
        if (!room && header->sectionSize(m_nameColumn) != kNameLeastWidth)
            header->resizeSection(m_nameColumn, kNameLeastWidth);
    }

    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override
    {
        if (m_keyboardOpens && event && event->type() == QEvent::KeyPress)
            return QItemSelectionModel::NoUpdate;
        return QTableView::selectionCommand(index, event);
    }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        // The keyboard walks rows: Home and End go to the first and the
        // last one, not to the ends of the row, and stay in the column.
        using Table = ReadsCurrentItem<RowFollowingTableView>;
        if (action != MoveHome && action != MoveEnd)
            return Table::moveCursor(action, modifiers);
        const QModelIndex row = Table::moveCursor(action, modifiers | Qt::ControlModifier);
        const QModelIndex current = currentIndex();
        return row.isValid() && current.isValid() ? row.siblingAtColumn(current.column()) : row;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (m_keyboardOpens && ButtonKeys::presses(*event, true)) {
            event->accept();
            // Held down, the key opens once.
            if (!event->isAutoRepeat() && currentIndex().isValid())
                selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return;
        }
        QTableView::keyPressEvent(event);
    }

    void keyboardSearch(const QString& search) override
    {
        // Processes are found by name, whichever cell the keyboard is on
        // (Qt's own search looks in the current column, the PID one when
        // the table opens). Letters typed in quick succession extend the
        // search; a new search, or one letter typed again, goes on from the
        // row after the current one, round to the top.
        const auto* rows = static_cast<const ProcessTableModel*>(model());
        const int count = rows->rowCount();
        if (count == 0 || search.isEmpty())
            return;
        const bool extends = m_typed.isValid() && m_typed.elapsed() <= QApplication::keyboardInputInterval();
        m_typed.start();
        m_typeAhead = extends ? m_typeAhead + search : search;
        const bool sameLetter = m_typeAhead.size() > 1 && m_typeAhead.count(m_typeAhead.back()) == m_typeAhead.size();
        const QString wanted = sameLetter ? QString(m_typeAhead.front()) : m_typeAhead;
        const int nameColumn = rows->columnOf(ProcessSortKey::name);
        const QModelIndex current = currentIndex();
        int from = current.isValid() ? current.row() : 0;
        if (current.isValid() && (!extends || sameLetter))
            from = (from + 1) % count;
        for (int i = 0; i < count; ++i) {
            const QModelIndex index = rows->index((from + i) % count, nameColumn);
            // The name as read, without the marks that set it off on screen.
            if (!accessibleText(index.data(Qt::DisplayRole).toString()).startsWith(wanted, Qt::CaseInsensitive))
                continue;
            if (m_keyboardOpens) {
                // Only moves to it: selecting the row would open its page.
                selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            } else {
                setCurrentIndex(index);
            }
            return;
        }
    }

    // Where the keyboard has no row, it goes to the first one's name: a
    // reader that reads the keyboard's cell alone names the process.
    QModelIndex firstItem() override
    {
        return model()->index(0, std::max(m_nameColumn, 0), rootIndex());
    }

    void focusInEvent(QFocusEvent* event) override
    {
        ReadsCurrentItem<RowFollowingTableView>::focusInEvent(event);
        // Arriving from the keyboard, the row it is on shows, wherever the
        // samples have moved it since.
        if ((event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            && currentIndex().isValid())
            scrollTo(currentIndex());
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        // Readers hear of the row only while the table has the keyboard,
        // not once it has gone to the way back of the page this row opened.
        ReadsCurrentItem<RowFollowingTableView>::currentChanged(current, previous);
        // The ring around the row moves with it.
        if (previous.isValid())
            viewport()->update(rowRect(previous.row()));
        if (current.isValid())
            viewport()->update(rowRect(current.row()));
    }

    void paintEvent(QPaintEvent* event) override
    {
        QTableView::paintEvent(event);
        // The row the keyboard is on, while the table has the keyboard: a
        // current row that is not selected shows no other mark.
        if (!hasFocus() || !currentIndex().isValid())
            return;
        QPainter painter(viewport());
        FocusRing::paintRow(painter, ViewTheme::isDark(this),
                            QRectF(rowRect(currentIndex().row())).adjusted(2, 2, -2, -2), 5);
    }

private:
    QRect rowRect(int row) const
    {
        const QModelIndex first = model()->index(row, 0);
        const QModelIndex last = model()->index(row, model()->columnCount() - 1);
        return visualRect(first).united(visualRect(last));
    }

    static constexpr int kNameLeastWidth = 180;
    bool m_keyboardOpens;
    int m_nameColumn = -1;
    QString m_typeAhead;
    QElapsedTimer m_typed;
};

// The keyboard's right click on a table: Shift+F10 or the Menu key opens
// the menu of the row the keyboard is on.
class RowMenuKeys final : public QObject {
public:
    RowMenuKeys(QTableView* table, std::function<void()> open) : QObject(table), m_open(std::move(open))
    {
        table->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if ((key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)
                || (key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)) {
                if (!key->isAutoRepeat())
                    m_open();
                return true;
            }
        } else if (event->type() == QEvent::ContextMenu
                   && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
            // Some platforms turn the Menu key into this as well: one menu.
            if (!QApplication::activePopupWidget())
                m_open();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_open;
};

// The row menu. An item's text is what readers get: the process named
// alone. On screen the item sets the name off from the words around it, and
// cuts a name longer than a menu's line in its middle; its tool tip then
// shows the name whole.
class RowMenu final : public QMenu {
public:
    using QMenu::QMenu;

    // Gives the item the label `shown`, which sets `name` off.
    void label(QAction* item, const QString& shown, const QString& name)
    {
        item->setText(literalMnemonicText(accessibleText(shown)));
        const QScreen* at = screen();
        const int room = std::min(kLongestName, at ? at->availableGeometry().width() / 2 : kLongestName);
        const QString whole = ProcessNameText::isolated(name);
        const QString cut = ProcessNameText::elided(name, QFontMetricsF(font()), room);
        QString drawn = shown;
        drawn.replace(whole, cut);
        item->setProperty(kShown, literalMnemonicText(drawn));
        if (cut != whole) {
            item->setToolTip(ViewTheme::plainToolTip(ProcessNameText::oneLine(name)));
            setToolTipsVisible(true);
        }
    }

    // As wide as the items it draws: their texts, which readers get, hold
    // long names whole.
    QSize sizeHint() const override
    {
        QSize size = QMenu::sizeHint();
        const QFontMetrics metrics(font());
        int widest = 0;
        for (QAction* action : actions()) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            QStyleOptionMenuItem option;
            initStyleOption(&option, action);
            const QSize text = metrics.size(Qt::TextShowMnemonic, option.text);
            widest = std::max(widest, style()->sizeFromContents(QStyle::CT_MenuItem, &option, text, this).width());
        }
        QStyleOption frame;
        frame.initFrom(this);
        const QMargins margins = contentsMargins();
        const int around = style()->sizeFromContents(QStyle::CT_Menu, &frame, QSize(0, 0), this).width()
            + 2 * (style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this)
                   + style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, this))
            + margins.left() + margins.right();
        size.setWidth(std::min(size.width(), widest + around));
        return size;
    }

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override
    {
        QMenu::initStyleOption(option, action);
        if (const QVariant shown = action->property(kShown); shown.isValid())
            option->text = shown.toString();
    }

private:
    static constexpr const char* kShown = "corvantaShownText";
    // The widest a name is drawn in an item, in pixels.
    static constexpr int kLongestName = 420;
};

ProcessSortKey keyOf(const ProcessTableModel* model, int section)
{
    return model->columns()[section].key;
}

// The insight page with its way back: a pane named after its process, so
// that a reader arriving in it says which page it is on.
class DetailPage final : public QWidget, public AccessibleElement {
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::Pane; }
    QString accessibleText() const override { return m_name; }
    bool accessibleCombinesChildren() const override { return false; }

    void setName(const QString& name)
    {
        m_name = name;
        AccessibleElements::textChanged(this);
    }

private:
    QString m_name;
};

} // namespace

ExtendedProcessView::ExtendedProcessView(SystemMonitor& monitor, QWidget* parent)
    : ExtendedProcessView(monitor, ProcessDialogs::standard(), parent)
{
}

ExtendedProcessView::ExtendedProcessView(SystemMonitor& monitor, ProcessDialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_model(new ExtendedProcessViewModel(monitor, this)), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("processes"));
    setMinimumSize(800, 600);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Toolbar: title and search field.
    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("processes.toolbar"));
    auto* toolbarLayout = new QHBoxLayout(toolbar);
    toolbarLayout->setContentsMargins(16, 10, 16, 10);
    auto* title = InsightWidgets::label(QStringLiteral("All Processes"), ViewTheme::font(15, QFont::Bold),
                                        NamedColor::Primary, toolbar);
    title->setObjectName(QStringLiteral("processes.title"));
    toolbarLayout->addWidget(title);
    toolbarLayout->addStretch();
    m_search = new QLineEdit(toolbar);
    m_search->setObjectName(QStringLiteral("processes.search"));
    m_search->setPlaceholderText(QStringLiteral("Search Processes"));
    AccessibleElements::setName(m_search, m_search->placeholderText());
    m_search->setClearButtonEnabled(true);
    // The field's clear button, read by what it does.
    for (QToolButton* clear : m_search->findChildren<QToolButton*>())
        AccessibleElements::setName(clear, QStringLiteral("Clear search"));
    // Its own width where the toolbar has room; narrower beside the title
    // in a narrow pane (the Center on a small screen), never cut at its edge.
    m_search->setMaximumWidth(240);
    m_search->setMinimumWidth(120);
    m_search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    toolbarLayout->addWidget(m_search, 1);
    outer->addWidget(toolbar);
    outer->addWidget(new InsightDivider(this));

    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages, 1);

    // The root: picker and the table of the mode.
    auto* root = new QWidget;
    auto* rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->setSpacing(0);
    auto* picker = new QWidget(root);
    picker->setObjectName(QStringLiteral("processes.viewPicker"));
    AccessibleElements::setName(picker, QStringLiteral("View"));
    picker->setFixedWidth(200);
    auto* pickerLayout = new QHBoxLayout(picker);
    pickerLayout->setContentsMargins(0, 6, 0, 6);
    pickerLayout->setSpacing(0);
    m_picker = new QButtonGroup(this);
    for (ProcessViewMode mode : ProcessViewModes::allCases) {
        auto* segment = new QPushButton(ProcessViewModes::rawValue(mode), picker);
        segment->setObjectName(QStringLiteral("processes.mode.") + ProcessViewModes::rawValue(mode));
        segment->setCheckable(true);
        segment->setChecked(mode == m_model->viewMode());
        m_picker->addButton(segment, static_cast<int>(mode));
        pickerLayout->addWidget(segment);
    }
    SegmentedStyle::apply(picker, m_picker->buttons());
    rootLayout->addWidget(picker, 0, Qt::AlignHCenter);

    m_tables = new QStackedWidget(root);
    m_individualModel = new ProcessTableModel(ProcessViewMode::individual, this);
    m_combinedModel = new ProcessTableModel(ProcessViewMode::combined, this);
    m_individual = new ProcessTableView(true, m_tables);
    m_individual->setObjectName(QStringLiteral("processes.individualTable"));
    m_combined = new ProcessTableView(false, m_tables);
    m_combined->setObjectName(QStringLiteral("processes.combinedTable"));
    setUpTable(m_individual, m_individualModel, true);
    setUpTable(m_combined, m_combinedModel, false);
    m_tables->addWidget(m_individual);
    m_tables->addWidget(m_combined);
    rootLayout->addWidget(m_tables, 1);
    m_pages->addWidget(root);

    // The insight page with its way back.
    m_detail = new DetailPage;
    m_detail->setObjectName(QStringLiteral("processes.detail"));
    auto* detailLayout = new QVBoxLayout(m_detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    auto* bar = new QWidget(m_detail);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 6, 12, 6);
    auto* back = new QPushButton(QStringLiteral("\u2039 All Processes"), bar);
    back->setObjectName(QStringLiteral("processes.back"));
    // The arrow only shows the way: readers hear where the button goes.
    AccessibleElements::setName(back, QStringLiteral("All Processes"));
    m_back = back;
    back->setFlat(true);
    back->setCursor(Qt::PointingHandCursor);
    InsightWidgets::setButtonColor(back, NamedColor::Accent);
    // A flat button shows no focus of its own: the kit's ring shows it.
    new FocusRing(bar);
    barLayout->addWidget(back);
    barLayout->addStretch();
    detailLayout->addWidget(bar);
    detailLayout->addWidget(new InsightDivider(m_detail));
    m_pages->addWidget(m_detail);

    connect(back, &QPushButton::clicked, this, &ExtendedProcessView::goBack);
    // The usual Back keys (Alt+Left, and the Back key of mice and
    // keyboards) leave the page as its way back does, wherever the keyboard
    // is in the view.
    for (const QKeySequence& keys : { QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back) }) {
        auto* shortcut = new QShortcut(keys, this, this, &ExtendedProcessView::goBack, Qt::WidgetWithChildrenShortcut);
        shortcut->setEnabled(false);
        m_backKeys.append(shortcut);
    }
    connect(m_search, &QLineEdit::textChanged, m_model, &ExtendedProcessViewModel::setSearchText);
    connect(m_picker, &QButtonGroup::idClicked, this,
            [this](int id) { m_model->setViewMode(static_cast<ProcessViewMode>(id)); });
    connect(m_model, &ExtendedProcessViewModel::rowsChanged, this, [this] {
        if (isVisible())
            refreshRows();
    });
    connect(m_model, &ExtendedProcessViewModel::viewModeChanged, this, &ExtendedProcessView::syncViewMode);
    connect(m_model, &ExtendedProcessViewModel::sortOrderChanged, this, &ExtendedProcessView::syncSortIndicators);
    connect(m_model, &ExtendedProcessViewModel::selectionChanged, this, [this] {
        syncSelection();
        syncPage();
    });
    // A page another window asked for holds the keyboard as one opened from
    // the table does: on its way back, where a reader announces the page
    // (the keyboard was on what asked for it, in the other window or the
    // section this view replaced).
    connect(m_model, &ExtendedProcessViewModel::handedOver, this, [this] {
        if (m_page && m_pages->currentWidget() == m_detail)
            m_back->setFocus(Qt::OtherFocusReason);
    });
    connect(m_model, &ExtendedProcessViewModel::pendingActionChanged, this, &ExtendedProcessView::presentConfirmation);
    connect(m_model, &ExtendedProcessViewModel::noticeChanged, this, &ExtendedProcessView::presentNotice);

    syncViewMode();
    syncSortIndicators();
    refreshRows();
}

void ExtendedProcessView::setUpTable(QTableView* table, ProcessTableModel* model, bool individual)
{
    table->setModel(model);
    table->setItemDelegate(new ProcessCellDelegate(model, table));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table: moving from cell to cell would select the next
    // row, and selecting a row opens its page.
    table->setTabKeyNavigation(false);
    PrimaryButtonRows::apply(table);
    AccessibleElements::setName(table, individual ? QStringLiteral("Processes") : QStringLiteral("Process groups"));
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->setFrameShape(QFrame::NoFrame);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(40);
    for (int i = 0; i < model->columns().size(); ++i) {
        const int width = model->columns()[i].width;
        if (width == 0) {
            header->setSectionResizeMode(i, QHeaderView::Stretch);
            if (auto* processes = dynamic_cast<ProcessTableView*>(table))
                processes->setNameColumn(i);
        } else {
            header->setSectionResizeMode(i, QHeaderView::Fixed);
            header->resizeSection(i, width + 12);
        }
    }
    connect(header, &QHeaderView::sectionClicked, this, [this, model, individual](int section) {
        if (individual)
            m_model->clickColumn(keyOf(model, section));
        else
            m_model->clickGroupColumn(keyOf(model, section));
    });
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, table, individual] {
        if (m_syncing)
            return;
        const QModelIndexList rows = table->selectionModel()->selectedRows();
        if (individual) {
            // Selecting a row opens its page.
            if (!rows.isEmpty())
                m_model->selectProcess(rows.first().data(ProcessTableModel::IdRole).toLongLong());
        } else {
            m_model->selectGroup(rows.isEmpty() ? std::nullopt
                                                : std::optional<QString>(rows.first().data(ProcessTableModel::IdRole).toString()));
        }
    });
    if (individual) {
        table->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(table, &QWidget::customContextMenuRequested, this, [this, table](const QPoint& position) {
            const QModelIndex index = table->indexAt(position);
            if (index.isValid())
                openRowMenu(index.row(), table->viewport()->mapToGlobal(position));
        });
        new RowMenuKeys(table, [this, table] {
            const QModelIndex current = table->currentIndex();
            if (!current.isValid())
                return;
            // Under the row, where it starts.
            table->scrollTo(current);
            const QRect row = table->visualRect(current.siblingAtColumn(0));
            openRowMenu(current.row(), table->viewport()->mapToGlobal(row.bottomLeft()));
        });
    }
}

void ExtendedProcessView::openRowMenu(int row, const QPoint& globalPosition)
{
    if (QMenu* menu = rowMenu(row)) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(globalPosition);
    }
}

QMenu* ExtendedProcessView::rowMenu(int row)
{
    if (row < 0 || row >= m_individualModel->rowCount())
        return nullptr;
    const qint64 pid = m_individualModel->processes()[row].id;
    const auto entries = m_model->rowMenu(pid);
    if (!entries)
        return nullptr;
    auto* menu = new RowMenu(this);
    menu->setObjectName(QStringLiteral("processes.rowMenu"));
    if (!entries->refusal) {
        // The labels show the name on one line: a tab in it would start the
        // item's shortcut column.
        menu->label(menu->addAction(QString(), this, [this, pid] { m_model->chooseQuit(pid, false); }),
                   entries->quitLabel(), entries->name);
        menu->label(menu->addAction(QString(), this, [this, pid] { m_model->chooseQuit(pid, true); }),
                   entries->forceQuitLabel(), entries->name);
    } else {
        menu->addAction(literalMnemonicText(entries->refusalLabel()))->setEnabled(false);
        menu->addAction(ExtendedProcessViewModel::RowMenu::explanationLabel(), this,
                        [this, pid] { m_model->explainRefusal(pid); });
    }
    MenuOpening::startOnCurrentItem(menu);
    return menu;
}

void ExtendedProcessView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshRows();
    m_model->handOverSelection();
}

void ExtendedProcessView::refreshRows()
{
    // Only the table on show is computed.
    m_syncing = true;
    if (m_model->viewMode() == ProcessViewMode::individual) {
        const int scroll = m_individual->verticalScrollBar()->value();
        if (m_individualModel->setProcesses(m_model->filteredProcesses())) {
            m_individual->doItemsLayout(); // the scroll range of the new rows
            m_individual->verticalScrollBar()->setValue(scroll);
            m_syncing = false;
            syncSelection();
        }
    } else {
        const int scroll = m_combined->verticalScrollBar()->value();
        const bool moved = m_combinedModel->setGroups(m_model->groupedProcesses());
        // A selected group whose count changed is selected as it is named now.
        const QModelIndexList selected = m_combined->selectionModel()->selectedRows();
        if (!selected.isEmpty() && m_model->selectedGroupName()) {
            const QString id = selected.first().data(ProcessTableModel::IdRole).toString();
            if (id != *m_model->selectedGroupName())
                m_model->selectGroup(id);
        }
        if (moved) {
            m_combined->doItemsLayout(); // the scroll range of the new rows
            m_combined->verticalScrollBar()->setValue(scroll);
            m_syncing = false;
            syncSelection();
        }
    }
    m_syncing = false;
    if (m_page)
        m_page->refresh();
}

void ExtendedProcessView::syncSortIndicators()
{
    const auto apply = [](QTableView* table, ProcessTableModel* model, const ProcessSortOrder& order) {
        if (order.isEmpty())
            return;
        const int column = model->columnOf(order.first().key);
        table->horizontalHeader()->setSortIndicator(column,
                                                    order.first().ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    };
    apply(m_individual, m_individualModel, m_model->sortOrder());
    apply(m_combined, m_combinedModel, m_model->groupSortOrder());
}

void ExtendedProcessView::syncViewMode()
{
    const bool individual = m_model->viewMode() == ProcessViewMode::individual;
    m_picker->button(static_cast<int>(m_model->viewMode()))->setChecked(true);
    m_tables->setCurrentWidget(individual ? m_individual : m_combined);
    refreshRows();
    syncSelection();
}

void ExtendedProcessView::syncSelection()
{
    m_syncing = true;
    const auto select = [](QTableView* table, ProcessTableModel* model, const QVariant& id) {
        const int row = id.isValid() ? model->rowOf(id) : -1;
        if (row < 0) {
            table->selectionModel()->clearSelection();
            return;
        }
        table->selectionModel()->select(model->index(row, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    const auto pid = m_model->selectedProcessID();
    select(m_individual, m_individualModel, pid ? QVariant::fromValue<qint64>(*pid) : QVariant());
    const auto group = m_model->selectedGroupName();
    select(m_combined, m_combinedModel, group ? QVariant(*group) : QVariant());
    m_syncing = false;
}

void ExtendedProcessView::syncPage()
{
    const auto pid = m_model->selectedProcessID();
    for (QShortcut* keys : std::as_const(m_backKeys))
        keys->setEnabled(pid.has_value());
    // A mouse's back button is delivered to the widget under the pointer,
    // which may take it: it is looked for only while a page is open.
    if (pid)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    if (!pid) {
        if (m_page) {
            m_page->hide();
            m_page->deleteLater();
            m_page = nullptr;
        }
        m_pages->setCurrentIndex(0);
        return;
    }
    if (m_page && m_page->model().processID() == *pid)
        return;
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    const auto process = m_model->selectedProcess();
    // A process that has gone has an empty page.
    const SelectedInsight insight = process ? ExtendedProcessViewModel::insightFor(*process)
                                            : SelectedInsight(InsightMetricType::processRAM(QString()), std::nullopt,
                                                              InsightContextMode::live, std::nullopt);
    m_page = new ExtendedInsightView(m_model->monitor(), *pid, insight, m_pageDependencies, m_detail);
    m_detail->layout()->addWidget(m_page);
    static_cast<DetailPage*>(m_detail)->setName(ExtendedProcessViewModel::detailPageName(process));
    // The keyboard was on the table the page covers: it goes to the way
    // back, and a reader announces the page it arrived on.
    QWidget* keyboard = QApplication::focusWidget();
    const bool keyboardOnTables = keyboard && m_pages->widget(0)->isAncestorOf(keyboard);
    m_pages->setCurrentIndex(1);
    if (keyboardOnTables)
        m_back->setFocus(Qt::OtherFocusReason);
}

bool ExtendedProcessView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::BackButton
        && watched->isWidgetType() && m_model->selectedProcessID()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == this || isAncestorOf(widget)) {
            goBack();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ExtendedProcessView::goBack()
{
    const auto opened = m_model->selectedProcessID();
    if (!opened)
        return;
    QWidget* keyboard = QApplication::focusWidget();
    const bool keyboardOnPage = keyboard && m_detail->isAncestorOf(keyboard);
    m_model->selectProcess(std::nullopt);
    if (m_model->viewMode() != ProcessViewMode::individual)
        return;
    // Back on the opened process's row, wherever the rows have moved
    // meanwhile (a new search, a new sort), when it is still listed.
    const int row = m_individualModel->rowOf(QVariant::fromValue<qint64>(*opened));
    if (row >= 0) {
        const QModelIndex at = m_individualModel->index(row, m_individualModel->columnOf(ProcessSortKey::name));
        m_individual->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        m_individual->scrollTo(at);
    }
    if (keyboardOnPage)
        m_individual->setFocus(Qt::OtherFocusReason);
}

void ExtendedProcessView::presentConfirmation()
{
    if (!m_model->pendingAction() || m_confirmationShown)
        return;
    const auto confirmation = m_model->confirmation();
    m_confirmationShown = true;
    QPointer<ExtendedProcessView> self(this);
    m_dialogs.confirm(this, { confirmation.title, confirmation.message, confirmation.destructiveButton },
                      [self](bool confirmed) {
                          if (!self)
                              return;
                          self->m_confirmationShown = false;
                          if (confirmed)
                              self->m_model->confirmPendingAction();
                          else
                              self->m_model->cancelPendingAction();
                      });
}

void ExtendedProcessView::presentNotice()
{
    if (!m_model->notice() || m_noticeShown)
        return;
    m_noticeShown = true;
    QPointer<ExtendedProcessView> self(this);
    m_dialogs.notify(this, m_model->notice()->title, m_model->notice()->message, [self] {
        if (!self)
            return;
        self->m_noticeShown = false;
        self->m_model->dismissNotice();
    });
}
