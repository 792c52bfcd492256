#include "views/history/HistoryStyle.h"

#include "views/kit/WrappingLabel.h"

namespace HistoryStyle {

namespace {
const char* const kColorWatcher = "historyColorWatcher";

void applyColor(QLabel* label, const ViewColor& color, bool dark)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.resolve(dark));
    palette.setColor(QPalette::Text, color.resolve(dark));
    label->setPalette(palette);
}
} // namespace

QLabel* label(const QString& text, const QFont& font, const ViewColor& color, QWidget* parent)
{
    // Wrapped, on one line where it has the room.
    auto* result = new WrappingLabel(text, parent);
    result->setTextFormat(Qt::PlainText);
    result->setFont(font);
    setLabelColor(result, color);
    return result;
}

void setLabelColor(QLabel* label, const ViewColor& color)
{
    // One watcher per label: a new colour replaces the old watcher.
    if (auto* old = label->property(kColorWatcher).value<QObject*>())
        delete old;
    applyColor(label, color, ViewTheme::isDark(label));
    QObject* watcher = ViewTheme::onAppearanceChange(label, [label, color](bool dark) {
        applyColor(label, color, dark);
    });
    label->setProperty(kColorWatcher, QVariant::fromValue(watcher));
}

} // namespace HistoryStyle
