#pragma once

#include <QString>

class QFontMetricsF;

// A process name is outside text: anyone can name a process, with line
// breaks, tabs, bidirectional overrides or markup in it. So can anyone name a
// recording session, a Bluetooth device or write a thermal state into the
// history file, and every such text is shown by the same rule. These turn it
// into what the user sees, in the views as in the sentences and notifications
// written about it: one line whose control characters are drawn as
// visible symbols (a line break as U+21B5 ↵, a tab as U+2192 →, any other as
// U+FFFD) and whose bidirectional formatting characters are dropped, set off
// as an isolate (U+2068 … U+2069) so that it cannot reorder the text around
// it. What is kept or sent (history rows, CSV files, the service's context)
// keeps the name as the process has it.
//
//     label->setText(ProcessNameText::isolated(process.name));
//     label->setToolTip(ProcessNameText::toolTip(process.name));
//     sentence = ProcessNameText::isolated(name) + QStringLiteral(" is using …");
namespace ProcessNameText {

// The name on one line: control characters made visible, bidirectional
// formatting characters dropped. Nothing else changes.
QString oneLine(const QString& name);

// Whether a character is one of the bidirectional formatting characters that
// oneLine() drops: the marks, embeddings, overrides and isolates.
bool isDirectionFormatting(char32_t c);

// oneLine() set off as a first-strong isolate: for display inside any text;
// an empty name stays empty.
QString isolated(const QString& name);

// The whole one-line name as a tool tip, shown as plain text whatever it
// holds (markup, entities), breakable where it is longer than a line.
QString toolTip(const QString& name);
// The same for a text that already shows names as names (built with the
// functions here).
QString toolTipOf(const QString& shown);

// `text` with a zero-width space between the characters of every run of
// more than `longest` characters that has no place to break (a long name
// without spaces, a long word of a name): a wrapping tool tip or label then
// breaks it where its line ends instead of running past its edge. Readers
// never hear these (forReaders() and the views' accessibleText() drop them).
QString breakable(const QString& text, int longest = 32);

// The one-line name, isolated, cut in the middle to fit `width` with the
// given font: it keeps its beginning and its end.
QString elided(const QString& name, const QFontMetricsF& metrics, qreal width);

// `text` with every occurrence of `name` shown as isolated(name): for texts
// composed elsewhere around a name ("… led the sustained load.").
QString isolateIn(const QString& text, const QString& name);

// A sentence that shows names as names, laid out in the interface's
// direction (left to right) whatever name it begins with: one that begins
// with a name gets a left-to-right mark first. Some layouts take a
// paragraph's direction from its first letter without passing over
// isolates (Qt's rich text and word-wrapped labels, notification servers),
// and would set a sentence that begins with a Hebrew or Arabic name right
// to left, its final period on the far side.
//
//     message = ProcessNameText::sentence(ProcessNameText::isolated(name) + QStringLiteral(" is …"));
QString sentence(const QString& text);

// A text that shows names as names (built with the functions here) as
// screen readers get it: the names alone, without the isolates that set
// them off on screen, the places breakable() gave them, nor the mark that
// sets a sentence's direction (some
// speech engines and braille displays present them). Views hand readers their texts through the kit's accessibleText(),
// which drops these and the other layout marks.
QString forReaders(const QString& shown);

} // namespace ProcessNameText
