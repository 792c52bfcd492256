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
// A file that is not valid JSON is set aside and a new one started. A file
// that exists but cannot be read (no permission, an I/O error) is left as it
// is: the store then runs on its defaults in memory and writes nothing.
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

    // The file that could not be read at load and was set aside, if any.
    QString setAsidePath() const { return m_setAsidePath; }
    // True when the file existed but could not be read: this run never writes it.
    bool keepsFileUntouched() const { return m_keepsFileUntouched; }

signals:
    void changed(const QString& key);

private:
    void load();
    void store(const QString& key, const QVariant& value);
    void save();

    QString m_filePath;
    QString m_setAsidePath;
    bool m_keepsFileUntouched = false;
    mutable std::recursive_mutex m_mutex;
    QVariantMap m_values;
};
