#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <mutex>
#include <optional>

// A typed key-value store kept as one JSON object in a file, rewritten
// atomically (mode 0600) on every change; writing a value equal to the stored
// one touches no file. Values keep their kind apart: Boolean, whole number,
// other number, text, list and dictionary.
//
// Only a regular file is read, found directly or through links, never
// more than largestFile bytes of it, whatever size it reports, and without
// ever waiting on it. A file that is not valid JSON (or is larger than
// largestFile) is set aside and a new one started. So is what holds no
// preferences: a link to something other than a file (the link is moved,
// never what it points to) or a pipe, socket or device node of the user's
// own. A link to nothing is no file yet: the store starts on its defaults and
// the first write makes the link's target. What cannot be read (no
// permission, an I/O error, a folder, a special file someone else owns, a
// link it may not follow) is left as it is: the store then runs on its
// defaults in memory and writes nothing.
//
// Every list and text read from the file is bounded (BoundedJson), so a
// valid but absurd file costs no more than a sound one, and what the store
// writes back holds only what it read. When the reader left anything out,
// the file as it was is set aside just before the first write replaces it.
// Whatever is set aside is told in one line on standard error (setAsideLine).
//
// A write that fails (a read-only file or folder, a full disk) leaves the
// file as it was: it is only ever replaced by a complete one. The value is
// kept in memory, saveProblem() says why it was not saved, one line goes to
// the log, and every later write tries again until one succeeds.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // The process-wide store at $XDG_CONFIG_HOME/com.corvanta.app/defaults.json.
    static UserDefaults& standard();
    // Tests may install their own store; nullptr goes back to the default one.
    static void setStandard(UserDefaults* defaults);

    explicit UserDefaults(QString filePath, QObject* parent = nullptr);

    QString filePath() const { return m_filePath; }

    bool contains(const QString& key) const;
    // The stored object: a bool, qlonglong (whole numbers), double, QString,
    // QVariantList or QVariantMap. None when the key is absent.
    std::optional<QVariant> object(const QString& key) const;
    // The text when a text is stored, else none.
    std::optional<QString> string(const QString& key) const;
    // A Boolean reading of any value: true, non-zero numbers and the texts
    // "true", "yes" and "1" (any case) read as true; anything else as false.
    bool boolValue(const QString& key) const;
    // The stored number, 0 when absent or not a number.
    qlonglong integer(const QString& key) const;
    double doubleValue(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInteger(const QString& key, qlonglong value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setStringList(const QString& key, const QStringList& value);
    void setObject(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Where the file found at load was set aside, if it was: at load when it
    // could not be used, at the first write when the reader left part of it out.
    QString setAsidePath() const;
    // Why a file was set aside: it could not be used at all (the store runs
    // on its defaults), or the reader left part of it out (the defaults stand
    // in for that part).
    enum class SetAside { unreadable, partlyRead };
    // The one line on standard error that tells a file was set aside: the
    // file, where it is kept and that the defaults are used. Each file set
    // aside is told once, when it is moved.
    static QString setAsideLine(const QString& file, const QString& keptAs, SetAside why);
    // True when the file existed but could not be read: this run never writes it.
    bool keepsFileUntouched() const { return m_keepsFileUntouched; }

    // Why the last write of the file failed; empty before any write and once
    // a write succeeds.
    QString saveProblem() const;

    // Puts a corrected value in place of the one read from the file, for the
    // next write of the file; writes and announces nothing now.
    void correctLoaded(const QString& key, const QVariant& value);

    // A larger file is not read.
    static constexpr qint64 largestFile = 128 * 1024 * 1024;

signals:
    void changed(const QString& key);
    // The save problem appeared, changed or went away.
    void saveProblemChanged(const QString& problem);

private:
    void load();
    void setAside();
    static void tellSetAside(const QString& file, const QString& keptAs, SetAside why);
    QString moveOriginalAside(QString* original, QString* aside);
    void store(const QString& key, const QVariant& value);
    void save();
    void announceSaveProblem();

    QString m_filePath;
    QString m_setAsidePath;
    bool m_keepsFileUntouched = false;
    // The reader left part of the file out: it is set aside before it is replaced.
    bool m_keepsOriginal = false;
    QString m_saveProblem;
    bool m_saveProblemUnannounced = false;
    mutable std::recursive_mutex m_mutex;
    QVariantMap m_values;
};
