#include "views/insight/AnswerDocument.h"

#include "services/AnswerMarkdown.h"
#include "views/kit/ViewTheme.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace {

// Marks the first line of a numbered list item with the number its text
// gives, so that the number survives the markdown reader (which numbers
// every list from 1). Private-use characters carry no meaning in an answer.
const QChar kMarkOpen(0xE000);
const QChar kMarkClose(0xE001);
// Marks the first line of each fenced block, so that two blocks in a row
// stay two (the reader gives every line of code the same format).
const QChar kMarkCodeStart(0xE002);

// The room between two blocks of any kind, as between two paragraphs: 12
// points after a block, below the 4 points that follow each line.
constexpr qreal kBlockSpacing = 12;
constexpr qreal kLineSpacing = 4;
constexpr qreal kGap = kBlockSpacing + kLineSpacing;
// A table's lines are 1 point wide, collapsed into one between two cells.
// The layout then keeps room for the table's own border besides the lines
// it draws: 1 point above the top line and 2 below the bottom one.
constexpr qreal kTableBorder = 1;
constexpr qreal kTableRoomAbove = 1;
constexpr qreal kTableRoomBelow = 2;

// The end of the number of an ordered list item's first line, or -1.
qsizetype orderedItemNumberEnd(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype digits = i;
    while (i < line.size() && line[i].isDigit() && line[i].unicode() < 0x80)
        ++i;
    if (i == digits || i - digits > 9 || i + 1 >= line.size())
        return -1;
    if (line[i] != QLatin1Char('.') && line[i] != QLatin1Char(')'))
        return -1;
    if (line[i + 1] != QLatin1Char(' ') && line[i + 1] != QLatin1Char('\t'))
        return -1;
    if (line.mid(i + 1).trimmed().isEmpty())
        return -1;
    return i;
}

// Where a fenced block's first line begins in `source` (after its
// indentation; a blank first line at its end), or -1 when the block holds no line.
qsizetype fenceContentStart(QStringView source, const AnswerMarkdown::Unit& fence)
{
    const qsizetype opening = source.indexOf(QLatin1Char('\n'), fence.begin);
    if (opening < 0 || opening + 1 >= fence.end)
        return -1;
    const qsizetype first = opening + 1;
    qsizetype lineEnd = source.indexOf(QLatin1Char('\n'), first);
    if (lineEnd < 0 || lineEnd > fence.end)
        lineEnd = fence.end;
    // The closing fence right after the opening one: no line of code.
    const QStringView line = source.mid(first, lineEnd - first).trimmed();
    const QStringView opener = source.mid(fence.begin, opening - fence.begin).trimmed();
    if (lineEnd == fence.end && line.size() >= 3 && line.startsWith(opener.left(3))
        && std::all_of(line.begin(), line.end(), [&](QChar c) { return c == opener[0]; }))
        return -1;
    qsizetype at = first;
    while (at < lineEnd && source[at].isSpace())
        ++at;
    return at;
}

QString markedSource(const QString& markdown)
{
    QString source = markdown;
    source.remove(kMarkOpen);
    source.remove(kMarkClose);
    source.remove(kMarkCodeStart);
    QString marked;
    marked.reserve(source.size() + source.size() / 16);
    qsizetype copied = 0;
    for (const AnswerMarkdown::Unit& unit : AnswerMarkdown::units(source)) {
        if (unit.kind == AnswerMarkdown::Unit::Kind::fence) {
            const qsizetype at = fenceContentStart(source, unit);
            if (at < 0)
                continue;
            marked += QStringView(source).mid(copied, at - copied);
            marked += kMarkCodeStart;
            copied = at;
            continue;
        }
        if (unit.kind != AnswerMarkdown::Unit::Kind::line)
            continue;
        const QStringView line = QStringView(source).mid(unit.begin, unit.end - unit.begin);
        const qsizetype numberEnd = orderedItemNumberEnd(line);
        if (numberEnd < 0)
            continue;
        qsizetype digits = numberEnd;
        while (digits > 0 && line[digits - 1].isDigit())
            --digits;
        qsizetype at = line.size();
        while (at > 0 && line[at - 1].isSpace())
            --at;
        marked += QStringView(source).mid(copied, unit.begin + at - copied);
        marked += kMarkOpen;
        marked += line.mid(digits, numberEnd - digits);
        marked += kMarkClose;
        copied = unit.begin + at;
    }
    marked += QStringView(source).mid(copied);
    return marked;
}

bool isCode(const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    return format.nonBreakableLines() || format.hasProperty(QTextFormat::BlockCodeFence);
}

bool inTable(const QTextBlock& block)
{
    return qobject_cast<QTextTable*>(QTextCursor(block).currentFrame()) != nullptr;
}

// The markdown reader's dialect without its underline extension, which
// would read `_emphasis_` and `__strong__` as underlined text.
constexpr int kUnderlineExtension = 0x4000;
const QTextDocument::MarkdownFeatures kFeatures = QTextDocument::MarkdownFeatures::fromInt(
    (QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML) & ~kUnderlineExtension);

// The markdown reader starts a table that follows a code block with an empty
// line in its first cell, and puts the cell's text on a line of its own that
// lacks the cell's weight: join them and give the text its weight back.
void repairFirstCell(QTextTable* table, QTextCursor& cursor)
{
    const QTextTableCell cell = table->cellAt(0, 0);
    const QTextBlock first = cell.firstCursorPosition().block();
    if (!first.text().isEmpty() || !first.next().isValid() || first.next().position() > cell.lastPosition())
        return;
    cursor.setPosition(first.position());
    cursor.deleteChar();
    const QTextCharFormat cellFormat = cell.format();
    if (cellFormat.hasProperty(QTextFormat::FontWeight)) {
        QTextCharFormat weight;
        weight.setFontWeight(cellFormat.fontWeight());
        cursor.setPosition(cell.firstPosition());
        cursor.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(weight);
    }
}

QFont monospaceFont()
{
    QFont font = ViewTheme::font(13);
    font.setFamilies({ QFontDatabase::systemFont(QFontDatabase::FixedFont).family(), QStringLiteral("DejaVu Sans Mono"),
                       QStringLiteral("monospace") });
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

// Inline code within a line of text: the code blocks' monospace font, made
// no taller above or below the baseline than the text around it, so that a
// line holding code keeps the height and baseline of any other, and a list
// item's mark, placed by the text's font, stays where it is on every item.
QFont inlineCodeFont(const QFont& body)
{
    QFont font = monospaceFont();
    const QFontMetricsF text(body);
    for (int round = 0; round < 4; ++round) {
        const QFontMetricsF code(font);
        const qreal over = std::max(code.ascent() / text.ascent(), code.descent() / text.descent());
        if (!(over > 1))
            break;
        font.setPointSizeF(font.pointSizeF() / over * 0.999);
    }
    return font;
}

// A text as a plain copy gives it: line breaks within a block as line
// breaks, no-break spaces as spaces.
QString plainLine(QString text)
{
    for (QChar& c : text) {
        if (c == QChar::LineSeparator)
            c = QLatin1Char('\n');
        else if (c == QChar::Nbsp)
            c = QLatin1Char(' ');
    }
    return text;
}

// A cell on one line, so that its row stays one: what would break or
// separate it (its own line breaks, a tab) becomes a space.
QString cellText(const QTextTableCell& cell)
{
    QStringList blocks;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (!it.currentFrame())
            blocks.append(it.currentBlock().text());
    }
    QString text = blocks.join(QLatin1Char(' '));
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator || c == QChar::Nbsp)
            c = QLatin1Char(' ');
    }
    return text;
}

// The lines of a frame's blocks and tables, in order. The empty blocks
// that stand right before and after a table hold no text of the answer
// (the layout hides them): they give no line.
void appendPlainLines(QTextFrame* frame, QStringList& lines)
{
    bool afterTable = false;
    bool lastWasEmptyBlock = false;
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            if (lastWasEmptyBlock)
                lines.removeLast();
            for (int row = 0; row < table->rows(); ++row) {
                QStringList cells;
                for (int column = 0; column < table->columns(); ++column) {
                    const QTextTableCell cell = table->cellAt(row, column);
                    // A cell that spans several is given once, at its start.
                    cells.append(cell.row() == row && cell.column() == column ? cellText(cell) : QString());
                }
                lines.append(cells.join(QLatin1Char('\t')));
            }
            afterTable = true;
            lastWasEmptyBlock = false;
            continue;
        }
        if (QTextFrame* inner = it.currentFrame()) {
            appendPlainLines(inner, lines);
            afterTable = lastWasEmptyBlock = false;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        const bool empty = block.length() == 1;
        if (std::exchange(afterTable, false) && empty)
            continue;
        lines.append(plainLine(block.text()));
        lastWasEmptyBlock = empty;
    }
}

// A copy's plain text: the lines of its blocks and tables.
QString plainText(const QTextDocumentFragment& fragment)
{
    QTextDocument document;
    QTextCursor(&document).insertFragment(fragment);
    QStringList lines;
    appendPlainLines(document.rootFrame(), lines);
    return lines.join(QLatin1Char('\n'));
}

// The selection of `cursor` on `document` as a copy carries it: what is
// selected and nothing more.
QTextDocumentFragment selectedFragment(const QTextDocument& document, const QTextCursor& cursor)
{
    const QTextDocumentFragment fragment(cursor);
    // Qt's copy of a selection whose text starts within a list item, past
    // the document's start, puts an empty paragraph before the item to hold
    // its list: the copy would start with a line feed (and an empty
    // paragraph) that was never selected. Only a selection that starts with
    // a paragraph's end starts with one of its own.
    const int start = cursor.selectionStart();
    if (cursor.hasComplexSelection() || start == 0 || !document.findBlock(start).textList()
        || document.characterAt(start) == QChar::ParagraphSeparator)
        return fragment;
    QString text = plainText(fragment);
    if (!text.startsWith(QLatin1Char('\n')))
        return fragment;
    text.remove(0, 1);
    // The selection alone, with its formats: a copy of the document with
    // what lies before and after it taken out.
    const std::unique_ptr<QTextDocument> alone(document.clone());
    QTextCursor trim(alone.get());
    trim.setPosition(cursor.selectionEnd());
    trim.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    trim.removeSelectedText();
    trim.setPosition(0);
    trim.setPosition(start, QTextCursor::KeepAnchor);
    trim.removeSelectedText();
    QTextDocumentFragment trimmed(alone.get());
    // Where taking out moved more than it should (a table next to the
    // selection), the selected text at least.
    return plainText(trimmed) == text ? trimmed : QTextDocumentFragment::fromPlainText(text);
}

// The mark a list item is drawn with, as text: a task's box, a bullet, or
// the item's number with what its list puts around it.
QString itemMark(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list)
        return {};
    switch (block.blockFormat().marker()) {
    case QTextBlockFormat::MarkerType::Unchecked: return QStringLiteral("\u2610");
    case QTextBlockFormat::MarkerType::Checked: return QStringLiteral("\u2612");
    case QTextBlockFormat::MarkerType::NoMarker: break;
    }
    switch (list->format().style()) {
    case QTextListFormat::ListDisc: return QStringLiteral("\u2022");
    case QTextListFormat::ListCircle: return QStringLiteral("\u25E6");
    case QTextListFormat::ListSquare: return QStringLiteral("\u25AA");
    default: return list->itemText(block);
    }
}

// `cursor`'s selection on `copy`, a clone of the document it selects in,
// its end moved by `endShift`.
QTextCursor sameSelection(QTextDocument* copy, const QTextCursor& cursor, int endShift = 0)
{
    QTextCursor on(copy);
    on.setPosition(cursor.selectionStart());
    on.setPosition(cursor.selectionEnd() + endShift, QTextCursor::KeepAnchor);
    return on;
}

// How far a list within a list stands in from its outer list in a plain copy.
constexpr int kPlainListIndent = 4;

} // namespace

AnswerDocument::AnswerDocument(QObject* parent) : QTextDocument(parent)
{
    setUndoRedoEnabled(false);
    setDocumentMargin(0);
    setDefaultFont(ViewTheme::font(14));
    // A word longer than the line, a long address or a long line of code,
    // wraps where it must: nothing is ever wider than the text's width.
    QTextOption option = defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setDefaultTextOption(option);
}

QVariant AnswerDocument::loadResource(int, const QUrl&)
{
    return {};
}

void AnswerDocument::setAnswer(const QString& markdown)
{
    setMarkdown(markedSource(markdown), kFeatures);

    QTextCursor cursor(this);
    for (QTextFrame* frame : rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            repairFirstCell(table, cursor);
    }
    QHash<QTextList*, int> starts;
    QList<int> pictures;
    QSet<int> codeStarts; // block numbers
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        // The first line of each fenced block.
        for (qsizetype mark = block.text().indexOf(kMarkCodeStart); mark >= 0; mark = block.text().indexOf(kMarkCodeStart)) {
            codeStarts.insert(block.blockNumber());
            cursor.setPosition(block.position() + int(mark));
            cursor.setPosition(block.position() + int(mark) + 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        // The numbers marked in the source.
        for (qsizetype open = block.text().indexOf(kMarkOpen); open >= 0; open = block.text().indexOf(kMarkOpen)) {
            const QString text = block.text();
            qsizetype close = text.indexOf(kMarkClose, open);
            if (close < 0)
                close = open;
            QTextList* list = block.textList();
            if (list && list->itemNumber(block) == 0 && !starts.contains(list))
                starts.insert(list, text.mid(open + 1, close - open - 1).toInt());
            cursor.setPosition(block.position() + int(open));
            cursor.setPosition(block.position() + int(close) + 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                pictures.prepend(it.fragment().position());
        }
    }

    // A picture is never fetched: its description stands in its place.
    for (int position : pictures) {
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        const QString description = cursor.charFormat().property(QTextFormat::ImageAltText).toString();
        cursor.removeSelectedText();
        cursor.insertText(description, QTextCharFormat());
    }

    // Spacing: 4 points between lines, 12 after each block; the lines of a
    // code block stay together, in a monospace font, and wrap like any other
    // line rather than run past the edge. Between a table and what is around
    // it the same room as between two paragraphs: the layout drops the
    // margin of a block in front of a table and hides the empty block that
    // always follows one, so the table's top margin and that empty block's
    // bottom margin hold the room.
    QTextCharFormat code;
    code.setFont(monospaceFont(), QTextCharFormat::FontPropertiesAll);
    QTextCharFormat inlineCode;
    inlineCode.setFont(inlineCodeFont(defaultFont()), QTextCharFormat::FontPropertiesAll);
    QList<std::pair<int, int>> inlineCodeSpans;
    QSet<int> afterTables; // positions of the empty blocks that follow tables
    for (QTextFrame* frame : rootFrame()->childFrames()) {
        if (qobject_cast<QTextTable*>(frame))
            afterTables.insert(frame->lastPosition() + 1);
    }
    bool nextIsCode = begin().isValid() && isCode(begin());
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        const QTextBlock next = block.next();
        const bool blockIsCode = nextIsCode;
        nextIsCode = next.isValid() && isCode(next);
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(kLineSpacing, QTextBlockFormat::LineDistanceHeight);
        format.setTopMargin(0);
        format.setNonBreakableLines(false);
        const bool cell = inTable(block);
        const bool joined = blockIsCode && nextIsCode && !codeStarts.contains(next.blockNumber());
        const bool hiddenAfterTable = block.length() == 1 && afterTables.contains(block.position());
        if (cell || joined || !next.isValid())
            format.setBottomMargin(0);
        else if (hiddenAfterTable)
            format.setBottomMargin(kGap - kTableRoomBelow);
        else
            format.setBottomMargin(kBlockSpacing);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
        if (blockIsCode) {
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(code);
        } else {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().fontFixedPitch())
                    inlineCodeSpans.append({ fragment.position(), fragment.position() + fragment.length() });
            }
        }
    }
    for (const auto& [from, to] : inlineCodeSpans) {
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(inlineCode);
    }
    for (QTextFrame* frame : rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            QTextTableFormat format = table->format();
            format.setBorder(kTableBorder);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderBrush(QColor(128, 128, 128, 110));
            format.setBorderCollapse(true);
            format.setCellSpacing(0);
            format.setCellPadding(6);
            // Nothing above the first table of the answer; under a block of
            // text its last line's 4 points are there already; under another
            // table the room that table keeps below its line is.
            const QTextBlock previous = findBlock(table->firstPosition() - 1); // ends where the table begins
            const bool underTable = previous.length() == 1 && afterTables.contains(previous.position());
            const bool first = previous.position() == 0 && previous.length() == 1;
            if (underTable)
                format.setTopMargin(kGap - kTableRoomBelow - kTableRoomAbove);
            else
                format.setTopMargin(first ? 0 : kBlockSpacing - kTableRoomAbove);
            format.setBottomMargin(0);
            table->setFormat(format);
        }
    }

    // A list that starts past 1 carries its numbers as text.
    const QFontMetricsF metrics(defaultFont());
    for (auto it = starts.cbegin(); it != starts.cend(); ++it) {
        if (it.value() == 1)
            continue;
        QTextList* list = it.key();
        const QString suffix = list->format().numberSuffix();
        QList<QTextBlock> items;
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i));
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QTextBlock& item = items[i];
            list->remove(item);
            const QString number = QString::number(it.value() + i) + suffix + QLatin1Char(' ');
            QTextBlockFormat format = item.blockFormat();
            format.setTextIndent(-metrics.horizontalAdvance(number));
            cursor.setPosition(item.position());
            cursor.setBlockFormat(format);
            cursor.insertText(number, QTextCharFormat());
        }
    }
}

QStringList AnswerDocument::blockTexts() const
{
    QStringList texts;
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        if (block.textList())
            texts.append(itemMark(block) + QLatin1Char(' ') + block.text());
        else
            texts.append(block.text());
    }
    return texts;
}

AnswerDocument::Copy AnswerDocument::copy(const QTextCursor& cursor) const
{
    Copy copy;
    const std::unique_ptr<QTextDocument> marked(clone());
    // Formatted: the blocks without the room between lines that the answer
    // is drawn with (other programs read it as a height of their own).
    QTextCursor edit(marked.get());
    for (QTextBlock block = marked->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (!format.hasProperty(QTextFormat::LineHeight) && !format.hasProperty(QTextFormat::LineHeightType))
            continue;
        format.clearProperty(QTextFormat::LineHeight);
        format.clearProperty(QTextFormat::LineHeightType);
        edit.setPosition(block.position());
        edit.setBlockFormat(format);
    }
    copy.html = selectedFragment(*marked, sameSelection(marked.get(), cursor)).toHtml();

    // Plain: the marks of the list items whose beginnings are selected, as
    // text in front of them. A selection of table cells holds no list item.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QList<QTextBlock> items;
    int outermost = std::numeric_limits<int>::max();
    if (!cursor.hasComplexSelection()) {
        for (QTextBlock block = findBlock(start); block.isValid() && block.position() < end; block = block.next()) {
            if (block.position() >= start && block.textList()) {
                items.append(block);
                outermost = std::min(outermost, block.textList()->format().indent());
            }
        }
    }
    int added = 0;
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        const QString mark = QString(kPlainListIndent * (it->textList()->format().indent() - outermost), QLatin1Char(' '))
            + itemMark(*it) + QLatin1Char(' ');
        edit.setPosition(it->position());
        edit.insertText(mark);
        added += int(mark.size());
    }
    copy.text = plainText(selectedFragment(*marked, sameSelection(marked.get(), cursor, added)));
    return copy;
}
