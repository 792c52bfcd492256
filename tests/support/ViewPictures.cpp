/*
 * Renders widgets to images in the application's light and dark palettes and saves them as PNG
 * files in a pictures folder under the build directory. renderWidget applies the palette, shows a
 * hidden window off screen, settles its layouts, sizes it and paints it onto an image filled with
 * the window colour, then puts the palette back; renderPicture does this once for each palette and
 * saves both. PictureSheet gathers captioned rows of widgets in one fixed-size sheet, rendered the
 * same way.
 */
#include "support/ViewPictures.h"

#include "app/AppAppearance.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

namespace testsupport {

namespace {

void settle(QWidget* widget)
{
    // Several rounds, as activating a layout can post further layout requests.
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (widget->layout())
            widget->layout()->activate();
    }
}

QSize chosenSize(QWidget* widget, QSize size)
{
    // An explicit size wins, then a size the widget was already resized to, then its hints: a
    // 200x0 size hint with a 150x30 least hint gives 200x30.
    if (size.isValid() && !size.isEmpty())
        return size;
    if (widget->testAttribute(Qt::WA_Resized) && !widget->size().isEmpty())
        return widget->size();
    QSize hint = widget->sizeHint().expandedTo(widget->minimumSizeHint()).expandedTo(QSize(1, 1));
    // A widget whose height follows its width gets the height for the chosen width, at least 1.
    if (widget->hasHeightForWidth())
        hint.setHeight(std::max(1, widget->heightForWidth(hint.width())));
    return hint;
}

} // namespace

QString picturesDir()
{
    const QString dir = QStringLiteral(CORVANTA_BINARY_DIR "/pictures");
    QDir().mkpath(dir);
    return dir;
}

QImage renderWidget(QWidget* widget, bool dark, QSize size)
{
    const QPalette original = widget->palette();
    // Remembered so that a widget without its own palette goes back to inheriting one rather than
    // keeping a copy.
    const bool hadOwnPalette = widget->testAttribute(Qt::WA_SetPalette);
    widget->setPalette(AppAppearance::palette(dark));
    if (widget->isWindow() && !widget->isVisible()) {
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        widget->show();
    }
    // Settled before sizing so the hints are current, and after so the children take the new size.
    settle(widget);
    widget->resize(chosenSize(widget, size));
    settle(widget);

    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    // A ratio of 1 makes one image pixel per widget pixel.
    image.setDevicePixelRatio(1.0);
    // Areas the widget leaves unpainted show the palette's window colour.
    image.fill(AppAppearance::palette(dark).color(QPalette::Window));
    {
        QPainter painter(&image);
        // An empty region paints the whole widget with its children; without DrawWindowBackground
        // the fill above stays the background.
        widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    if (hadOwnPalette)
        widget->setPalette(original);
    else
        widget->setPalette(QPalette());
    return image;
}

Pictures renderPicture(QWidget* widget, const QString& name, QSize size)
{
    Pictures pictures;
    const QString dir = picturesDir();
    pictures.light = renderWidget(widget, false, size);
    pictures.dark = renderWidget(widget, true, size);
    pictures.lightPath = dir + QLatin1Char('/') + name + QStringLiteral("-light.png");
    pictures.darkPath = dir + QLatin1Char('/') + name + QStringLiteral("-dark.png");
    pictures.light.save(pictures.lightPath);
    pictures.dark.save(pictures.darkPath);
    return pictures;
}

PictureSheet::PictureSheet() : m_sheet(std::make_unique<QWidget>())
{
    auto* layout = new QVBoxLayout(m_sheet.get());
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(6);
    // SetFixedSize keeps the sheet at its layout's size hint as rows are added.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

PictureSheet::~PictureSheet() = default;

void PictureSheet::addRow(const QString& caption, const QList<QWidget*>& pieces, QSize pieceSize)
{
    auto* layout = static_cast<QVBoxLayout*>(m_sheet->layout());
    auto* label = new QLabel(caption);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(8);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    // Spacing goes only between rows, not above the first caption.
    if (layout->count() > 0)
        layout->addSpacing(8);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    for (QWidget* piece : pieces) {
        // An invalid or empty pieceSize leaves each piece at its own size.
        if (pieceSize.isValid() && !pieceSize.isEmpty())
            piece->setFixedSize(pieceSize);
        row->addWidget(piece, 0, Qt::AlignTop);
    }
    // The stretch keeps the pieces packed to the left.
    row->addStretch(1);
    layout->addLayout(row);
}

QWidget* PictureSheet::widget() const
{
    return m_sheet.get();
}

Pictures PictureSheet::render(const QString& name)
{
    return renderPicture(m_sheet.get(), name);
}

} // namespace testsupport
