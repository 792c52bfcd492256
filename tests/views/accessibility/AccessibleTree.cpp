/*
 * Walks the accessible interfaces Qt reports under an object into a plain tree of AccessibleNode
 * values, checking each child's parent and index links on the way. Two checks then run on that
 * tree: unreadable() lists nodes a listener cannot make sense of, and unspoken() lists drawn texts
 * that no node's name or value contains. drawnTexts() gathers those texts from the labels and
 * painted kit widgets shown under a root, skipping any inside an element that reports no children.
 * expectReadable() runs the walk and both checks under a trace naming the state. Every failure is
 * a gtest non-fatal failure, so a bad child is reported and the rest is still walked.
 */
#include "AccessibleTree.h"

#include "views/kit/CapsuleBadge.h"
#include "views/kit/DashboardActionLabel.h"
#include "views/kit/MemoryStatView.h"
#include "views/kit/MetricCard.h"
#include "views/kit/PremiumGauge.h"
#include "views/kit/ProcessRow.h"
#include "views/kit/ShrinkToFitLabel.h"
#include "views/kit/StyledText.h"

#include <QAccessibleInterface>
#include <QLabel>
#include <QMetaEnum>
#include <QObject>

#include <gtest/gtest.h>

std::vector<const AccessibleNode*> AccessibleNode::all() const
{
    // Pre-order: the node first, then each child's whole subtree before the next child, so a root
    // A with children B (holding C) and D gives A, B, C, D; every level builds its own vector and
    // appends what each child returns.
    std::vector<const AccessibleNode*> nodes { this };
    for (const AccessibleNode& child : children) {
        const auto below = child.all();
        nodes.insert(nodes.end(), below.begin(), below.end());
    }
    return nodes;
}

const AccessibleNode* AccessibleNode::find(QAccessible::Role wanted, const QString& wantedName) const
{
    // A linear search in depth-first order, so when two nodes share a role and name the one met
    // first wins.
    for (const AccessibleNode* node : all())
        if (node->role == wanted && node->name == wantedName)
            return node;
    return nullptr;
}

const AccessibleNode* AccessibleNode::findObject(const QString& wanted) const
{
    // Matches on the name of the object behind a node, first in depth-first order.
    for (const AccessibleNode* node : all())
        if (node->objectName == wanted)
            return node;
    return nullptr;
}

QStringList AccessibleNode::names() const
{
    QStringList read;
    // Nodes with an empty name are skipped; values are not included, only names.
    for (const AccessibleNode* node : all())
        if (!node->name.isEmpty())
            read << node->name;
    return read;
}

QString AccessibleNode::dump(int depth) const
{
    // Each level indents two spaces; a node prints as its role and quoted name, then its value,
    // comma-joined actions and object name only when present, e.g. at depth 1: '  Button "OK"
    // [Press] #ok'.
    QString line = QString(depth * 2, QLatin1Char(' ')) + AccessibleTree::roleName(role) + QStringLiteral(" \"")
        + name + QLatin1Char('"');
    if (!value.isEmpty())
        line += QStringLiteral(" value \"") + value + QLatin1Char('"');
    if (!actions.isEmpty())
        line += QStringLiteral(" [") + actions.join(QLatin1Char(',')) + QLatin1Char(']');
    if (!objectName.isEmpty())
        line += QStringLiteral(" #") + objectName;
    line += QLatin1Char('\n');
    for (const AccessibleNode& child : children)
        line += child.dump(depth + 1);
    return line;
}

namespace AccessibleTree {

namespace {

// Copies what a reader gets from the interface into a node, then recurses into the children. Each
// child must be valid and must link back by parent() and indexOfChild(); a mismatch is recorded
// and the walk goes on. A child whose state is invisible is still checked for its links, then left
// out with its whole subtree.
AccessibleNode walkInterface(QAccessibleInterface* iface)
{
    AccessibleNode node;
    node.role = iface->role();
    node.name = iface->text(QAccessible::Name);
    node.value = iface->text(QAccessible::Value);
    node.state = iface->state();
    if (QAccessibleActionInterface* actions = iface->actionInterface())
        node.actions = actions->actionNames();
    // With no object behind the interface, objectName and className stay empty.
    if (QObject* object = iface->object()) {
        node.objectName = object->objectName();
        node.className = QString::fromLatin1(object->metaObject()->className());
    }
    const int count = iface->childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child || !child->isValid()) {
            // The dump here holds this node and only the children walked so far, since the rest
            // are not yet attached.
            ADD_FAILURE() << "child " << i << " of " << node.dump().toStdString() << " is not valid";
            continue;
        }
        EXPECT_EQ(iface->indexOfChild(child), i) << node.dump().toStdString();
        EXPECT_EQ(child->parent(), iface) << "the parent of child " << i << " of " << node.dump().toStdString();
        if (child->state().invisible)
            continue;
        node.children.push_back(walkInterface(child));
    }
    return node;
}

void collect(const AccessibleNode& node, const QString& path, std::vector<Fault>& faults)
{
    // Each step reads role, quoted name, optional #objectName and the class in parentheses, e.g.
    // '/Window"Center"(QWidget)/Button"OK"#ok(QPushButton)', so a fault points at one element
    // through all its ancestors.
    const QString here = path + QLatin1Char('/') + roleName(node.role) + QLatin1Char('"') + node.name
        + QLatin1Char('"') + (node.objectName.isEmpty() ? QString() : QLatin1Char('#') + node.objectName)
        + QLatin1Char('(') + node.className + QLatin1Char(')');
    // Roles that may be nameless leaves: they hold things rather than say them.
    static const QList<QAccessible::Role> containers { QAccessible::Client, QAccessible::Grouping, QAccessible::Pane,
                                                       QAccessible::Window,
                                                       QAccessible::PageTabList, QAccessible::ScrollBar };
    // A notice is read as its role and its name first: without a name, the
    // role is said alone before what it holds.
    if ((node.role == QAccessible::Notification || node.role == QAccessible::AlertMessage) && node.name.isEmpty())
        faults.push_back({ here, QStringLiteral("a notice with no name") });
    // Only leaves are checked for a name, as a parent is read through its children. A Client leaf
    // whose class name does not start with Q is reported on its own; a Client leaf of a Qt class,
    // such as a bare QWidget, passes. Editable text, separators and grips may also go nameless, as
    // may any leaf with a value.
    if (node.children.empty()) {
        if (node.role == QAccessible::Client && !node.className.startsWith(QLatin1Char('Q')))
            faults.push_back({ here, QStringLiteral("a painted leaf with no role of its own") });
        else if (node.name.isEmpty() && node.value.isEmpty() && !containers.contains(node.role)
                 && node.role != QAccessible::EditableText && node.role != QAccessible::Separator
                 && node.role != QAccessible::Grip)
            faults.push_back({ here, QStringLiteral("no name") });
    }
    for (const AccessibleNode& child : node.children)
        collect(child, here, faults);
}

} // namespace

// Without an interface for the root, the failure is recorded and an empty node (NoRole, no
// children) is returned, so callers' checks run on an empty tree.
AccessibleNode walk(QObject* root)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(root);
    if (!iface) {
        ADD_FAILURE() << "no accessible interface";
        return {};
    }
    return walkInterface(iface);
}

std::vector<Fault> unreadable(const AccessibleNode& root)
{
    std::vector<Fault> faults;
    // Starting from an empty path, every fault's path begins with '/' and the root's own step.
    collect(root, QString(), faults);
    return faults;
}

QString describe(const std::vector<Fault>& faults)
{
    QString text;
    // One line per fault, path then problem; no faults give an empty string.
    for (const Fault& fault : faults)
        text += fault.path + QStringLiteral(": ") + fault.problem + QLatin1Char('\n');
    return text;
}

// Painted kit widgets are asked for their texts through their own getters, since they hold them in
// no QLabel. All texts are trimmed and empty ones removed afterwards, so an absent optional
// detail, read as an empty string, drops out.
QStringList drawnTexts(QWidget* root)
{
    QStringList texts;
    // Shown, and not inside an element that stands for its children (it
    // reads as its own label, which its Part words).
    auto shown = [root](const QWidget* widget) {
        if (!widget->isVisibleTo(root))
            return false;
        // Ancestors are checked up to but not including root; an ancestor whose interface reports
        // no children speaks for its whole subtree, so texts inside it are not collected.
        for (QWidget* above = widget->parentWidget(); above && above != root; above = above->parentWidget()) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(above);
            if (iface && iface->childCount() == 0)
                return false;
        }
        return true;
    };
    for (auto* label : root->findChildren<ShrinkToFitLabel*>())
        if (shown(label))
            texts << label->text();
    // A label showing a pixmap draws the picture, so its text is not collected.
    for (auto* label : root->findChildren<QLabel*>())
        if (shown(label) && label->pixmap().isNull())
            texts << label->text();
    // A card's value counts as its styled text reduced to plain text when it has one, else as its
    // plain value.
    for (auto* card : root->findChildren<MetricCard*>())
        if (shown(card))
            texts << card->content().label
                  << (card->content().attributedValue ? StyledTexts::plainText(*card->content().attributedValue)
                                                      : card->content().value)
                  << card->content().detail.value_or(QString());
    for (auto* gauge : root->findChildren<PremiumGauge*>())
        if (shown(gauge))
            texts << gauge->title() << gauge->subtitle() << gauge->detail().value_or(QString());
    for (auto* stat : root->findChildren<MemoryStatView*>())
        if (shown(stat))
            texts << stat->label() << stat->value();
    for (auto* badge : root->findChildren<CapsuleBadge*>())
        if (shown(badge))
            texts << badge->spec().text;
    for (auto* row : root->findChildren<ProcessRow*>())
        if (shown(row))
            texts << row->name() << row->usage();
    for (auto* label : root->findChildren<DashboardActionLabel*>())
        if (shown(label))
            texts << label->title();
    for (QString& text : texts)
        text = text.trimmed();
    texts.removeAll(QString());
    return texts;
}

// A text passes when its cleaned form occurs anywhere in the newline-joined names and values, so a
// text said inside a longer name counts. A trailing ellipsis is dropped first: 'Compil…' becomes
// 'Compil', found inside a name 'Compiler'.
QStringList unspoken(const AccessibleNode& tree, const QStringList& texts)
{
    // Word joiners and the isolates that set process names off on screen
    // are not read.
    auto plain = [](QString text) {
        text.remove(QChar(0x2060));
        text.remove(QChar(0x2068));
        text.remove(QChar(0x2069));
        text.remove(QChar(0x200E));
        // Whitespace runs, line breaks included, fold to single spaces, so a label broken over
        // lines matches a name on one line.
        text = text.simplified();
        if (text.endsWith(QChar(0x2026)))
            text.chop(1);
        return text;
    };
    QStringList spoken;
    for (const AccessibleNode* node : tree.all())
        spoken << plain(node->name) << plain(node->value);
    // Joining with newlines keeps a match from spanning two nodes, since simplified() leaves no
    // newline in a compared text.
    const QString everything = spoken.join(QLatin1Char('\n'));
    QStringList missing;
    for (const QString& text : texts)
        if (!everything.contains(plain(text)))
            missing << text;
    return missing;
}

void expectReadable(QWidget* root, const char* state)
{
    // The trace labels every failure below with the state; both checks use EXPECT, so the second
    // runs even when the first fails.
    SCOPED_TRACE(state);
    const AccessibleNode tree = walk(root);
    EXPECT_EQ(unspoken(tree, drawnTexts(root)), QStringList()) << tree.dump().toStdString();
    const auto faults = unreadable(tree);
    EXPECT_TRUE(faults.empty()) << describe(faults).toStdString();
}

QString roleName(QAccessible::Role role)
{
    // Looks the role up through Qt's meta-enum; a value with no key prints as its number.
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    const char* key = roles.valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(int(role));
}

} // namespace AccessibleTree
