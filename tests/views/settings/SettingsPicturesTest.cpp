// Pictures of each tab, light and dark, into build/pictures/.
#include "SettingsViewFixture.h"

#include "app/AppAppearance.h"
#include "views/settings/SettingsPage.h"
#include "views/settings/SettingsTab.h"

#include <QDir>
#include <QImage>
#include <QLayout>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace settingsview;

namespace {

// Fills the image with the palette's window colour before drawing, so areas the widget leaves
// unpainted show that colour; a pixel ratio of 1 keeps one image pixel per widget pixel on any
// screen scale.
QImage render(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    image.fill(widget->palette().color(QPalette::Window));
    widget->render(&image);
    return image;
}

// For each appearance and each tab, a fresh fixture opens on that tab by its stored id, and the
// window is saved as a picture, plus the whole page when it is taller than the window.
TEST(SettingsPicturesTest, EachTabLightAndDark)
{
    const QString folder = QStringLiteral(CORVANTA_BINARY_DIR "/pictures");
    QDir().mkpath(folder);
    for (const bool dark : { false, true }) {
        for (const SettingsTab& tab : SettingsTabs::all()) {
            SCOPED_TRACE(tab.id.toStdString());
            SettingsViewFixture fixture(QByteArray(R"({"selectedSettingsTab":")") + tab.id.toUtf8()
                                        + R"(","showNetwork":true,"performanceAlertsSnoozedUntil":4102444800.0})");
            // Gives the quota store a usage of 12 of a limit of 50, so a page that shows it has
            // figures to draw.
            fixture.quotaStore->ingest(QJsonObject {
                { "ai_usage", QJsonObject { { "used", 12 }, { "limit", 50 }, { "resets_on", "January 1" } } } });
            SettingsView* view = fixture.makeView();
            AppAppearance::apply(view, dark ? AppTheme::dark : AppTheme::light);
            // Without this the window colour is not painted behind the children, and the corner
            // checked below would not show the appearance.
            view->setAutoFillBackground(true);
            QCoreApplication::processEvents();
            const QImage picture = render(view);
            // The window's opening size; every picture is expected at 800 by 680.
            EXPECT_EQ(picture.size(), QSize(800, 680));
            const QString name = QStringLiteral("settings-") + tab.id + (dark ? "-dark" : "-light") + ".png";
            EXPECT_TRUE(picture.save(folder + "/" + name));
            // Pages taller than the window: the whole page too.
            if (auto* page = qobject_cast<SettingsPage*>(view->currentPage())) {
                QWidget* content = page->widget();
                const int width = content->width();
                // With height-for-width the layout's full height at the current width is asked
                // for, otherwise the size hint; only a page taller than its viewport is resized
                // and drawn whole.
                const int height = content->layout()->hasHeightForWidth()
                    ? content->layout()->totalHeightForWidth(width)
                    : content->sizeHint().height();
                if (height > page->viewport()->height()) {
                    content->resize(width, height);
                    QImage whole(content->size(), QImage::Format_ARGB32_Premultiplied);
                    whole.fill(view->palette().color(QPalette::Window));
                    content->render(&whole);
                    EXPECT_TRUE(whole.save(folder + "/settings-" + tab.id + "-whole" + (dark ? "-dark" : "-light")
                                           + ".png"));
                }
            }
            // The page is painted in its appearance: the window colour at the
            // bottom corner.
            const int lightness = picture.pixelColor(4, picture.height() - 4).lightness();
            // Lightness runs 0 to 255, read 4 pixels in from the bottom-left corner: dark must be
            // under 100, light over 150.
            if (dark)
                EXPECT_LT(lightness, 100);
            else
                EXPECT_GT(lightness, 150);
        }
    }
}

TEST(SettingsPicturesTest, ProblemLinesLightAndDark)
{
    const QString folder = QStringLiteral(CORVANTA_BINARY_DIR "/pictures");
    QDir().mkpath(folder);
    for (const bool dark : { false, true }) {
        SettingsViewFixture fixture(R"({"showCPU": true})");
        // The login item refuses with this reason, so turning Launch at Login on fails and its
        // line appears.
        fixture.loginItem.failure
            = QStringLiteral("Could not write /home/someone/.config/autostart/com.corvanta.app.desktop: No space left on device");
        SettingsView* view = fixture.makeView();
        AppAppearance::apply(view, dark ? AppTheme::dark : AppTheme::light);
        view->setAutoFillBackground(true);
        testing::internal::CaptureStdout();
        fixture.settings->launchAtLogin = true;
        // A read-only preferences file makes the following change unsaveable, so the save problem
        // line shows as well.
        ASSERT_EQ(::chmod(QFile::encodeName(fixture.defaults->filePath()).constData(), 0400), 0);
        fixture.settings->showCPU = false;
        testing::internal::GetCapturedStdout();
        QWidget* problems = view->findChild<QWidget*>(QStringLiteral("settings.problems"));
        // Launch at Login falling back to false, within 5000 ms, means the refusal has come back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.settings->launchAtLogin.get(); }, 5000));
        ASSERT_TRUE(problems->isVisible());
        QCoreApplication::processEvents();
        const QImage picture = render(view);
        // QRect's bottom is its top plus height minus one, so this holds when the lines touch the
        // window's bottom edge.
        EXPECT_EQ(problems->geometry().bottom(), view->height() - 1);
        EXPECT_TRUE(picture.save(folder + "/settings-problems" + (dark ? "-dark" : "-light") + ".png"));
    }
}

} // namespace
