#include "mctc/accChecks.h"

#include "core/ansi.h"
#include "core/ini.h"
#include "core/utils.h"
#include "mctc/numeric.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <optional>

namespace {

// Longest text kept in a diagnostic; far beyond any line of a sound file.
constexpr qsizetype kMaxTesto = 32767;

// Appends one diagnostic unless the list is full; `contatore` follows the last index used.
void append(QVector<ErroreAcc>& errori, int& contatore, QString testo, quint8 ambito, quint8 errore,
            const QString& sezione = {}) {
    if (contatore + 1 >= kMaxDiagnostics)
        return;
    if (testo.size() > kMaxTesto)
        testo.truncate(kMaxTesto);
    ++contatore;
    if (errori.size() <= contatore)
        errori.resize(contatore + 1);
    errori[contatore] = ErroreAcc{std::move(testo), ambito, errore, sezione};
}

int single(QVector<ErroreAcc>& errori, const QString& percorso, quint8 errore) {
    errori.clear();
    int contatore = -1;
    append(errori, contatore, percorso, scopeFile, errore);
    return contatore;
}

// The list comparison on views into the texts, so that keys sharing one long line (every "=" of a line
// ends a key) cost no copies. A name longer than every reference name cannot equal one, and is neither
// hashed nor compared.
int compareLists(const QList<QStringView>& riferimento, const QList<QStringView>& nomi, quint8 ambito,
                 int& contatore, QVector<ErroreAcc>& errori, const QString& sezione) {
    qsizetype longest = 0;
    QHash<QStringView, int> inRiferimento;
    for (QStringView r : riferimento) {
        longest = std::max(longest, r.size());
        ++inRiferimento[r];
    }
    QHash<QStringView, int> inNomi;
    for (QStringView n : nomi)
        if (n.size() <= longest)
            ++inNomi[n];

    const int prima = contatore;
    for (QStringView r : riferimento) {
        const int count = inNomi.value(r);
        if (count == 0)
            append(errori, contatore, r.toString(), ambito, faultMissing, sezione);
        else if (count == 2)
            append(errori, contatore, r.toString(), ambito, faultDuplicated, sezione);
    }
    for (QStringView n : nomi) {
        const int count = n.size() <= longest ? inRiferimento.value(n) : 0;
        if (count == 0)
            append(errori, contatore, n.toString(), ambito, faultExtraneous, sezione);
        else if (count == 2)
            append(errori, contatore, n.toString(), ambito, faultDuplicated, sezione);
    }
    return contatore - prima - 1;
}

QList<QStringView> views(const QStringList& list) {
    QList<QStringView> out;
    out.reserve(list.size());
    for (const QString& s : list)
        out << QStringView(s);
    return out;
}

// The text of the first section named exactly `sezione`: from its header's "]" to the "[" of the next
// header, or to the end. A header is a "[" with a "]" before the next "[".
std::optional<QStringView> sectionText(QStringView testo, QStringView sezione) {
    qsizetype close = -1; // the next "]" after the current "[", remembered across "[" without one
    auto headerClose = [&](qsizetype p) -> qsizetype {
        if (close != -2 && close <= p) {
            close = testo.indexOf(QLatin1Char(']'), p + 1);
            if (close < 0)
                close = -2;
        }
        const qsizetype r = testo.indexOf(QLatin1Char('['), p + 1);
        return close >= 0 && (r < 0 || close < r) ? close : -1;
    };
    qsizetype p = testo.indexOf(QLatin1Char('['));
    for (; p >= 0; p = testo.indexOf(QLatin1Char('['), p + 1)) {
        const qsizetype q = headerClose(p);
        if (q >= 0 && testo.sliced(p + 1, q - p - 1) == sezione) {
            for (qsizetype n = testo.indexOf(QLatin1Char('['), q + 1); n >= 0;
                 n = testo.indexOf(QLatin1Char('['), n + 1))
                if (headerClose(n) >= 0)
                    return testo.sliced(q, n - q);
            return testo.sliced(q);
        }
    }
    return std::nullopt;
}

// As ElencoChiavi, as views: for every "=", the text from the preceding line break to it.
QList<QStringView> keyViews(QStringView testo) {
    QList<QStringView> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            start = i + 1;
        else if (c == QLatin1Char('='))
            out << testo.sliced(start, i - start);
    }
    return out;
}

void checkLine(const QString& line, QString& sezione, bool& visto, int& contatore,
               QVector<ErroreAcc>& errori) {
    const QChar blank = QLatin1Char(' ');
    const qsizetype open = line.indexOf(QLatin1Char('['));
    const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char(']'), open + 1);
    if (close >= 0) {
        sezione = line.mid(open + 1, close - open - 1);
        visto = true;
        if (!line.startsWith(QLatin1Char('[')))
            append(errori, contatore, line, scopeSection, faultBadStart);
        if (!line.endsWith(QLatin1Char(']')))
            append(errori, contatore, line, scopeSection, faultBadEnd);
    }
    if (!visto)
        append(errori, contatore, line, scopeEntry, faultMisplaced);
    const bool entry = line.contains(QLatin1Char('='));
    if (entry) {
        if (line.startsWith(blank))
            append(errori, contatore, line, scopeEntry, faultBadStart, sezione);
        if (line.endsWith(blank))
            append(errori, contatore, line, scopeEntry, faultBadEnd, sezione);
        if (line.size() > 2) {
            if (line.contains(QLatin1String(" =")))
                append(errori, contatore, line, scopeEntry, faultBadStart, sezione);
            if (line.contains(QLatin1String("= ")))
                append(errori, contatore, line, scopeEntry, faultBadEnd, sezione);
        } else {
            append(errori, contatore, line, scopeEntry, faultMisplaced, sezione);
        }
    }
    if (!entry && open < 0)
        append(errori, contatore, line, scopeFile, faultExtraneous);
}

} // namespace

int ConfrontaConModello(const QString& modello, const QString& file, QVector<ErroreAcc>& errori) {
    if (!NomeFileMctcValido(file))
        return single(errori, file, faultUnsuitable);
    QString testoModello, testoFile;
    if (LeggiFile(modello, testoModello) < 0)
        return single(errori, modello, faultUnavailable);
    if (LeggiFile(file, testoFile) < 0)
        return single(errori, file, faultUnavailable);
    QStringList sezioniModello, sezioniFile;
    if (ElencoSezioni(testoModello, sezioniModello) < 0)
        return single(errori, modello, faultUnsuitable);
    if (ElencoSezioni(testoFile, sezioniFile) < 0)
        return single(errori, file, faultUnsuitable);

    errori.clear();
    int contatore = -1;
    if (compareLists(views(sezioniModello), views(sezioniFile), scopeSection, contatore, errori, {}) >= 0)
        return contatore;
    // A section can occur here more than once only when it is written three times or more (twice is
    // "Duplicata" above); its keys are those of its first occurrence, so it is compared once.
    QSet<QString> confrontate;
    for (const QString& sezione : std::as_const(sezioniFile)) {
        if (confrontate.contains(sezione))
            continue;
        confrontate.insert(sezione);
        const auto inModello = sectionText(testoModello, sezione);
        const auto inFile = sectionText(testoFile, sezione);
        if (!inModello || !inFile)
            continue;
        const QList<QStringView> chiaviModello = keyViews(*inModello);
        const QList<QStringView> chiaviFile = keyViews(*inFile);
        if (!chiaviModello.isEmpty() && !chiaviFile.isEmpty())
            compareLists(chiaviModello, chiaviFile, scopeEntry, contatore, errori, sezione);
    }
    return contatore;
}

int ControllaSintassiMctc(const QString& file, QVector<ErroreAcc>& errori) {
    errori.clear();
    int contatore = -1;
    if (!EsisteFile(file, 0)) {
        append(errori, contatore, file, scopeFile, faultUnavailable);
        return contatore;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        append(errori, contatore, file, scopeFile, faultUnavailable);
        return contatore;
    }
    QString sezione;
    bool visto = false;
    // CR, LF and CR LF all end a line: the empty line between a CR and its LF is skipped like any other.
    QByteArray line;
    auto endLine = [&] {
        if (!line.isEmpty())
            checkLine(DaAnsi(line), sezione, visto, contatore, errori);
        line.clear();
    };
    char block[65536];
    for (;;) {
        const qint64 n = f.read(block, sizeof block);
        if (n < 0) {
            // The lines read so far keep their diagnostics; one more tells that the rest is unknown.
            append(errori, contatore, file, scopeFile, faultUnavailable);
            return contatore;
        }
        if (n == 0)
            break;
        qsizetype from = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (block[i] == '\r' || block[i] == '\n') {
                line.append(block + from, i - from);
                endLine();
                from = i + 1;
            }
        }
        line.append(block + from, n - from);
    }
    endLine();
    return contatore;
}

int ConfrontaListe(const QStringList& riferimento, const QStringList& nomi, quint8 ambito, int& contatore,
                   QVector<ErroreAcc>& errori, const QString& sezione) {
    return compareLists(views(riferimento), views(nomi), ambito, contatore, errori, sezione);
}

int ChiaviSezione(const QString& testo, const QString& sezione, QStringList& chiavi) {
    const auto text = sectionText(testo, sezione);
    if (!text)
        return -1;
    return ElencoChiavi(text->toString(), chiavi);
}

bool NomeFileMctcValido(const QString& percorso) {
    const QString base = NomeBase(percorso);
    return base.size() == 8 && isNumber(base);
}

int ContaDifferenze(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size())
        return 0;
    if (a.isEmpty())
        return -1;
    int diverse = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i) != b.at(i))
            ++diverse;
    return diverse - 1;
}

QString scopeText(quint8 ambito) {
    switch (ambito) {
    case scopeSection:
        return QStringLiteral("Sezione");
    case scopeEntry:
        return QStringLiteral("Entry");
    case scopeFile:
        return QStringLiteral("File");
    }
    return {};
}

QString faultText(quint8 errore) {
    switch (errore) {
    case faultExtraneous:
        return QStringLiteral("Estranea");
    case faultMissing:
        return QStringLiteral("Mancante");
    case faultDuplicated:
        return QStringLiteral("Duplicata");
    case faultUnsuitable:
        return QStringLiteral(" non idoneo");
    case faultUnavailable:
        return QStringLiteral(" non disponibile");
    case faultBadStart:
    case faultBadEnd:
    case faultMisplaced:
        return QStringLiteral("Non \u00e8 un valore valido");
    }
    return {};
}

namespace {

QString prefix(const ErroreAcc& e) {
    return e.Ambito == scopeEntry ? QStringLiteral("Sezione:[") + e.Sezione + QStringLiteral("] - ")
                                  : QString();
}

} // namespace

QString templateLine(const ErroreAcc& e) {
    return prefix(e) + scopeText(e.Ambito) + QStringLiteral(": ") + e.Testo + QStringLiteral(" - ") +
           scopeText(e.Ambito) + QLatin1Char(' ') + faultText(e.Errore) + QStringLiteral("\r\n");
}

QString syntaxLine(const ErroreAcc& e) {
    return prefix(e) + scopeText(e.Ambito) + QStringLiteral(": ") + e.Testo + QStringLiteral(" - ") +
           faultText(e.Errore) + QStringLiteral("\r\n");
}
