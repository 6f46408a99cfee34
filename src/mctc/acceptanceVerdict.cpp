#include "mctc/acceptanceVerdict.h"

#include "mctc/fieldRules.h"
#include "mctc/visualChecks.h"

AcceptanceVerdict judgeAcceptanceFile(const QString& templateFile, const QString& file,
                                      const QVector<tCampo>& rows, bool visualChecks) {
    AcceptanceVerdict v;
    const int lastTemplate = ConfrontaConModello(templateFile, file, v.templateFaults);
    const int lastSyntax = ControllaSintassiMctc(file, v.syntaxFaults);
    const int dataFaults = ControllaDati(rows, v.dataMessages, v.failingTextRows);
    const int visualFaults = visualChecks ? VerificaControlloVisivo(file, v.visualFailures) : 0;

    if (lastTemplate >= 0 || lastSyntax >= 0) {
        v.result = verdictStructure;
        for (int i = 0; i <= lastTemplate; ++i)
            v.text += templateLine(v.templateFaults.at(i));
        for (int i = 0; i <= lastSyntax; ++i)
            v.text += syntaxLine(v.syntaxFaults.at(i));
    } else if (dataFaults > 0 || visualFaults > 0) {
        v.result = verdictData;
        for (int i = 0; i < dataFaults; ++i)
            v.text += v.dataMessages.at(i) + QStringLiteral("\r\n");
        for (int i = 0; i < visualFaults; ++i)
            v.text += visualCheckLine(v.visualFailures.at(i));
    }
    return v;
}
