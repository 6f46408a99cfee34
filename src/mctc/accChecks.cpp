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
void append(QVector<ErroreAcc>& errori, int& contatore, QStringView testo, quint8 ambito, quint8 errore,
            const QString& sezione = {}) {
    if (contatore + 1 >= kMaxDiagnostics)
        return;
    ++contatore;
    if (errori.size() <= contatore)
        errori.resize(contatore + 1);
    errori[contatore] =
        ErroreAcc{testo.first(std::min(testo.size(), kMaxTesto)).toString(), ambito, errore, sezione};
}

int single(QVector<ErroreAcc>& errori, const QString& percorso, quint8 errore) {
    errori.clear();
    int contatore = -1;
    append(errori, contatore, percorso, scopeFile, errore);
    return contatore;
}

// A list of names as stored.
struct StoredNames {
    const QStringList& names;
    template <typename F> void forEach(F f) const {
        for (const QString& n : names)
            f(QStringView(n));
    }
};

// The keys of a section's text, as ElencoChiavi lists them (for every "=", the text from the preceding
// line break to it), walked in place: keys sharing one long line overlap, and copying them, or even
// listing them, could cost memory without bound.
struct KeysOf {
    QStringView testo;
    template <typename F> void forEach(F f) const {
        qsizetype start = 0;
        for (qsizetype i = 0; i < testo.size(); ++i) {
            const QChar c = testo[i];
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                start = i + 1;
            else if (c == QLatin1Char('='))
                f(testo.sliced(start, i - start));
        }
    }
    bool isEmpty() const { return !testo.contains(QLatin1Char('=')); }
};

// The list comparison. A name longer than every reference name cannot equal one, and is neither hashed
// nor compared.
template <typename Riferimento, typename Nomi>
int compareLists(const Riferimento& riferimento, const Nomi& nomi, quint8 ambito, int& contatore,
                 QVector<ErroreAcc>& errori, const QString& sezione) {
    qsizetype longest = 0;
    QHash<QStringView, int> inRiferimento;
    riferimento.forEach([&](QStringView r) {
        longest = std::max(longest, r.size());
        ++inRiferimento[r];
    });
    QHash<QStringView, int> inNomi;
    nomi.forEach([&](QStringView n) {
        if (n.size() <= longest)
            ++inNomi[n];
    });

    const int prima = contatore;
    riferimento.forEach([&](QStringView r) {
        const int count = inNomi.value(r);
        if (count == 0)
            append(errori, contatore, r, ambito, faultMissing, sezione);
        else if (count == 2)
            append(errori, contatore, r, ambito, faultDuplicated, sezione);
    });
    nomi.forEach([&](QStringView n) {
        const int count = n.size() <= longest ? inRiferimento.value(n) : 0;
        if (count == 0)
            append(errori, contatore, n, ambito, faultExtraneous, sezione);
        else if (count == 2)
            append(errori, contatore, n, ambito, faultDuplicated, sezione);
    });
    return contatore - prima - 1;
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

// The checks look only at "[", "]", "=" and blanks, which are single bytes in the file's code page; the
// line becomes text only when a diagnostic needs it.
void checkLine(QByteArrayView line, QString& sezione, bool& visto, int& contatore,
               QVector<ErroreAcc>& errori) {
    QString testo;
    auto add = [&](quint8 ambito, quint8 errore, const QString& sez = {}) {
        if (testo.isNull())
            testo = DaAnsi(line.first(std::min(line.size(), kMaxTesto)).toByteArray());
        append(errori, contatore, testo, ambito, errore, sez);
    };
    const qsizetype open = line.indexOf('[');
    const qsizetype close = open < 0 ? -1 : line.indexOf(']', open + 1);
    if (close >= 0) {
        sezione = DaAnsi(line.sliced(open + 1, close - open - 1).toByteArray());
        visto = true;
        if (!line.startsWith('['))
            add(scopeSection, faultBadStart);
        if (!line.endsWith(']'))
            add(scopeSection, faultBadEnd);
    }
    if (!visto)
        add(scopeEntry, faultMisplaced);
    const bool entry = line.contains('=');
    if (entry) {
        if (line.startsWith(' '))
            add(scopeEntry, faultBadStart, sezione);
        if (line.endsWith(' '))
            add(scopeEntry, faultBadEnd, sezione);
        if (line.size() > 2) {
            if (line.contains(QByteArrayView(" =")))
                add(scopeEntry, faultBadStart, sezione);
            if (line.contains(QByteArrayView("= ")))
                add(scopeEntry, faultBadEnd, sezione);
        } else {
            add(scopeEntry, faultMisplaced, sezione);
        }
    }
    if (!entry && open < 0)
        add(scopeFile, faultExtraneous);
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
    if (compareLists(StoredNames{sezioniModello}, StoredNames{sezioniFile}, scopeSection, contatore, errori,
                     {}) >= 0)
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
        const KeysOf chiaviModello{*inModello};
        const KeysOf chiaviFile{*inFile};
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
            checkLine(line, sezione, visto, contatore, errori);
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
        if (n == 0 || contatore + 1 >= kMaxDiagnostics)
            break; // the end, or a full list that no further line can change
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
    return compareLists(StoredNames{riferimento}, StoredNames{nomi}, ambito, contatore, errori, sezione);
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
