#pragma once

#include "common/Published.h"
#include "settings/Preference.h"
#include "views/settings/ChoicePicker.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// Two-way bindings between the settings controls and the preferences.
//
// A control is filled from the preference before anything is connected, so
// filling it never writes; later changes of the preference, from anywhere,
// reach the control under a QSignalBlocker; only the user's own choice
// writes the preference. A stored value that matches no choice leaves the
// picker showing none.
namespace SettingBindings {

// Keeps the subscription for as long as `owner` lives.
void keepWhileAlive(QObject* owner, Cancellable subscription);

// One choice of a picker: its text and the value it stands for.
template <typename T>
struct Choice {
    QString text;
    T value;
};

template <typename T>
int indexOf(const std::vector<Choice<T>>& choices, const T& value)
{
    const auto it = std::find_if(choices.begin(), choices.end(), [&](const Choice<T>& c) { return c.value == value; });
    return it == choices.end() ? -1 : static_cast<int>(it - choices.begin());
}

template <typename T>
QStringList textsOf(const std::vector<Choice<T>>& choices)
{
    QStringList texts;
    for (const auto& c : choices)
        texts.append(c.text);
    return texts;
}

// The choices of an enumeration: every case in declared order, each shown
// by its raw value.
template <typename E, std::size_t N>
std::vector<Choice<E>> enumerationChoices(const std::array<E, N>& allCases, QString (*rawValue)(E))
{
    std::vector<Choice<E>> choices;
    choices.reserve(N);
    for (E value : allCases)
        choices.push_back({ rawValue(value), value });
    return choices;
}

// Binds a picker to a preference over a fixed list of choices.
template <typename T>
void bindPicker(ChoicePicker* picker, Preference<T>& preference, std::vector<Choice<T>> choices)
{
    picker->setCurrentIndex(indexOf(choices, preference.get()));
    keepWhileAlive(picker, preference.subscribe([picker, choices](const T& value) {
        const QSignalBlocker blocker(picker);
        picker->setCurrentIndex(indexOf(choices, value));
    }));
    QObject::connect(picker, &ChoicePicker::activated, picker, [&preference, choices](int index) {
        if (index >= 0 && index < static_cast<int>(choices.size()))
            preference = choices[static_cast<std::size_t>(index)].value;
    });
}

// A picker bound to a preference over the given choices.
template <typename T>
ChoicePicker* picker(Preference<T>& preference, std::vector<Choice<T>> choices, ChoicePicker::Style style, int width)
{
    auto* result = new ChoicePicker(style, textsOf(choices), width);
    bindPicker(result, preference, std::move(choices));
    return result;
}

// The enumeration picker: every case of the enumeration, by its raw value.
template <typename E, std::size_t N>
ChoicePicker* enumerationPicker(Preference<E>& preference, const std::array<E, N>& allCases, QString (*rawValue)(E),
                                ChoicePicker::Style style, int width)
{
    return picker(preference, enumerationChoices(allCases, rawValue), style, width);
}

// The toggle of every Boolean row: the desktop's check box, without text of
// its own, bound to the preference. With an accessible label when given.
QCheckBox* settingToggle(Preference<bool>& preference, const QString& accessibleLabel = {});

// Names a control "settings." followed by the preference it edits.
template <typename Control>
Control* named(Control* control, const char* preference)
{
    control->setObjectName(QStringLiteral("settings.") + QLatin1String(preference));
    return control;
}

// Runs `update` with the preference's value now and after every change,
// for as long as `owner` lives; the value is the one being assigned.
template <typename T>
void follow(QObject* owner, Preference<T>& preference, std::function<void(const T&)> update)
{
    update(preference.get());
    keepWhileAlive(owner, preference.subscribe(std::move(update)));
}

} // namespace SettingBindings
