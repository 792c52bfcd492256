// A process can be named anything, bidirectional controls included: a name
// holding U+202E must never turn the text around it backwards. The process
// goes through the monitor, the alerts and the history store into every view
// that shows process names; each view's texts (drawn, tool tips and what a
// screen reader reads) must show it as a name.
#include "alerts/SmartAlertMonitor.h"
#include "alerts/WeeklyReportEngine.h"
#include "app/DashboardServices.h"
#include "app/SettingsFixture.h"
#include "history/DatabaseManager.h"
#include "monitoring/MonitorHarness.h"
#include "platform/ChildProcess.h"
#include "services/AIExplainerService.h"
#include "services/AIQuotaStore.h"
#include "support/IncidentHistorySeed.h"
#include "views/center/CenterSectionWait.h"
#include "views/center/CorvantaCenterNavigationModel.h"
#include "views/center/CorvantaCenterOverviewView.h"
#include "views/center/sessions/CorvantaSessionsView.h"
#include "views/history/HistoryView.h"
#include "views/kit/SessionCsvExport.h"
#include "views/dashboard/DashboardView.h"
#include "views/incidents/IncidentDetailView.h"
#include "views/incidents/IncidentTimelineView.h"
#include "views/incidents/IncidentTimelineViewModel.h"
#include "views/insight/AIInsightWindowView.h"
#include "views/processes/ExtendedProcessView.h"
#include "views/processes/ProcessDialogs.h"
#include "views/processes/ProcessTableModel.h"
#include "common/ProcessNameText.h"
#include "monitoring/ProcessControl.h"
#include "views/report/WeeklyReportView.h"

#include <QAbstractItemView>
#include <QTableView>
#include <QAccessible>
#include <QMenu>
#include <QMessageBox>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <set>

namespace {

// Right-to-left embedding, override, isolate and mark around and inside
// the name: shown, it reads "corvanta-evil".
const QString kName = QString::fromUtf16(u"\u202Bcorvanta\u202E-evil\u2067\u200F");
// The name with every control taken out. Because kName has U+202E between its two halves, a text
// holds this only if a view stripped the controls from inside the name before showing it.
const QString kShown = QStringLiteral("corvanta-evil");

// Takes in the Arabic letter mark, the left-to-right and right-to-left marks, the embeddings and
// overrides U+202A to U+202E, and the isolates U+2066 to U+2069. A view's own isolates around a
// name count here too; fault removes them before it asks.
bool isBidiControl(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// One text a view shows: drawn on screen (or in a tool tip, or by the
// notification server) or read by a screen reader.
struct ShownText {
    // Says where the text came from, so that a failure message can point at the widget or
    // accessible node that showed it.
    QString where;
    QString text;
    bool read = false; // spoken, not laid out on screen
};

// A paint device that keeps the text it is given to draw, as the lines it
// makes: runs of text drawn edge to edge on one baseline by one widget.
class TextRecorder final : public QPaintDevice {
    // Records text and draws nothing else. Pixmaps, images, paths and polygons are dropped, so
    // only text items reach the lines.
    class Engine final : public QPaintEngine {
    public:
        // With every feature claimed, QPainter hands text to drawTextItem as it is, with no
        // emulation of its own.
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) { }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { }
        void drawPath(const QPainterPath&) override { }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
        Type type() const override { return QPaintEngine::User; }
        void drawTextItem(const QPointF& position, const QTextItem& item) override
        {
            // The combined transform puts positions in root coordinates, so pieces drawn by child
            // widgets can be compared on one baseline.
            const QTransform transform = painter()->combinedTransform();
            const QPointF start = transform.map(position);
            const qreal end = transform.map(position + QPointF(item.width(), 0)).x();
            // This is null when the device is not a widget, and describe then shows "?".
            const auto* widget = dynamic_cast<const QWidget*>(painter()->device());
            if (!lines.empty()) {
                Line& last = lines.back();
                const bool sameLine = std::abs(last.baseline - start.y()) < 0.5;
                // This joins a piece to the line before only if the same widget drew both, the
                // baselines are within half a pixel and the gap is under one pixel. For example,
                // "corvanta" ending at x 70 and "-evil" starting at 70.4 become one line, so a
                // name split into runs is still checked as one text.
                if (last.widget == widget && sameLine && std::abs(last.end - start.x()) < 1) {
                    last.text += item.text();
                    last.end = end;
                    return;
                }
            }
            lines.push_back({ widget, start.y(), end, item.text() });
        }

        struct Line {
            const QWidget* widget;
            qreal baseline;
            qreal end;
            QString text;
        };
        // Kept in drawing order. Only the last line can grow, so a piece that continues an
        // earlier, non-last line starts a new one.
        std::vector<Line> lines;
    };

public:
    explicit TextRecorder(QSize size) : m_size(size) { }
    // m_engine is mutable because this override is const.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<Engine::Line>& lines() const { return m_engine.lines; }

protected:
    // Reports a 96 dpi screen at a pixel ratio of 1, so that layout and text sizes match the
    // values in the metric switch whatever the test machine's screen is.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        // Millimetres at 96 dpi: pixels × 25.4 / 96, kept in integers as × 254 / 960. For example,
        // 960 pixels is 254 mm.
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return std::numeric_limits<int>::max();
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // The scaled ratio is the ratio 1 multiplied by Qt's fixed scale factor.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable Engine m_engine;
};

// Class name, then the object name if there is one, for example "QLabel status".
QString describe(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("?");
    const QString name = widget->objectName();
    return QString::fromLatin1(widget->metaObject()->className())
        + (name.isEmpty() ? QString() : QLatin1Char(' ') + name);
}

// Rich-text tool tips are turned into the plain text a user sees, so markup tags neither show up
// as text nor split the name.
QString plain(const QString& toolTip)
{
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

// Every text the widgets under `root` show now: what they draw, their tool
// tips (an item view's per item) and the names, descriptions and values of
// the accessible tree.
std::vector<ShownText> textsOf(QWidget* root)
{
    std::vector<ShownText> texts;
    TextRecorder recorder(root->size());
    // Renders the whole tree under root into the recorder, children included, at root's own size.
    root->render(&recorder);
    for (const auto& line : recorder.lines())
        texts.push_back({ QStringLiteral("drawn by ") + describe(line.widget), line.text });

    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // Root goes first so that its own tool tip and item tips are collected too.
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        // Widgets hidden under root show nothing and are skipped. Root itself is kept, even if it
        // is a window that is not shown.
        if (!widget->isVisibleTo(root) && widget != root)
            continue;
        if (!widget->toolTip().isEmpty())
            texts.push_back({ QStringLiteral("tool tip of ") + describe(widget), plain(widget->toolTip()) });
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            // Only the top-level rows under the view's root index are walked. Each cell's
            // ToolTipRole is read, because an item view shows tips per item rather than from the
            // widget.
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
                for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                    const QModelIndex index = model->index(row, column, view->rootIndex());
                    const QString tip = index.data(Qt::ToolTipRole).toString();
                    if (!tip.isEmpty())
                        texts.push_back({ QStringLiteral("item tool tip in ") + describe(view), plain(tip) });
                }
        }
    }

    // The accessible tree can hand out the same interface more than once. The seen set, together
    // with the depth limit of 40, keeps the walk finite.
    std::set<QAccessibleInterface*> seen;
    const std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        // A node marked invisible is skipped together with everything under it, just as a reader
        // passes it by.
        if (!node || !node->isValid() || depth > 40 || !seen.insert(node).second || node->state().invisible)
            return;
        const QString where = QStringLiteral("read from ")
            + QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(node->role()))
            + (node->object() ? QStringLiteral(" of ") + QString::fromLatin1(node->object()->metaObject()->className())
                                    + QLatin1Char(' ') + node->object()->objectName()
                              : QString());
        for (const QAccessible::Text kind : { QAccessible::Name, QAccessible::Description, QAccessible::Value }) {
            const QString text = node->text(kind);
            if (!text.isEmpty())
                texts.push_back({ where, text, true });
        }
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(root), 0);
    return texts;
}

// What is wrong with how one text shows the name, if anything. Shown on
// screen, the name is set off as an isolate (U+2068 … U+2069) unless it is
// the whole text; anywhere, no bidirectional control is left but the
// isolates around a name.
std::optional<QString> fault(const ShownText& shown)
{
    // Readers get the name alone: some speech engines and braille displays
    // present the isolates.
    if (shown.read && (shown.text.contains(QChar(0x2068)) || shown.text.contains(QChar(0x2069))))
        return QStringLiteral("a reader gets the isolates around the name");
    if (shown.read && shown.text.contains(QChar(0x200E)))
        return QStringLiteral("a reader gets the mark that sets the sentence's direction");
    // Matches one isolate, U+2068, then a run that contains no isolate control, then U+2069. An
    // isolate that holds another isolate control is not matched, and its controls are then
    // reported below.
    static const QRegularExpression isolate(QStringLiteral("\u2068[^\u2066-\u2069]*\u2069"));
    QString rest = shown.text;
    // A sentence that begins with the name is marked as left to right.
    if (rest.startsWith(QStringLiteral("\u200E\u2068")))
        rest.remove(0, 1);
    // Each isolated name is replaced by a word joiner rather than removed. The text on either side
    // then cannot run together into the name and look like a bare one.
    rest.replace(isolate, QStringLiteral("\u2060"));
    for (const QChar c : rest)
        if (isBidiControl(c))
            return QStringLiteral("a bidirectional control U+%1 is left").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    if (!shown.read && rest.contains(kShown) && shown.text.trimmed() != kShown)
        return QStringLiteral("the name is not set off from the text around it");
    return std::nullopt;
}

// True if any text holds the stripped name. A view that shows kName with its controls still inside
// does not count.
bool showsTheName(const std::vector<ShownText>& texts)
{
    return std::any_of(texts.begin(), texts.end(), [](const ShownText& t) { return t.text.contains(kShown); });
}

// Neither method calls its callback, so nothing is confirmed and no dialog opens.
class NoDialogs final : public ProcessDialogs {
public:
    void confirm(QWidget*, const Confirmation&, std::function<void(bool)>) override { }
    void notify(QWidget*, const QString&, const QString&, std::function<void()>) override { }
};

// The process-status tool's answer for any process, without running it.
class QuietPs final : public ChildProcess {
public:
    // Every call, whatever the program and arguments, gets the same exit status 0 and the same
    // single line of output.
    Result run(const QString&, const QStringList&, const Options&) override
    {
        Result result;
        result.status = Result::Status::exited;
        result.exitCode = 0;
        result.standardOutput = "  1000 01:02:03\n";
        return result;
    }
};

class NoSaving final : public SaveFileDialog {
public:
    // Never calls back, so no file is chosen or written.
    void ask(QWidget*, const Request&, std::function<void(const QString&)>) override { }
};

// The dashboard's services, whose monitor feeds the smart alerts, and the
// other views' own.
class ProcessNamesTest : public ::testing::Test, protected DashboardServices {
protected:
    ProcessNamesTest()
    {
        // Installed before anything below can run a child process. The destructor clears it before
        // ps, a member, is destroyed.
        ChildProcess::setShared(&ps);
        // Busy for over a minute, led by the named process: the status
        // sentence and the alert both name it.
        const QByteArray name = kName.toUtf8();
        // Two processes carry the name: the busiest at 91.5% CPU and about 5.2 GB, and a small
        // one. The other two are ordinary names for contrast.
        const QList<ProcessDetail> processes {
            monitortest::process(4301, name.constData(), 91.5, 31.0, 5'200'000'000),
            monitortest::process(4302, name.constData(), 3.5, 1.0, 120'000'000),
            monitortest::process(4303, "Xorg", 2.1, 1.8, 240'000'000),
            monitortest::process(4304, "pipewire", 1.2, 0.4, 60'000'000),
        };
        SystemMonitor::CycleResults cycle;
        cycle.cpuUsage = 97.0;
        cycle.processes = processes;
        // 1073741824 is 2^30, so this means 16 GiB in all with 6 GiB available.
        cycle.ram.total = 16.0 * 1073741824.0;
        cycle.ram.available = 6.0 * 1073741824.0;
        monitor.publish(cycle);
        // The same busy cycle is published twice, 61 seconds apart on the test clock, so the load
        // has lasted over a minute when the alert is judged.
        clock.advance(61);
        monitor.publish(cycle);

        // A recorded incident that it led.
        const std::int64_t start = clock.now().toSecsSinceEpoch() - 900;
        // The name is also written into the thermal-state field, so a view that shows that field
        // is checked too.
        seed.incident({ .startedAt = start, .endedAt = start + 600, .recoveryStartedAt = start + 500, .kind = "cpu",
                        .severity = 2, .topCPUProcess = kName, .topCPUUsage = 91, .topRAMProcess = kName,
                        .topRAMBytes = 5'200'000'000, .peakCPU = 97, .peakMemoryPressure = 40,
                        .worstThermalState = kName });
        seed.begin();
        // One sample every 10 seconds, from 120 seconds before the incident to 120 seconds after
        // it ends: 85 samples inside one begin/commit.
        for (std::int64_t t = start - 120; t <= start + 720; t += 10)
            seed.sample({ .timestamp = t, .cpu = 95, .memoryPressure = 40, .upload = 1000, .download = 5000,
                          .topCPUProcess = kName, .topCPUUsage = 91, .topRAMProcess = kName,
                          .topRAMBytes = 5'200'000'000 });
        seed.commit();

        // A recording session of the same name (another program can write
        // any name into the history file), its samples' thermal state too.
        store.startSession(kName);
        // Three samples 2 seconds apart. With the last advance the session lasts 8 seconds on the
        // test clock.
        for (int i = 0; i < 3; ++i) {
            clock.advance(2);
            store.insertSessionSample(60 + i, 40, 1e11, 100, 200, 40, MemoryPressureLevel::normal, kName, kName, 50);
        }
        clock.advance(2);
        store.stopSession();
    }

    ~ProcessNamesTest() override
    {
        // The views go first, so that none of them starts new loads while the store and pool are
        // being waited on.
        windows.clear();
        centertest::settle();
        // The timeline's worker runs one job at a time: once a last model's
        // first load is back, nothing reads the store any more.
        IncidentTimelineViewModel last(store);
        // Already idle means nothing to wait for. Otherwise the test waits up to a minute for the
        // signal.
        if (last.isLoading()) {
            QSignalSpy idle(&last, &IncidentTimelineViewModel::idle);
            EXPECT_TRUE(idle.wait(60'000));
        }
        // Only after every pooled job is done is it sound to destroy the members those jobs use.
        pool.waitForDone();
        ChildProcess::setShared(nullptr);
    }

    // Ownership goes to windows. The returned pointer stays valid until windows is cleared, which
    // the test does after each place.
    template <typename View>
    View* show(std::unique_ptr<View> view, QSize size)
    {
        View* shown = view.get();
        view->resize(size);
        view->show();
        // Lets the first layout and paint happen before anyone reads texts.
        QCoreApplication::processEvents();
        windows.push_back(std::move(view));
        return shown;
    }

    // The places that show process names, and what each shows.
    struct Place {
        const char* name;
        // Builds a fresh view on each call and returns what it shows.
        std::function<std::vector<ShownText>()> texts;
        // False where the name need not appear. Those places are still checked for faults in
        // whatever they show.
        bool namesTheProcess;
    };

    std::vector<Place> places();

    SettingsFixture standardSettings; // what a view reading the shared settings finds
    DatabaseManager& store = database;
    // Writes to the same history file in the test folder that the views read.
    testsupport::IncidentHistorySeed seed { folder.filePath(QStringLiteral("history.sqlite")) };
    QThreadPool pool;
    QuietPs ps;
    // No service address: every explanation ends at once, and nothing is sent.
    AIExplainerService offlineExplainer { AIExplainerService::Dependencies {} };
    QNetworkAccessManager network;
    AIQuotaStore quota { network, QString() };
    QuietNavigator navigator;
    NoSaving noSaving;
    NoDialogs dialogs;
    CorvantaCenterNavigationModel navigation { CorvantaCenterSection::overview };
    std::vector<std::unique_ptr<QWidget>> windows;
};

std::vector<ProcessNamesTest::Place> ProcessNamesTest::places()
{
    // Keeps the size the dashboard chose for itself. Every window here is sized before it is
    // shown.
    const auto dashboard = [this] {
        auto view = showDashboard(DashboardStyle::detailed, navigator, noSaving, [](std::int64_t) { return true; });
        const QSize size = view->size();
        return show(std::move(view), size);
    };
    const auto processes = [this] {
        auto* view = show(std::make_unique<ExtendedProcessView>(monitor, dialogs), QSize(1100, 760));
        ProcessInsightViewModel::Dependencies offline;
        offline.explainer = &offlineExplainer;
        view->setInsightDependencies(offline);
        // Fills the rows now rather than at the next sample, so the named processes are in the
        // table at once.
        view->refreshRows();
        QCoreApplication::processEvents();
        return view;
    };
    const auto insight = [this](const SelectedInsight& selected) {
        AIInsightViewModel::Dependencies offline;
        offline.explainer = &offlineExplainer;
        offline.quotaStore = &quota;
        auto* view = show(std::make_unique<AIInsightWindowView>(monitor, selected, offline), QSize(680, 620));
        const AIInsightViewModel& model = view->model();
        // Waits up to 10 seconds for the explanation to settle. Reading while it is loading or
        // idle would check only a placeholder.
        EXPECT_TRUE(QTest::qWaitFor([&model] {
            const auto kind = model.state().kind;
            return kind != AIExplainState::Kind::loading && kind != AIExplainState::Kind::idle;
        }, 10'000));
        QCoreApplication::processEvents();
        return view;
    };
    const auto incidents = [this] {
        auto* view = show(std::make_unique<IncidentTimelineView>(store, settings, nullptr, &pool), QSize(1180, 900));
        // The timeline loads on the pool, so the test waits for its section and expects the
        // incident's detail to be shown.
        centertest::waitForSection(view);
        EXPECT_TRUE(view->detailView()->isVisible());
        return view;
    };

    return {
        { "dashboard", [dashboard] { return textsOf(dashboard()); }, true },
        { "alert banner",
          [dashboard] {
              // Only the banner's texts are checked here, separately from the whole dashboard.
              QWidget* banner = dashboard()->findChild<QWidget*>(QStringLiteral("dashboard.alertBanner"));
              EXPECT_TRUE(banner && banner->isVisible());
              return banner ? textsOf(banner) : std::vector<ShownText>();
          },
          true },
        { "status item tool tip", [this] { return std::vector<ShownText> { { "tool tip", monitor.tooltipText() } }; },
          false },
        { "notifications",
          [this] {
              std::vector<ShownText> texts;
              // The notifications the alerts posted. The title and body are joined into one
              // on-screen text, under the request's identifier.
              for (const auto& request : center.requests)
                  texts.push_back({ request.identifier,
                                    request.content.title + QLatin1Char('\n') + request.content.body });
              return texts;
          },
          true },
        { "All Processes", [processes] { return textsOf(processes()); }, true },
        { "All Processes, combined",
          [processes] {
              ExtendedProcessView* view = processes();
              view->model().setViewMode(ProcessViewMode::combined);
              QCoreApplication::processEvents();
              return textsOf(view);
          },
          true },
        { "All Processes row menu",
          [processes] {
              ExtendedProcessView* view = processes();
              const auto* rows = static_cast<const ProcessTableModel*>(view->individualTable()->model());
              // The menu for pid 4301, the busy named process.
              QMenu* menu = view->rowMenu(rows->rowOf(QVariant::fromValue<qint64>(4301)));
              EXPECT_TRUE(menu);
              if (!menu)
                  return std::vector<ShownText>();
              // Popped up and shown before its texts are read, then closed afterwards.
              menu->popup(view->mapToGlobal(QPoint(20, 20)));
              EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
              std::vector<ShownText> texts = textsOf(menu);
              menu->close();
              return texts;
          },
          true },
        { "quit confirmation and notice",
          [processes] {
              ExtendedProcessView* view = processes();
              // Asks to quit the named process, which fills in the confirmation whose title,
              // message and button are then shown.
              view->model().chooseQuit(4301, true);
              const auto confirmation = view->model().confirmation();
              // Uses the standard dialogs rather than NoDialogs, so that real message boxes appear
              // as children of the view.
              ProcessDialogs::standard().confirm(view, { confirmation.title, confirmation.message,
                                                         confirmation.destructiveButton },
                                                 [](bool) { });
              ProcessDialogs::standard().notify(view, QStringLiteral("Could not quit ") + ProcessNameText::isolated(kName),
                                                ProcessControl::failureMessage(kName, EPERM), [] { });
              std::vector<ShownText> texts;
              const QList<QMessageBox*> boxes = view->findChildren<QMessageBox*>();
              // One box for the confirmation and one for the failure notice.
              EXPECT_EQ(boxes.size(), 2);
              for (QMessageBox* box : boxes) {
                  EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
                  const std::vector<ShownText> shown = textsOf(box);
                  texts.insert(texts.end(), shown.begin(), shown.end());
              }
              return texts;
          },
          true },
        { "process insight pane",
          [this, processes] {
              ExtendedProcessView* view = processes();
              // Asks for the named process to be selected through the monitor. The detail page
              // appears within 10 seconds.
              monitor.requestedProcessSelection = std::optional<QString>(kName);
              EXPECT_TRUE(QTest::qWaitFor([view] { return view->detailPage() != nullptr; }, 10'000));
              QCoreApplication::processEvents();
              return textsOf(view);
          },
          true },
        { "AI window, live process",
          [insight] {
              return textsOf(insight(SelectedInsight(InsightMetricType::processCPU(kName), QStringLiteral("91.5%"),
                                                     InsightContextMode::live, std::nullopt)));
          },
          false },
        { "AI window, the alert's snapshot",
          [this, insight] {
              // Uses the alert's own context, so the snapshot window shows the process name as the
              // alert recorded it.
              const SmartAlertAIContext context = alerts.activeAlertAIContext.get().value();
              return textsOf(insight(SelectedInsight(InsightMetricType::processCPU(context.processName),
                                                     context.usageContext, InsightContextMode::historicalSnapshot,
                                                     context.displaySummary)));
          },
          false },
        { "incident detail", [incidents] { return textsOf(incidents()); }, true },
        { "weekly report",
          [this] {
              // The report is built from the monitor's state and the seeded history.
              const auto state = std::optional(WeeklyReportEngine::stateOf(monitor));
              return textsOf(
                  show(std::make_unique<WeeklyReportView>(WeeklyReportEngine::generate(state, store)), QSize(720, 900)));
          },
          false },
        { "Center sessions",
          [this] {
              auto* view = show(std::make_unique<CorvantaSessionsView>(
                                    CorvantaSessionsView::Services { store, &pool, &noSaving }),
                                QSize(1000, 760));
              // Waits for the session list on the pool before reading.
              view->model().waitForLoad();
              QCoreApplication::processEvents();
              return textsOf(view);
          },
          true },
        { "History, its recorded sessions",
          [this] {
              auto* view = show(std::make_unique<HistoryView>(HistoryView::Services { store, &pool, &noSaving }),
                                QSize(900, 1600));
              view->model().waitForLoad();
              QCoreApplication::processEvents();
              return textsOf(view);
          },
          true },
        { "History, the session on view",
          [this] {
              auto* view = show(std::make_unique<HistoryView>(HistoryView::Services { store, &pool, &noSaving }),
                                QSize(900, 1600));
              view->model().waitForLoad();
              // The seeded session has to be listed. Its samples are loaded by the second wait.
              EXPECT_FALSE(view->model().sessions().empty());
              if (!view->model().sessions().empty())
                  view->model().selectSession(view->model().sessions().front());
              view->model().waitForLoad();
              QCoreApplication::processEvents();
              return textsOf(view);
          },
          true },
        { "Center overview and Top Processes",
          [this] {
              // Built from the harness defaults and this fixture's store, settings, quota and
              // pool.
              CorvantaCenterServices services { store, settings, harness.defaults, quota, &pool, {} };
              auto* view = show(std::make_unique<CorvantaCenterOverviewView>(monitor, navigation, services),
                                QSize(1180, 1400));
              centertest::waitForSection(view);
              return textsOf(view);
          },
          true },
    };
}

// Goes through every place in turn, with fresh windows each time, and collects every fault rather
// than stopping at the first.
TEST_F(ProcessNamesTest, EveryViewShowsAProcessNameAsAName)
{
    // The banner and notifications need the alert that the constructor's two cycles should have
    // raised. Without it, those places could not show the name.
    ASSERT_TRUE(alerts.activeAlertMessage.get()) << "the sustained load raised no alert";
    for (const Place& place : places()) {
        SCOPED_TRACE(place.name);
        const std::vector<ShownText> texts = place.texts();
        // Presence is required only where the place names the process. Faults are checked
        // everywhere.
        if (place.namesTheProcess) {
            EXPECT_TRUE(showsTheName(texts)) << "the name is not shown";
        }
        for (const ShownText& shown : texts)
            if (const auto problem = fault(shown))
                ADD_FAILURE() << problem->toStdString() << ", " << shown.where.toStdString() << ": \""
                              << shown.text.toStdString() << '"';
        // Closes this place's windows and lets pending work settle, so the next place's texts hold
        // only its own views.
        windows.clear();
        centertest::settle();
    }
}

} // namespace
