/*
 * Keeps one module-wide ModComm, reached through modComm() and cleared by ReimpostaComm, and fills
 * its gComm from section COMM. Each numeric key goes through ReadNumber, which records why it
 * failed in ErroreImpostazioni, and LeggiImpostazioniComm returns at the first failure.
 * TestoImpostazioni writes gComm as the comma text that InterpretaImpostazioni takes apart and
 * checks against the limits of a serial line.
 */
#include "testrun/commSettings.h"

#include "base/ini.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace {

ModComm g_modComm;

// A whole number from the text of a setting, halves to even, within [min, max].
std::optional<qint64> ParseNumber(const QString& text, qint64 min, qint64 max) {
    QString t = text.trimmed();
    const QString sep = QLocale().decimalPoint();
    if (sep != QLatin1String("."))
        t.replace(sep, QLatin1String("."));
    // Digits must come before any point, so ".5", "1e3" and "1 000" are refused before conversion.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]*)?$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const double rounded = std::nearbyint(value);
    // The range is checked after rounding, so for DataBit 255.4 passes as 255 and 255.5 fails as
    // 256.
    if (rounded < double(min) || rounded > double(max))
        return std::nullopt;
    return qint64(rounded);
}

// Reads one numeric key; on failure records why and returns nothing.
std::optional<qint64> ReadNumber(const QString& ini, const char* key, qint64 min, qint64 max) {
    QString value;
    LeggiIni(ini, QStringLiteral("COMM"), QLatin1String(key), value);
    // Any empty value is reported as missing, before it is parsed.
    if (value.isEmpty()) {
        g_modComm.ErroreImpostazioni = QStringLiteral("COMM/%1 mancante").arg(QLatin1String(key));
        return std::nullopt;
    }
    const auto n = ParseNumber(value, min, max);
    if (!n)
        g_modComm.ErroreImpostazioni =
            QStringLiteral("COMM/%1 non valido: \"%2\"").arg(QLatin1String(key), value);
    return n;
}

} // namespace

ModComm& modComm() {
    return g_modComm;
}

void ReimpostaComm() {
    g_modComm = ModComm();
}

bool LeggiImpostazioniComm(const QString& ini) {
    ImpostazioniComm& c = g_modComm.gComm;
    // Cleared first, so a full read leaves it empty.
    g_modComm.ErroreImpostazioni.clear();

    const auto num = ReadNumber(ini, "Num", -32768, 32767);
    if (!num)
        return false;
    c.Num = qint16(*num);
    // The bounds are those of each field's type, so 0 or a negative speed passes here and only
    // InterpretaImpostazioni refuses it.
    const auto baud = ReadNumber(ini, "Baud", -2147483648LL, 2147483647LL);
    if (!baud)
        return false;
    c.Baud = qint32(*baud);
    QString parity;
    // Parity is taken as stored, unchecked, and never stops the reading.
    LeggiIni(ini, QStringLiteral("COMM"), QStringLiteral("Parity"), parity);
    c.Parity = parity;
    const auto dataBit = ReadNumber(ini, "DataBit", 0, 255);
    if (!dataBit)
        return false;
    c.DataBit = quint8(*dataBit);
    const auto stopBit = ReadNumber(ini, "StopBit", 0, 255);
    if (!stopBit)
        return false;
    c.StopBit = quint8(*stopBit);
    return true;
}

QString TestoImpostazioni(const ImpostazioniComm& c) {
    return QStringLiteral("%1,%2,%3,%4").arg(c.Baud).arg(c.Parity).arg(c.DataBit).arg(c.StopBit);
}

std::optional<ParametriLinea> InterpretaImpostazioni(const QString& testo, QString* motivo) {
    auto refuse = [motivo](const QString& why) -> std::optional<ParametriLinea> {
        if (motivo)
            *motivo = why;
        return std::nullopt;
    };
    const QStringList parts = testo.split(QLatin1Char(','));
    // split keeps empty parts, so "9600,N,8" and "9600,N,8,1," are both refused by the count.
    if (parts.size() != 4)
        return refuse(QStringLiteral("impostazioni non valide \"%1\"").arg(testo));
    ParametriLinea p;
    bool ok = false;
    p.Baud = parts[0].toInt(&ok);
    if (!ok || p.Baud <= 0)
        return refuse(QStringLiteral("velocità non accettata \"%1\"").arg(parts[0]));
    const QString parity = parts[1].toUpper();
    // The size test matters: contains alone would also accept "NE" or an empty text.
    if (parity.size() != 1 || !QStringLiteral("NEOMS").contains(parity))
        return refuse(QStringLiteral("parità non accettata \"%1\"").arg(parts[1]));
    p.Parita = parity[0].toLatin1();
    p.BitDati = parts[2].toInt(&ok);
    if (!ok || p.BitDati < 5 || p.BitDati > 8)
        return refuse(QStringLiteral("bit di dati non accettati \"%1\"").arg(parts[2]));
    p.BitStop = parts[3].toInt(&ok);
    if (!ok || (p.BitStop != 1 && p.BitStop != 2))
        return refuse(QStringLiteral("bit di stop non accettati \"%1\"").arg(parts[3]));
    return p;
}
