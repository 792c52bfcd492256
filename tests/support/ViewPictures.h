#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <memory>

class QWidget;

// Pictures of views for people to look at: any widget rendered offscreen in
// light and dark (DejaVu Sans, pixel ratio 1, en_US, UTC, as the test main
// sets them) into <build>/pictures/<name>-light.png and <name>-dark.png.
//
//     DashboardView view(...);
//     testsupport::renderPicture(&view, "dashboard-detailed", QSize(404, 806));
//
// The appearance is given the way the application gives it to a window
// (AppAppearance::palette), so views that follow ViewTheme paint exactly as
// they do on screen.
namespace testsupport {

struct Pictures {
    QImage light;
    QImage dark;
    QString lightPath;
    QString darkPath;
};

QString picturesDir();

// One rendering without a file. `size` empty: the widget's size when it has
// been given one, else its size hint (height for width honoured).
QImage renderWidget(QWidget* widget, bool dark, QSize size = {});

// Both renderings, written as PNG files.
Pictures renderPicture(QWidget* widget, const QString& name, QSize size = {});

// A sheet of captioned rows of pieces, for the pictures of small parts:
//
//     testsupport::PictureSheet sheet;
//     sheet.addRow("Empty and full", { gaugeAt(0), gaugeAt(1) }, QSize(80, 80));
//     sheet.render("kit-ring-gauge");
//
// The sheet owns the pieces it is given.
class PictureSheet {
public:
    PictureSheet();
    ~PictureSheet();
    PictureSheet(const PictureSheet&) = delete;
    PictureSheet& operator=(const PictureSheet&) = delete;

    // `pieceSize` empty: each piece at its size hint.
    void addRow(const QString& caption, const QList<QWidget*>& pieces, QSize pieceSize = {});
    QWidget* widget() const;
    Pictures render(const QString& name);

private:
    std::unique_ptr<QWidget> m_sheet;
};

} // namespace testsupport
