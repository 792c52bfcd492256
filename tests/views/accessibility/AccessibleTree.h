#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>
#include <vector>

class QObject;
class QWidget;

// One element of a view's accessible tree as Qt's own interfaces report it
// (QAccessible::queryAccessibleInterface): what a screen reader reads.
struct AccessibleNode {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString value;
    QStringList actions;
    QAccessible::State state;
    QString objectName; // of the object behind it; empty for a painted part
    QString className;  // of the object behind it
    std::vector<AccessibleNode> children;

    // This node and every node below it, depth first.
    std::vector<const AccessibleNode*> all() const;
    // The first node below (or at) this one with the role and name.
    const AccessibleNode* find(QAccessible::Role role, const QString& name) const;
    const AccessibleNode* findObject(const QString& objectName) const;
    // Every name read, in reading order.
    QStringList names() const;
    // An indented listing for failure messages.
    QString dump(int depth = 0) const;
};

namespace AccessibleTree {

// The tree under `root`, leaving out what a screen reader leaves out:
// invisible elements (hidden widgets, decorative pictures) and their
// subtrees. Checks on the way that every child names its parent as its
// parent and is found again by indexOfChild.
AccessibleNode walk(QObject* root);

// A node the checks below complain about, with the path to it.
struct Fault {
    QString path;
    QString problem;
};
// Nodes that a listener cannot make sense of: a leaf with no name that is
// not a container (Client, Grouping, Pane, Window), a static text with
// no name, a "Client" leaf of a class of our own (a painted widget with
// no interface of its own; a plain empty QWidget is a silent spacer), and a
// notice or alert with no name (read as its role alone).
std::vector<Fault> unreadable(const AccessibleNode& root);
QString describe(const std::vector<Fault>& faults);

QString roleName(QAccessible::Role role);

// Every text the widgets under `root` draw now (labels, painted labels,
// cards, gauges, badges, process rows), from the widgets shown.
QStringList drawnTexts(QWidget* root);
// Those of `texts` that no name or value of the tree holds. A text cut with
// an ellipsis counts by what is left of it; the invisible word joiner is
// not compared.
QStringList unspoken(const AccessibleNode& tree, const QStringList& texts);
// Both checks together for a shown view: nothing drawn goes unspoken and
// nothing in the tree is unreadable. Failures name the state.
void expectReadable(QWidget* root, const char* state);

} // namespace AccessibleTree
