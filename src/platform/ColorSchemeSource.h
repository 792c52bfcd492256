#pragma once

#include <QObject>
#include <optional>

// What the desktop's colour-scheme setting asks of applications.
enum class ColorSchemePreference {
    noPreference,
    dark,
    light,
};

// The desktop's colour-scheme preference: what it said last, and a signal,
// delivered on the main thread, each time that changes. Reading it never
// waits: a source asks the desktop in the background and knows nothing until
// the desktop has answered.
class ColorSchemeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // None while the desktop has not answered, or when nothing answers.
    virtual std::optional<ColorSchemePreference> preference() const = 0;

signals:
    void preferenceChanged();
};
