#pragma once

#include <QObject>

// Base of every object whose published properties views and other objects
// observe. Each assignment to one of its `Published` properties emits
// objectWillChange() before the new value is stored.
class ObservableObject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void objectWillChange();
};
