#pragma once

#include <QString>

// Number texts that never depend on the process locale: the decimal
// separator is always a full stop.
namespace NumberFormat {

// Like printf("%.<decimals>f"): rounds half to even on the binary value,
// exactly as the C library does.
QString fixed(double value, int decimals);

// Like printf("%.0f") but for whole numbers that should print as integers.
QString integer(long long value);

// Rounds half away from zero to the given number of decimals, then formats.
QString fixedRoundedAway(double value, int decimals);

// A count and its noun, the noun in the singular for exactly one:
// counted(1, u"sample", u"samples") is "1 sample", counted(0, ...) "0 samples".
QString counted(long long count, QStringView one, QStringView many);

// A whole number with its thousands set apart by commas: "9,995", "-1,234,567".
QString grouped(long long value);

} // namespace NumberFormat
