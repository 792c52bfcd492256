#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

// Byte amounts as short texts ("12.4 GB", "512 KB", "Zero KB"): the unit is
// always shown, precision adapts to the unit (none for bytes and KB, one
// digit for MB, two from GB on) and trailing zeros are dropped. The decimal
// and group separators are the locale's ("78.62 GB", "78,62 GB"); zero is
// "Zero KB" in English and "0 KB" in other languages.
class ByteCountFormatter {
public:
    enum class CountStyle {
        File,    // multiples of 1,000
        Memory,  // multiples of 1,024
        Decimal, // multiples of 1,000
        Binary,  // multiples of 1,024
    };

    enum Unit : unsigned {
        UseBytes = 1u << 0,
        UseKB = 1u << 1,
        UseMB = 1u << 2,
        UseGB = 1u << 3,
        UseTB = 1u << 4,
        UsePB = 1u << 5,
        UseAll = 0xFFFFu,
    };

    static QString string(std::int64_t byteCount, CountStyle style, unsigned allowedUnits = UseAll,
                          const QLocale& locale = QLocale());

    // A double amount truncated toward zero to a signed 64-bit count; none
    // when it is not finite or lies outside that range.
    static std::optional<std::int64_t> toByteCount(double bytes);

    // The same, but out-of-range amounts are limited to the nearest end of
    // the range and NaN gives 0.
    static std::int64_t clampedByteCount(double bytes);
};
