/*
 * Decides whether acceptance-file text is a number, and reads whole numbers from it. Text is first
 * trimmed of spaces and tabs. It is then either accepted as plain digits, or rewritten by
 * normalised into C-locale form: a sign, at most one decimal mark ('.' or the locale's), and an
 * optional exponent. wholeNumber parses that form with the C locale and keeps it only when it is
 * integral and fits 16 bits.
 */
#include "mctc/numeric.h"

#include <QLocale>

#include <cmath>

namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Takes a sign at `i`, if any; true when one was taken.
bool takeSign(QStringView s, qsizetype& i, const QLocale& loc, QString& out) {
    if (i >= s.size())
        return false;
    // ASCII '-' is tried before the locale's sign, and any minus is written as '-' so the C locale
    // can read the result; a plus sign is dropped.
    for (const QString& minus : {QStringLiteral("-"), loc.negativeSign()}) {
        if (!minus.isEmpty() && s.sliced(i).startsWith(minus)) {
            out += QLatin1Char('-');
            i += minus.size();
            return true;
        }
    }
    for (const QString& plus : {QStringLiteral("+"), loc.positiveSign()}) {
        if (!plus.isEmpty() && s.sliced(i).startsWith(plus)) {
            i += plus.size();
            return true;
        }
    }
    return false;
}

bool onlyDigits(QStringView s) {
    for (QChar c : s)
        if (!isDigit(c))
            return false;
    // An empty view is not digits, so blank text is never a number by this test.
    return !s.isEmpty();
}

QStringView withoutBlanks(const QString& testo) {
    QStringView s(testo);
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

// The number in C-locale form ("-12.5e3"), or nothing when the text is not a number.
std::optional<QString> normalised(const QString& testo) {
    const QStringView s = withoutBlanks(testo);
    const QLocale loc;
    const QString mark = loc.decimalPoint();
    QString out;
    qsizetype i = 0;
    takeSign(s, i, loc, out);
    int digits = 0;
    bool seenMark = false;
    // Stops at the first character that is neither a digit nor a first mark: "1.2.3" stops at the
    // second '.' and then fails the leftover check.
    while (i < s.size()) {
        if (isDigit(s[i])) {
            out += s[i++];
            ++digits;
        } else if (!seenMark && s[i] == QLatin1Char('.')) {
            out += QLatin1Char('.');
            seenMark = true;
            ++i;
        } else if (!seenMark && !mark.isEmpty() && s.sliced(i).startsWith(mark)) {
            out += QLatin1Char('.');
            seenMark = true;
            i += mark.size();
        } else {
            break;
        }
    }
    // A lone sign or mark such as "-" or "." has no digits and is refused, while ".5" and "5."
    // pass.
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        out += QLatin1Char('e');
        ++i;
        takeSign(s, i, loc, out);
        int expDigits = 0;
        while (i < s.size() && isDigit(s[i])) {
            out += s[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    // Anything left over, such as "12abc", or "1,000" where the mark is '.', makes the whole text
    // not a number.
    if (i != s.size())
        return std::nullopt;
    return out;
}

} // namespace

// Plain digits, the form of nearly every value, need no locale.
bool isNumber(const QString& testo) {
    return onlyDigits(withoutBlanks(testo)) || normalised(testo).has_value();
}

std::optional<short> wholeNumber(const QString& testo) {
    // Up to four plain digits always fit a short (at most 9999) and skip the locale; "32767" goes
    // through the double check below.
    if (const QStringView s = withoutBlanks(testo); onlyDigits(s) && s.size() <= 4)
        return static_cast<short>(s.toInt());
    const auto n = normalised(testo);
    if (!n)
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(*n, &ok);
    // "1.5e1" becomes 15 and is kept; "2.5" is not integral and "40000" exceeds 32767, so both are
    // refused.
    if (!ok || !std::isfinite(v) || v != std::floor(v) || v < -32768 || v > 32767)
        return std::nullopt;
    return static_cast<short>(v);
}
