#pragma once
// Small helpers shared by the acceptance-check suites.
#include "mctc/accChecks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The diagnostics as the inbox shows them, without line ends; `percorsi` are replaced by %1, %2 ...
inline QStringList renderedLines(const QVector<ErroreAcc>& errori, bool sintassi,
                                 const QStringList& percorsi = {}) {
    QStringList out;
    for (const ErroreAcc& e : errori) {
        QString line = sintassi ? syntaxLine(e) : templateLine(e);
        if (!line.endsWith(QLatin1String("\r\n")))
            return {QStringLiteral("line without CR LF: ") + line};
        line.chop(2);
        for (qsizetype i = 0; i < percorsi.size(); ++i)
            line.replace(percorsi.at(i), QLatin1Char('%') + QString::number(i + 1));
        out << line;
    }
    return out;
}
