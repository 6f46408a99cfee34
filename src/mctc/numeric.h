#pragma once
// When a text of an acceptance file counts as a number (file names, dates, times, decimal fields).
//
// A number is, after any blanks around it: an optional sign ("+", "-" or the locale's own signs), digits
// with at most one decimal mark, and an optional exponent ("e" or "E", an optional sign, digits). At
// least one digit comes before the exponent. The decimal mark is the user locale's separator or "."
// (acceptance files always write "."; a locale such as Italian would otherwise refuse "12.50").
// Group separators, currency signs, hexadecimal forms, "inf" and "nan" are not numbers.
#include <QString>

#include <optional>

bool isNumber(const QString& testo);

// The text as a whole number: a number by the rule above whose value is integral and fits 16 bits.
std::optional<short> wholeNumber(const QString& testo);
