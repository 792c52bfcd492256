#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// What a widget that paints its own content tells assistive technologies.
// A painted widget inherits this next to QWidget and answers from the state
// it paints from; the kit's factory (installed once by
// AccessibleElements::install(), which building any element does) turns it into the widget's accessible interface. Nothing is computed until
// an assistive technology asks, and the change notices below cost nothing
// while no accessibility client is connected.
//
//     class Caption : public QWidget, public AccessibleElement {
//         QString accessibleText() const override { return m_text; }
//         ...
//         void setText(const QString& text) { m_text = text; update(); AccessibleElements::textChanged(this); }
//     };
class AccessibleElement {
public:
    // One part a widget paints and offers on its own (a segment, a tab, a
    // heading in a list), exposed as a child element.
    struct Item {
        QAccessible::Role role = QAccessible::StaticText;
        QString name;
        QRect rect;            // in the widget's coordinates
        bool selectable = false;
        bool selected = false;
        bool checkable = false;
        bool checked = false;
        bool focused = false;
    };

    AccessibleElement();
    virtual ~AccessibleElement() = default;

    virtual QAccessible::Role accessibleRole() const { return QAccessible::StaticText; }
    // The name: what the widget shows, read as one. A name set on the
    // widget with setAccessibleName() takes precedence.
    virtual QString accessibleText() const = 0;
    // The value of a control or a figure; empty: none.
    virtual QString accessibleValueText() const { return {}; }
    // Read after the name and role (readers on Linux present no value text
    // of an element that is not a control); empty: the widget's own
    // accessible description.
    virtual QString accessibleDescriptionText() const { return {}; }
    // True: the element stands for everything drawn inside it, and its
    // child widgets are not exposed. False: its children are (its items
    // when it has any, else its child widgets).
    virtual bool accessibleCombinesChildren() const { return true; }
    // A decorative picture: not read, so left out of what is presented.
    virtual bool accessibleIsDecorative() const { return false; }

    virtual int accessibleItemCount() const { return 0; }
    virtual Item accessibleItem(int /*index*/) const { return {}; }
    // An assistive technology pressed (or selected) the item.
    virtual void pressAccessibleItem(int /*index*/) { }
};

// A painted picture that says nothing the texts around it do not: left out
// of what assistive technologies present.
class DecorativeElement : public AccessibleElement {
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }
    QString accessibleText() const override { return {}; }
    bool accessibleIsDecorative() const override { return true; }
};

namespace AccessibleElements {

// Installs the kit's interface factory; safe to call any number of times.
void install();

// Gives the widget an accessible name, or a description, as readers should
// get it (accessibleText()): a text of nothing but layout marks, such as the
// isolates around an empty process name, is none. Readers are told only when
// it differs from the one the widget has: QWidget tells them on every call,
// the same text too, and each notice costs a reader a round of questions.
// A hidden widget takes it silently (AccessibleNotices), and readers read it
// as the widget shows.
void setName(QWidget* widget, const QString& name);
void setDescription(QWidget* widget, const QString& description);
// Notices to assistive technologies, sent only while one is connected; a
// text notice reaches readers only as AccessibleNotices lets it.
void textChanged(QWidget* widget);
void valueChanged(QWidget* widget);
// The item's selected or checked state changed; with the focus on the
// widget, the focus moves to the item as well.
void itemSelected(QWidget* widget, int index);
// The widget's items came or went.
void itemsChanged(QWidget* widget);
// The widget took the focus and holds it on one of its items (its chosen
// segment, its current row): readers land on the item, not on the widget.
void itemFocused(QWidget* widget, int index);
// The focus moved to another item of the widget that holds it (its current
// row): readers are told now.
void focusMoved(QWidget* widget, int index);
// Whether readers can come to the widget: not where an element around it
// stands for everything drawn inside it, or offers its items in place of
// its child widgets.
bool isReachable(const QWidget* widget);

} // namespace AccessibleElements
