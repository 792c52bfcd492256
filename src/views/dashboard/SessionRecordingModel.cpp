/*
 * Keeps the recording bar's state on top of the history store: whether a session records, its
 * name, its elapsed seconds, the error to show and whether the store keeps history. Every change
 * emits changed(), and the bar answers by reading everything again. appear() and tick() re-read
 * the store, while startRecording() and stopRecording() act on it. A start refused because the
 * store keeps nothing is flagged, so that setKeeping() can later rewrite or clear that one error.
 */
#include "views/dashboard/SessionRecordingModel.h"

#include "common/Clock.h"
#include "history/DatabaseManager.h"
#include "views/kit/HistoryKeepingText.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace {

// Spaces and tabs are trimmable, but line and paragraph breaks are not, even though isSpace()
// holds for them. So trimmedName() never strips a line break at either end.
bool isTrimmable(QChar c)
{
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\v') || c == QLatin1Char('\f')
        || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029))
        return false;
    return c.isSpace();
}

} // namespace

// Queued, so setKeeping() runs on this object's thread whichever thread emits the notice.
SessionRecordingModel::SessionRecordingModel(DatabaseManager& database, QObject* parent)
    : QObject(parent), m_database(database), m_keeping(database.historyKeeping())
{
    // Told from the thread whose write found it out.
    connect(database.keepingNotifier(), &HistoryKeepingNotifier::changed, this, &SessionRecordingModel::setKeeping,
            Qt::QueuedConnection);
}

void SessionRecordingModel::setKeeping(const HistoryKeeping& keeping)
{
    if (keeping == m_keeping)
        return;
    m_keeping = keeping;
    // A start the store refused for keeping nothing says so only while that
    // lasts, with the reason of now.
    if (m_refusedUnkept) {
        // Only a refusal-for-keeping error is touched here: it is cleared once the store keeps
        // history again, or rebuilt with the new reason. An error from any other cause stays as it
        // was.
        m_errorText = keeping.isKept() ? QString() : unkeptRefusal(keeping);
        m_refusedUnkept = !keeping.isKept();
    }
    emit changed();
}

QString SessionRecordingModel::unkeptRefusal(const HistoryKeeping& keeping)
{
    return QStringLiteral("Recording could not start. ") + HistoryKeepingText::title() + QStringLiteral(". ")
        + HistoryKeepingText::reason(keeping);
}

QStringList SessionRecordingModel::notKeptTexts() const
{
    // The bar reads index 0 as the title and index 1 as the reason. An empty list, while idle or
    // while history is kept, hides that part.
    if (!m_isRecording || m_keeping.isKept())
        return {};
    return { HistoryKeepingText::title(), HistoryKeepingText::explanation(m_keeping) };
}

void SessionRecordingModel::setSessionName(const QString& name)
{
    if (name == m_sessionName)
        return;
    m_sessionName = name;
    emit changed();
}

void SessionRecordingModel::setErrorText(const QString& text)
{
    if (text == m_errorText)
        return;
    m_errorText = text;
    m_refusedUnkept = false;
    emit changed();
}

QString SessionRecordingModel::clockText() const
{
    // A negative or non-finite elapsed time reads as 00:00. For example, 3725.9 s truncates to
    // 3725 and gives 62:05, since minutes are never folded into hours.
    const double value = std::isfinite(m_elapsed) ? std::max(0.0, m_elapsed) : 0.0;
    const auto seconds = static_cast<long long>(value);
    return QString::asprintf("%02lld:%02lld", seconds / 60, seconds % 60);
}

double SessionRecordingModel::pulseScale() const
{
    // Swings between 0.7 and 1.3, with a period of 2π/3 (about 2.1 s) of elapsed time.
    return 1 + 0.3 * std::sin(3 * m_elapsed);
}

void SessionRecordingModel::appear()
{
    // Keeping and recording are read even while idle. The name and the clock are taken only while
    // recording, so an idle model keeps the name typed in the field.
    m_keeping = m_database.historyKeeping();
    m_isRecording = m_database.isRecording();
    if (m_isRecording) {
        m_sessionName = m_database.activeSessionName().value_or(QStringLiteral("Recorded Session"));
        m_elapsed = m_database.sessionElapsed();
    }
    emit changed();
}

void SessionRecordingModel::tick()
{
    if (!m_isRecording)
        return;
    m_elapsed = m_database.sessionElapsed();
    emit changed();
}

int SessionRecordingModel::msUntilNextSecond() const
{
    const double value = std::isfinite(m_elapsed) ? m_elapsed : 0.0;
    const auto ms = static_cast<long long>(std::floor(value * 1000.0));
    // Past the last whole second (also before the start, when the clock was set back).
    const long long intoSecond = ((ms % 1000) + 1000) % 1000;
    return int(1000 - intoSecond) + kTickMargin;
}

QString SessionRecordingModel::trimmedName(const QString& name)
{
    qsizetype start = 0;
    qsizetype end = name.size();
    // An all-blank name trims to an empty string, which startRecording() replaces with the dated
    // default.
    while (start < end && isTrimmable(name.at(start)))
        ++start;
    while (end > start && isTrimmable(name.at(end - 1)))
        --end;
    return name.mid(start, end - start);
}

QString SessionRecordingModel::defaultName(const QDateTime& now)
{
    // The time is shown in local time and formatted with the default QLocale, so the month
    // abbreviation follows that locale.
    return QStringLiteral("Session ") + QLocale().toString(now.toLocalTime(), QStringLiteral("MMM d, HH:mm"));
}

bool SessionRecordingModel::startRecording()
{
    const QString trimmed = trimmedName(m_sessionName);
    const QString name = trimmed.isEmpty() ? defaultName(Clock::shared().now()) : trimmed;
    if (!m_database.startSession(name)) {
        // A store that keeps no history says why, in the words its views use.
        const HistoryKeeping keeping = m_database.historyKeeping();
        // The error is chosen by asking the store again. A session already running comes first,
        // then a store keeping nothing (flagged for setKeeping), and otherwise an unavailable
        // database. m_sessionName stays as typed.
        m_refusedUnkept = !m_database.isRecording() && !keeping.isKept();
        m_errorText = m_database.isRecording() ? QStringLiteral("A session is already being recorded.")
            : m_refusedUnkept                  ? unkeptRefusal(keeping)
                                               : QStringLiteral("Recording could not start: the history database is not available.");
        emit changed();
        return false;
    }
    m_sessionName = name;
    m_isRecording = true;
    m_elapsed = 0;
    m_errorText.clear();
    m_refusedUnkept = false;
    emit changed();
    return true;
}

std::optional<SessionRecordingModel::Export> SessionRecordingModel::stopRecording()
{
    // The id is read first. The model is then reset and changed() emitted whether or not there was
    // a session. Without an id, nothing is exported.
    const std::optional<std::int64_t> id = m_database.activeSessionId();
    m_database.stopSession();
    m_isRecording = false;
    m_errorText.clear();
    m_refusedUnkept = false;
    emit changed();
    if (!id)
        return std::nullopt;
    return Export { *id, m_sessionName, m_database.exportSessionCSV(*id) };
}
