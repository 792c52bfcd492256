/*
 * Collects the machine's fixed hardware facts from a HardwareFactsSource, and pulls the model name
 * out of a text hardware report. The default constructor builds the platform's source and
 * delegates to the source constructor; shared() keeps one such instance for the life of the
 * process.
 */
#include "monitoring/SystemInfo.h"

#include "platform/HardwareFactsSource.h"

#include <QStringDecoder>

namespace {

// Unlike QString::trimmed, only spaces and tabs are cut, so other white space such as a carriage
// return stays.
QString trimBlanksAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

SystemInfo::SystemInfo()
{
    // The source lives only while its facts are copied into this object.
    const auto source = HardwareFactsSource::createDefault();
    *this = SystemInfo(*source);
}

SystemInfo::SystemInfo(HardwareFactsSource& source)
{
    const QString brand = source.processorBrand();
    const QString model = source.modelName();
    machineModel = model.isEmpty() ? source.genericMachineName() : model;
    // With model "M" and brand "B" the CPU reads "M, B"; without a model it is "B" alone and the
    // machine takes the generic name.
    cpuModel = model.isEmpty() ? brand : model + QStringLiteral(", ") + brand;
    chipName = brand;
    physicalCores = source.physicalCores();
    logicalCores = source.logicalCores();
}

const SystemInfo& SystemInfo::shared()
{
    // A function-local static is initialised once, even when several threads make the first call
    // at the same time.
    static const SystemInfo info;
    return info;
}

QString SystemInfo::modelName(const QByteArray& hardwareReport)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(hardwareReport);
    if (decoder.hasError())
        return {};
    static const QString marker = QStringLiteral("Model Name:");
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.contains(marker))
            continue;
        QString value = line;
        // Every occurrence of the marker in the line is removed, not only the first, before the
        // trimming.
        value.remove(marker);
        return trimBlanksAndTabs(value);
    }
    return {};
}
