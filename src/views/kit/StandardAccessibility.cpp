#include "views/kit/StandardAccessibility.h"

#include "views/kit/AccessibleElement.h"
#include "views/kit/AccessibleNotices.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/ContentButton.h"
#include "views/kit/PopUpPicker.h"
#include "views/kit/RowFollowingTableAccessible.h"
#include "views/kit/ShownChildrenAccessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStackedWidget>
#include <QTableView>
#include <QValidator>

#include <memory>
#include <optional>
#include <vector>

namespace {

// A pop-up picker: a combo box whose name is its label and whose value is
// its choice. Its one child is the list it opens, as for Qt's own combo box.
// Its text is the choice as well: readers on Linux take a closed combo
// box's choice from its text, so that it is spoken on arrival with the
// name, not only when it changes.
class PickerAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PickerAccessible(QComboBox* picker) : QAccessibleWidget(picker, QAccessible::ComboBox)
    {
        // Over AT-SPI the value text stays behind: readers take the choice
        // from the selected entry of the list, which the list marks only
        // once it has been opened. From now on it marks it while closed too.
        markChoice(picker);
        QObject::connect(picker, &QComboBox::currentIndexChanged, picker, [picker] { markChoice(picker); });
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            const QString own = picker()->accessibleName();
            // Without a name of its own, a label whose buddy it is names it.
            return accessibleText(own.isEmpty() ? QAccessibleWidget::text(t) : own);
        }
        case QAccessible::Value: return choice();
        default: return QAccessibleWidget::text(t);
        }
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(picker()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == picker()->view() ? 0 : -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = picker()->view()->isVisible();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList { showMenuAction(), pressAction() } + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction()) {
            if (picker()->view()->isVisible())
                picker()->hidePopup();
            else
                picker()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The choice as read-only text.
    QString text(int startOffset, int endOffset) const override
    {
        return choice().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(choice().size()); }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QComboBox* picker() const { return static_cast<QComboBox*>(widget()); }
    QString choice() const { return accessibleText(picker()->currentText()); }

    static void markChoice(QComboBox* picker)
    {
        QItemSelectionModel* selection = picker->view()->selectionModel();
        if (!selection)
            return;
        const QModelIndex chosen =
            picker->model()->index(picker->currentIndex(), picker->modelColumn(), picker->rootModelIndex());
        // Selected, not made current: Qt's list would tell readers that the
        // focus moved to the entry of a list that is not even open.
        if (chosen.isValid())
            selection->select(chosen, QItemSelectionModel::ClearAndSelect);
        else
            selection->clear();
    }
};

// A text field, as Qt's own interface for it, but with its text as one run
// of the same attributes: Qt's answers an empty run at each offset, and a
// reader that reads the text run by run then drops its last character.
// A field that hides what is typed in it gives none of its text away.
class LineEditAccessible final : public ShownChildrenAccessible,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* field) : ShownChildrenAccessible(field, QAccessible::EditableText) { }

    QString text(QAccessible::Text t) const override
    {
        QString text;
        if (t == QAccessible::Value)
            text = shown() ? field()->text() : QString();
        else
            text = QAccessibleWidget::text(t);
        // Without a label, the hint it shows while empty names it; with
        // one, the hint describes it.
        const QString hint = field()->placeholderText();
        if (text.isEmpty() && t == QAccessible::Name)
            text = hint;
        if (text.isEmpty() && t == QAccessible::Description && this->text(QAccessible::Name) != accessibleText(hint))
            text = hint;
        return t == QAccessible::Value ? text : accessibleText(text);
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        if (field()->isReadOnly() || !accepts(text))
            return;
        field()->setText(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = field()->isReadOnly();
        state.passwordEdit = !shown();
        state.selectableText = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTextInterface
    QString text(int startOffset, int endOffset) const override
    {
        if (!shown() || startOffset > endOffset)
            return {};
        return field()->text().mid(startOffset, endOffset - startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override
    {
        if (!shown()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        return QAccessibleTextInterface::textBeforeOffset(atCursor(offset), type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override
    {
        if (!shown()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        return QAccessibleTextInterface::textAfterOffset(atCursor(offset), type, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override
    {
        if (!shown()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        return QAccessibleTextInterface::textAtOffset(atCursor(offset), type, startOffset, endOffset);
    }
    int characterCount() const override { return static_cast<int>(field()->text().size()); }
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !field()->hasSelectedText())
            return;
        *startOffset = field()->selectionStart();
        *endOffset = field()->selectionEnd();
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            field()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            field()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }

    QRect characterRect(int offset) const override
    {
        const QString shownText = field()->displayText();
        if (offset < 0 || offset >= shownText.size())
            return {};
        // Measured from the caret, which is where the field has scrolled
        // its text to.
        const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QFontMetrics metrics(field()->font());
        const int cursor = field()->cursorPosition();
        const int x = caret.x() + metrics.horizontalAdvance(shownText.left(offset))
            - metrics.horizontalAdvance(shownText.left(cursor));
        const int width = metrics.horizontalAdvance(shownText.mid(offset, 1));
        const QRect rect(x, caret.y(), width, caret.height());
        return QRect(field()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = field()->mapFromGlobal(point);
        if (!field()->rect().contains(local))
            return -1;
        return field()->cursorPositionAt(local);
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        field()->setCursorPosition(endIndex);
        field()->setCursorPosition(startIndex);
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override
    {
        edit(QString(field()->text()).remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override { edit(QString(field()->text()).insert(offset, text)); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        edit(QString(field()->text()).replace(startOffset, endOffset - startOffset, text));
    }

private:
    QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }
    // Whether the field shows what is typed in it.
    bool shown() const { return field()->echoMode() == QLineEdit::Normal; }
    // Offset -2 is the caret.
    int atCursor(int offset) const { return offset == -2 ? cursorPosition() : offset; }
    bool accepts(QString text) const
    {
        const QValidator* validator = field()->validator();
        int position = 0;
        return !validator || validator->validate(text, position) == QValidator::Acceptable;
    }
    void edit(const QString& text)
    {
        if (!field()->isReadOnly() && accepts(text))
            field()->setText(text);
    }
};

// What the widget and its descendants say, in their order: a widget with a
// name speaks for its own descendants.
void collectNames(const QWidget* widget, QStringList& names)
{
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || child->isHidden())
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child);
        const QString name = iface ? iface->text(QAccessible::Name) : QString();
        if (!name.isEmpty())
            names.append(name);
        else
            collectNames(child, names);
    }
}

// A push button whose Press action clicks it at once (Qt's own clicks it a
// moment later).
class PressableButtonAccessible : public QAccessibleWidget {
public:
    explicit PressableButtonAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button) { }

    QStringList actionNames() const override
    {
        return QStringList { pressAction() } + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            if (button()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->isDown();
        if (button()->isCheckable()) {
            state.checkable = true;
            state.checked = button()->isChecked();
        }
        return state;
    }

protected:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A button drawn by its children: one push button, named by its own name
// or else by what its children say; the children are not elements.
class ContentButtonAccessible final : public PressableButtonAccessible {
public:
    using PressableButtonAccessible::PressableButtonAccessible;

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        QString name = button()->accessibleName();
        if (name.isEmpty()) {
            QStringList names;
            collectNames(button(), names);
            name = names.join(QStringLiteral(", "));
        }
        return accessibleText(name);
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

const char* const segmentProperty = "corvantaSegment";

// One segment of a segmented picker: a radio button labelled by its picker,
// so that readers say which choice it is of ("View, Individual, selected
// radio button") as the keyboard arrives on it.
class SegmentAccessible final : public PressableButtonAccessible {
public:
    using PressableButtonAccessible::PressableButtonAccessible;

    QAccessible::Role role() const override { return QAccessible::RadioButton; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const QString own = button()->accessibleName();
        if (!own.isEmpty())
            return accessibleText(own);
        return accessibleText(shownMnemonicText(button()->text()));
    }

    QAccessible::State state() const override
    {
        // A choice, whether or not its button was made checkable.
        QAccessible::State state = PressableButtonAccessible::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        QWidget* picker = button()->parentWidget();
        if ((match & QAccessible::Label) && picker && !picker->accessibleName().isEmpty())
            found.append({ QAccessible::queryAccessibleInterface(picker), QAccessible::Label });
        return found;
    }
};

const char* const expandedProperty = "corvantaExpanded";
const char* const cellsFollowRowsProperty = "corvantaCellsFollowRows";

// A button that shows or hides a part of its window: a push button, as Qt
// reads it, that is expandable and says whether the part is shown. Its
// children stay elements of their own.
class DisclosureButtonAccessible final : public PressableButtonAccessible {
public:
    using PressableButtonAccessible::PressableButtonAccessible;

    QAccessible::State state() const override
    {
        QAccessible::State state = PressableButtonAccessible::state();
        state.expandable = true;
        state.expanded = button()->property(expandedProperty).toBool();
        return state;
    }
};

// The role of a window of one of our own plain widget classes; none for a
// widget inside a window.
std::optional<QAccessible::Role> windowRole(const QWidget* widget)
{
    if (!widget->isWindow())
        return std::nullopt;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Tool: return QAccessible::Window;
    case Qt::Dialog:
    case Qt::Sheet: return QAccessible::Dialog;
    default: return std::nullopt;
    }
}

// One of our own plain widgets made as a window. The interface lasts as long
// as the widget, and a widget made on its own is often put into a window
// afterwards (a row built before its list takes it): from then on it is an
// ordinary part of that window, as Qt's own interface for it would be.
class OwnWidgetAccessible final : public ShownChildrenAccessible {
public:
    explicit OwnWidgetAccessible(QWidget* widget) : ShownChildrenAccessible(widget, QAccessible::Client) { }
    QAccessible::Role role() const override { return windowRole(widget()).value_or(QAccessible::Client); }
};

// A message box, read as Qt reads one, its texts without the marks that
// only steer how they are laid out (the isolates that set a process name
// off on screen).
class MessageBoxAccessible final : public QAccessibleWidget {
public:
    explicit MessageBoxAccessible(QMessageBox* box) : QAccessibleWidget(box, QAccessible::AlertMessage) { }

    QString text(QAccessible::Text t) const override
    {
        const auto* box = static_cast<const QMessageBox*>(widget());
        switch (t) {
        case QAccessible::Name: {
            const QString title = QAccessibleWidget::text(t);
            return accessibleText(title.isEmpty() ? box->text() : title);
        }
        case QAccessible::Description: return accessibleText(widget()->accessibleDescription());
        case QAccessible::Value: return accessibleText(box->text());
        case QAccessible::Help: return accessibleText(box->informativeText());
        default: return QAccessibleWidget::text(t);
        }
    }
};

// A stack of pages: a plain container of the page shown alone. The pages
// hidden under it are not on screen, and readers get none of them.
class StackAccessible final : public QAccessibleWidget {
public:
    explicit StackAccessible(QStackedWidget* stack) : QAccessibleWidget(stack, QAccessible::Client) { }

    int childCount() const override { return shown() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        QWidget* page = shown();
        return index == 0 && page ? QAccessible::queryAccessibleInterface(page) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        QWidget* page = shown();
        return page && child && child->object() == page ? 0 : -1;
    }

private:
    QWidget* shown() const { return static_cast<QStackedWidget*>(widget())->currentWidget(); }
};

// Whether the widget's class is one of ours whose nearest Qt class is
// QWidget itself (not a dialog, a main window or any other Qt widget).
bool isOwnPlainWidget(const QWidget* widget)
{
    const QMetaObject* meta = widget->metaObject();
    if (meta == &QWidget::staticMetaObject)
        return false;
    while (meta && meta->className()[0] != 'Q')
        meta = meta->superClass();
    return meta == &QWidget::staticMetaObject;
}

QAccessibleInterface* interfaceFor(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("PopUpPicker"))
        return new PickerAccessible(static_cast<QComboBox*>(widget));
    if (className == QLatin1String("ContentButton"))
        return new ContentButtonAccessible(static_cast<QAbstractButton*>(widget));
    // Asked first by the button's own class, before Qt's answers for it.
    auto* segment = qobject_cast<QAbstractButton*>(widget);
    if (segment && segment->property(segmentProperty).toBool()
        && className == QLatin1String(widget->metaObject()->className()))
        return new SegmentAccessible(segment);
    // Asked by the Qt class, after the button's own class found nothing.
    if (className == QLatin1String("QAbstractButton") && widget->property(expandedProperty).isValid())
        return new DisclosureButtonAccessible(static_cast<QAbstractButton*>(widget));
    // A stack of pages is layout: readers hear the page shown, not a
    // "layered pane" around it each time the focus enters it.
    if (className == QLatin1String("QStackedWidget"))
        return new StackAccessible(static_cast<QStackedWidget*>(widget));
    // A splitter offers its handles: the first is always hidden.
    if (className == QLatin1String("QSplitter"))
        return new ShownChildrenAccessible(widget, QAccessible::Splitter);
    if (className == QLatin1String("QTableView") && widget->property(cellsFollowRowsProperty).toBool())
        return new RowFollowingTableAccessible(static_cast<QTableView*>(widget));
    if (className == QLatin1String("QLineEdit"))
        return new LineEditAccessible(static_cast<QLineEdit*>(widget));
    if (className == QLatin1String("QMessageBox"))
        return new MessageBoxAccessible(static_cast<QMessageBox*>(widget));
    // A window of one of our own widget classes made straight on QWidget.
    // Asked first by its own class name, before Qt's factory answers for
    // QWidget; a widget being destroyed is a plain QWidget again by then,
    // and gets no interface here.
    if (widget->isWindow() && className == QLatin1String(widget->metaObject()->className())
        && isOwnPlainWidget(widget) && !dynamic_cast<AccessibleElement*>(widget) && windowRole(widget))
        return new OwnWidgetAccessible(widget);
    // A plain container (a QWidget, or one of ours made straight on it):
    // what it holds that is hidden is not on screen, and readers get none of
    // it. Asked for QWidget last, after every class of the widget's own.
    if (className == QLatin1String("QWidget") && !widget->isWindow() && !dynamic_cast<AccessibleElement*>(widget)
        && (widget->metaObject() == &QWidget::staticMetaObject || isOwnPlainWidget(widget)))
        return new ShownChildrenAccessible(widget, QAccessible::Client);
    return nullptr;
}

} // namespace

namespace {
bool& readerAssumed()
{
    static bool assumed = false;
    return assumed;
}

std::function<void(QAccessibleEvent&)>& noticeObserver()
{
    static std::function<void(QAccessibleEvent&)> observer;
    return observer;
}
} // namespace

void StandardAccessibility::notify(QAccessibleEvent& event)
{
    if (!isReaderConnected())
        return;
    if (noticeObserver())
        noticeObserver()(event);
    QAccessible::updateAccessibility(&event);
}

void StandardAccessibility::sayCurrentItem(QAbstractItemView* view)
{
    if (!isReaderConnected())
        return;
    QMetaObject::invokeMethod(
        view,
        [view] {
            const QModelIndex current = view->currentIndex();
            if (!view->isVisible() || !view->hasFocus() || !current.isValid())
                return;
            sayItem(view, current);
        },
        Qt::QueuedConnection);
}

void StandardAccessibility::sayItem(QAbstractItemView* view, const QModelIndex& index)
{
    if (!isReaderConnected() || !index.isValid())
        return;
    QAccessibleInterface* viewInterface = QAccessible::queryAccessibleInterface(view);
    int child = -1;
    if (auto* rows = dynamic_cast<RowFollowingTableAccessible*>(viewInterface)) {
        child = rows->announce(index);
    } else {
        QAccessibleTableInterface* table = viewInterface ? viewInterface->tableInterface() : nullptr;
        QAccessibleInterface* item = table ? table->cellAt(index.row(), index.column()) : nullptr;
        child = item ? viewInterface->indexOfChild(item) : -1;
    }
    if (child < 0)
        return;
    QAccessibleEvent focus(view, QAccessible::Focus);
    focus.setChild(child);
    notify(focus);
}

void StandardAccessibility::sayWhereTheKeyboardIs()
{
    QWidget* keyboard = QApplication::focusWidget();
    if (!isReaderConnected() || !keyboard || !keyboard->isVisible() || !keyboard->isActiveWindow())
        return;
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(keyboard);
    if (!element)
        return;
    QAccessibleEvent focus(keyboard, QAccessible::Focus);
    if (QAccessibleInterface* item = element->focusChild(); item && item != element)
        focus.setChild(element->indexOfChild(item));
    notify(focus);
}

void StandardAccessibility::saySelectionChanged(QTableView* table, const QItemSelection& selected,
                                                const QItemSelection& deselected)
{
    if (!isReaderConnected())
        return;
    auto* rows = dynamic_cast<RowFollowingTableAccessible*>(QAccessible::queryAccessibleInterface(table));
    if (!rows)
        return;
    // As Qt's tables tell it: the first cell that came, the first that went.
    const auto tell = [table, rows](const QItemSelection& cells, QAccessible::Event type) {
        const QModelIndex first = cells.indexes().value(0);
        const int child = rows->childIndexOf(first);
        if (child < 0)
            return;
        QAccessibleEvent event(table, type);
        event.setChild(child);
        notify(event);
    };
    tell(selected, QAccessible::SelectionAdd);
    tell(deselected, QAccessible::SelectionRemove);
}

void StandardAccessibility::observeNotices(std::function<void(QAccessibleEvent&)> observer)
{
    noticeObserver() = std::move(observer);
}

bool StandardAccessibility::isReaderConnected()
{
    return readerAssumed() || QAccessible::isActive();
}

void StandardAccessibility::assumeReaderConnected(bool connected)
{
    readerAssumed() = connected;
}

void StandardAccessibility::setExpandedState(QAbstractButton* button, bool expanded)
{
    const QVariant before = button->property(expandedProperty);
    if (before.isValid() && before.toBool() == expanded)
        return;
    button->setProperty(expandedProperty, expanded);
    if (!before.isValid() || !QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.expanded = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}

void StandardAccessibility::setSegmentOfPicker(QAbstractButton* segment)
{
    if (segment->property(segmentProperty).toBool())
        return;
    segment->setProperty(segmentProperty, true);
    // An interface Qt made for the button before (a change to it is told
    // through one) is made again, now as a segment.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(segment);
        made && !dynamic_cast<SegmentAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void StandardAccessibility::keepCellsWithTheirRows(QTableView* table)
{
    table->setProperty(cellsFollowRowsProperty, true);
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(table);
        made && !dynamic_cast<RowFollowingTableAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

namespace {

// Readers learn that the keyboard came to a widget from Qt's focus notice,
// which Qt sends once the widget has taken the focus in. A text field
// reached from the keyboard selects its text or places its caret as it
// takes the focus in, and Qt tells readers of that at once: readers take
// the caret's news for the focus having moved there, quietly, and the focus
// notice that follows tells them nothing new, so the field goes unread (the
// first time, where its caret had never been placed before). Telling them
// of the focus earlier does not help either: readers pass over a focus
// notice that a like one follows.
//
// So while a text field takes the focus in, what it tells of its caret and
// its selection is held back, and told right after Qt's focus notice for
// it. Everything else goes on at once, in its order.
class ArrivalNews {
public:
    // The field is taking the focus in.
    static void begin(QObject* widget)
    {
        end();
        s_arriving = widget;
        s_previous = QAccessible::installUpdateHandler(&ArrivalNews::update);
        s_holding = true;
        // Should no focus notice come, what was held goes on as soon as the
        // program is back in its loop.
        QMetaObject::invokeMethod(qApp, &ArrivalNews::end, Qt::QueuedConnection);
    }

    // Stops holding back and tells what was held, in its order.
    static void end()
    {
        if (!s_holding)
            return;
        s_holding = false;
        QAccessible::installUpdateHandler(s_previous);
        std::vector<std::unique_ptr<QAccessibleEvent>> held = std::move(s_held);
        s_held.clear();
        if (!s_arriving)
            return; // gone meanwhile: nothing to tell of it
        for (const std::unique_ptr<QAccessibleEvent>& event : held)
            QAccessible::updateAccessibility(event.get());
    }

private:
    static void update(QAccessibleEvent* event)
    {
        if (event->object() && event->object() == s_arriving) {
            switch (event->type()) {
            case QAccessible::TextCaretMoved:
                s_held.push_back(std::make_unique<QAccessibleTextCursorEvent>(
                    event->object(), static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition()));
                return;
            case QAccessible::TextSelectionChanged: {
                const auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
                auto copy = std::make_unique<QAccessibleTextSelectionEvent>(
                    event->object(), selection->selectionStart(), selection->selectionEnd());
                copy->setCursorPosition(selection->cursorPosition());
                s_held.push_back(std::move(copy));
                return;
            }
            case QAccessible::Focus:
                // Qt's notice first, then what the field did as it came.
                pass(event);
                end();
                return;
            default: break;
            }
        }
        if (event->type() == QAccessible::TableModelChanged) {
            // Sent on again, it would move the table's cells twice: Qt has
            // moved them already. It goes on to a handler before this one
            // alone; the desktop's bridge of this Qt takes no notice of it.
            if (s_previous)
                s_previous(event);
            return;
        }
        pass(event);
    }

    // Sends the event on, to where it would have gone without the hold.
    static void pass(QAccessibleEvent* event)
    {
        const QAccessible::UpdateHandler own = QAccessible::installUpdateHandler(s_previous);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(own);
    }

    inline static QPointer<QObject> s_arriving;
    inline static QAccessible::UpdateHandler s_previous = nullptr;
    inline static bool s_holding = false;
    inline static std::vector<std::unique_ptr<QAccessibleEvent>> s_held;
};

// Watches the focus arriving in text fields, while an assistive technology
// is connected (it sees every event of the program).
class FocusArrivals final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType() && watched == QApplication::focusWidget()) {
            // A text field: the widgets that place a caret as they come.
            QAccessibleInterface* arriving = QAccessible::queryAccessibleInterface(watched);
            if (arriving && arriving->role() == QAccessible::EditableText)
                ArrivalNews::begin(watched);
        }
        return QObject::eventFilter(watched, event);
    }
};

// The watch, there while an assistive technology is connected.
class FocusArrivalsWhileReading final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active && !m_filter && qApp) {
            m_filter = new FocusArrivals(qApp);
            qApp->installEventFilter(m_filter);
        } else if (!active && m_filter) {
            qApp->removeEventFilter(m_filter);
            delete m_filter;
            ArrivalNews::end();
        }
    }

private:
    QPointer<FocusArrivals> m_filter;
};

} // namespace

void StandardAccessibility::install()
{
    // The factory installed last is asked first: once more after the
    // application object, which installs Qt's own, so that ours answers for
    // Qt's classes too.
    QAccessible::removeFactory(&interfaceFor);
    QAccessible::installFactory(&interfaceFor);
    if (qApp) {
        AccessibleNotices::install();
        static FocusArrivalsWhileReading* const arrivals = [] {
            auto* observer = new FocusArrivalsWhileReading;
            QAccessible::installActivationObserver(observer);
            return observer;
        }();
        arrivals->accessibilityActiveChanged(QAccessible::isActive());
    }
}
