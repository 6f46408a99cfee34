#include "mctc/acceptanceVerdict.h"

#include "base/utils.h"
#include "mctc/fieldRules.h"
#include "mctc/visualChecks.h"

namespace {

// Lines are built only while the operator will be shown them; the rest are counted. A hostile
// booking's 1 000 diagnostics of 32 767 characters each would otherwise make a text of 33 million
// characters that the message box takes a minute and more than a gigabyte to lay out.
template <typename Line> void addLines(ShownLines& shown, qsizetype count, Line line) {
    for (qsizetype i = 0; i < count; ++i) {
        if (shown.full()) {
            shown.skip(count - i);
            return;
        }
        shown.add(line(i));
    }
}

} // namespace

AcceptanceVerdict judgeAcceptanceFile(const QString& templateFile, const QString& file,
                                      const QVector<tCampo>& rows, bool visualChecks) {
    AcceptanceVerdict v;
    const int lastTemplate = ConfrontaConModello(templateFile, file, v.templateFaults);
    const int lastSyntax = ControllaSintassiMctc(file, v.syntaxFaults);
    const int dataFaults = ControllaDati(rows, v.dataMessages, v.failingTextRows);
    const int visualFaults = visualChecks ? VerificaControlloVisivo(file, v.visualFailures) : 0;

    ShownLines shown;
    if (lastTemplate >= 0 || lastSyntax >= 0) {
        v.result = verdictStructure;
        addLines(shown, lastTemplate + 1, [&](qsizetype i) { return templateLine(v.templateFaults.at(i)); });
        addLines(shown, lastSyntax + 1, [&](qsizetype i) { return syntaxLine(v.syntaxFaults.at(i)); });
    } else if (dataFaults > 0 || visualFaults > 0) {
        v.result = verdictData;
        addLines(shown, dataFaults, [&](qsizetype i) { return v.dataMessages.at(i); });
        addLines(shown, visualFaults, [&](qsizetype i) { return visualCheckLine(v.visualFailures.at(i)); });
    }
    v.text = shown.text();
    return v;
}
