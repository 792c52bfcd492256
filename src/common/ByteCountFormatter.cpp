/*
 * Turns a signed byte amount into a short text with a unit: string() picks the largest allowed
 * unit the amount reaches and formats it with that unit's fixed decimals. It moves one unit up
 * when rounding reached that unit, then trims trailing zeros, groups thousands and swaps in the
 * locale's separators. The helpers in the anonymous namespace work on text that uses '.' and ','
 * and only localized() writes locale characters. toByteCount() and clampedByteCount() turn double
 * amounts into 64-bit counts.
 */
#include "common/ByteCountFormatter.h"

#include "common/NumberFormat.h"
#include "common/PlausibleValue.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

struct UnitInfo {
    unsigned flag;
    const char* name;
    int decimals;
};

// Indexed by power of the base: entry i is base^i bytes, so string() relies on this row order both
// for unit sizes and for the next unit up.
constexpr std::array<UnitInfo, 6> kUnits { {
    { ByteCountFormatter::UseBytes, "bytes", 0 },
    { ByteCountFormatter::UseKB, "KB", 0 },
    { ByteCountFormatter::UseMB, "MB", 1 },
    { ByteCountFormatter::UseGB, "GB", 2 },
    { ByteCountFormatter::UseTB, "TB", 2 },
    { ByteCountFormatter::UsePB, "PB", 2 },
} };

QString groupThousands(const QString& number)
{
    const int dot = number.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? number : number.left(dot);
    const QString rest = dot < 0 ? QString() : number.mid(dot);
    const bool negative = whole.startsWith(QLatin1Char('-'));
    if (negative)
        whole.remove(0, 1);
    // Counts groups from the right of the whole part: for "1234567" commas go in at 4, then at 1,
    // giving "1,234,567"; three digits or fewer get none.
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + rest;
}

QString trimZeros(QString text)
{
    // Without a decimal point the zeros are significant: "1000" must keep them.
    if (!text.contains(QLatin1Char('.')))
        return text;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// A number written with "." and "," in the locale's own separators and sign.
QString localized(const QString& number, const QLocale& locale)
{
    QString text;
    for (const QChar c : number) {
        if (c == QLatin1Char('.'))
            text += locale.decimalPoint();
        else if (c == QLatin1Char(','))
            text += locale.groupSeparator();
        else if (c == QLatin1Char('-'))
            text += locale.negativeSign();
        else
            text += c;
    }
    return text;
}

} // namespace

QString ByteCountFormatter::string(std::int64_t byteCount, CountStyle style, unsigned allowedUnits,
                                   const QLocale& locale)
{
    // No bit of the low sixteen set means every unit is allowed.
    if ((allowedUnits & UseAll) == 0)
        allowedUnits = UseAll;
    const double base = (style == CountStyle::Memory || style == CountStyle::Binary) ? 1024.0 : 1000.0;

    if (byteCount == 0) {
        // Zero takes the smallest allowed unit above bytes. English writes
        // the word ("Zero KB"); other languages write the digit ("0 KB").
        const bool english = locale.language() == QLocale::English || locale.language() == QLocale::C;
        const QString zero = english ? QStringLiteral("Zero") : QStringLiteral("0");
        for (std::size_t i = 1; i < kUnits.size(); ++i) {
            if (allowedUnits & kUnits[i].flag)
                return zero + QLatin1Char(' ') + QLatin1String(kUnits[i].name);
        }
        return zero + QStringLiteral(" KB");
    }

    // The unit is chosen on the magnitude and the text on the signed value, so -1,500,000 in File
    // style reads "-1.5 MB".
    const double magnitude = std::fabs(static_cast<double>(byteCount));
    // Pick the largest allowed unit the amount reaches; the smallest allowed one otherwise.
    int chosen = -1;
    int smallest = -1;
    double unitSize = 1.0;
    std::array<double, kUnits.size()> sizes {};
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        sizes[i] = unitSize;
        unitSize *= base;
        if (!(allowedUnits & kUnits[i].flag))
            continue;
        if (smallest < 0)
            smallest = static_cast<int>(i);
        if (magnitude >= sizes[i])
            chosen = static_cast<int>(i);
    }
    if (chosen < 0)
        chosen = smallest;

    auto render = [&](int index) {
        const double value = static_cast<double>(byteCount) / sizes[static_cast<std::size_t>(index)];
        return NumberFormat::fixed(value, kUnits[static_cast<std::size_t>(index)].decimals);
    };
    QString number = render(chosen);
    // Rounding may reach the next unit (999.96 KB): move up when allowed.
    for (std::size_t next = static_cast<std::size_t>(chosen) + 1; next < kUnits.size(); ++next) {
        if (!(allowedUnits & kUnits[next].flag))
            continue;
        // Rounding moves a value by half a unit of its last decimal at most:
        // a value further below the next unit cannot have reached it.
        const double lastDecimal = std::pow(10.0, -kUnits[static_cast<std::size_t>(chosen)].decimals);
        const double value = static_cast<double>(byteCount) / sizes[static_cast<std::size_t>(chosen)];
        if (std::fabs(value) >= base - lastDecimal && std::fabs(number.toDouble()) >= base) {
            chosen = static_cast<int>(next);
            number = render(chosen);
        }
        break;
    }

    // Order matters: trimZeros and groupThousands look for '.' and ',', which localized()
    // replaces.
    number = localized(groupThousands(trimZeros(number)), locale);
    const auto& unit = kUnits[static_cast<std::size_t>(chosen)];
    // Singular only for exactly one byte of either sign: 1 and -1 read "byte".
    if (unit.flag == UseBytes)
        return number + (magnitude == 1.0 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    return number + QLatin1Char(' ') + QLatin1String(unit.name);
}

std::optional<std::int64_t> ByteCountFormatter::toByteCount(double bytes)
{
    if (!std::isfinite(bytes))
        return std::nullopt;
    // Toward zero: 1.9 gives 1 and -1.9 gives -1; -2^63 itself still fits.
    const double truncated = std::trunc(bytes);
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (truncated >= PlausibleValue::kByteCountLimit || truncated < -PlausibleValue::kByteCountLimit)
        return std::nullopt;
    return static_cast<std::int64_t>(truncated);
}

std::int64_t ByteCountFormatter::clampedByteCount(double bytes)
{
    if (std::isnan(bytes))
        return 0;
    if (auto count = toByteCount(bytes))
        return *count;
    // Only infinities and values beyond the range get here, since NaN returned earlier.
    return bytes > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}
