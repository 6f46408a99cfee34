#include "mctc/accChecks.h"

#include "base/ansi.h"
#include "base/files.h"
#include "base/ini.h"
#include "base/utils.h"
#include "mctc/numeric.h"

#include <QSet>
#include <QStringBuilder>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Longest text kept in a diagnostic; far beyond any line of a sound file.
constexpr qsizetype kMaxTesto = 32767;

// Appends one diagnostic unless the list is full; `contatore` follows the last index used.
void append(QVector<ErroreAcc>& errori, int& contatore, QStringView testo, quint8 ambito, quint8 errore,
            const QString& sezione = {}) {
    if (contatore + 1 >= kMaxDiagnostics)
        return;
    const QStringView kept = testo.first(std::min(testo.size(), kMaxTesto));
    // Keys that share one line longer than the kept text are all cut to the same text: they share one
    // copy of it, or a hostile line of 1 000 "=" would copy 32 767 characters 1 000 times.
    QString text =
        contatore >= 0 && errori.at(contatore).Testo == kept ? errori.at(contatore).Testo : kept.toString();
    ++contatore;
    if (errori.size() <= contatore)
        errori.resize(contatore + 1);
    errori[contatore] = ErroreAcc{std::move(text), ambito, errore, sezione};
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

// Any strict order will do to group equal names; length first, then the code units, is the cheapest.
bool before(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return a.size() < b.size();
    return std::memcmp(a.data(), b.data(), std::size_t(a.size()) * sizeof(QChar)) < 0;
}

int occurrences(const std::vector<QStringView>& sorted, QStringView name) {
    const auto [from, to] = std::equal_range(sorted.begin(), sorted.end(), name, before);
    return int(to - from);
}

// The list comparison, counting on sorted copies of the names. A name longer than every reference
// name cannot equal one and is left out of the counts.
template <typename Riferimento, typename Nomi>
int compareLists(const Riferimento& riferimento, const Nomi& nomi, quint8 ambito, int& contatore,
                 QVector<ErroreAcc>& errori, const QString& sezione) {
    qsizetype longest = 0;
    std::vector<QStringView> inRiferimento;
    riferimento.forEach([&](QStringView r) {
        longest = std::max(longest, r.size());
        inRiferimento.push_back(r);
    });
    std::vector<QStringView> inNomi;
    nomi.forEach([&](QStringView n) {
        if (n.size() <= longest)
            inNomi.push_back(n);
    });
    std::sort(inRiferimento.begin(), inRiferimento.end(), before);
    std::sort(inNomi.begin(), inNomi.end(), before);

    const int prima = contatore;
    riferimento.forEach([&](QStringView r) {
        const int count = occurrences(inNomi, r);
        if (count == 0)
            append(errori, contatore, r, ambito, faultMissing, sezione);
        else if (count == 2)
            append(errori, contatore, r, ambito, faultDuplicated, sezione);
    });
    nomi.forEach([&](QStringView n) {
        const int count = n.size() <= longest ? occurrences(inRiferimento, n) : 0;
        if (count == 0)
            append(errori, contatore, n, ambito, faultExtraneous, sezione);
        else if (count == 2)
            append(errori, contatore, n, ambito, faultDuplicated, sezione);
    });
    return contatore - prima - 1;
}

// The section headers of a whole-file text, found once: a header is a "[" with a "]" before the next
// "[" (for the last "[", any "]" after it); its name is the text between them.
class Headers {
public:
    explicit Headers(QStringView testo) : testo_(testo) {
        qsizetype close = -1; // the next "]", remembered across runs of "[" without one
        for (qsizetype p = testo.indexOf(QLatin1Char('[')); p >= 0;) {
            if (close != -2 && close <= p) {
                close = testo.indexOf(QLatin1Char(']'), p + 1);
                if (close < 0)
                    close = -2;
            }
            const qsizetype next = testo.indexOf(QLatin1Char('['), p + 1);
            if (close >= 0 && (next < 0 || close < next))
                headers_.push_back({p, close});
            p = next;
        }
    }

    // The text of the first section named exactly `sezione`: from its header's "]" to the "[" of the
    // next header, or to the end.
    std::optional<QStringView> sectionText(QStringView sezione) const {
        for (std::size_t i = 0; i < headers_.size(); ++i) {
            const auto [open, close] = headers_[i];
            if (testo_.sliced(open + 1, close - open - 1) != sezione)
                continue;
            if (i + 1 < headers_.size())
                return testo_.sliced(close, headers_[i + 1].first - close);
            return testo_.sliced(close);
        }
        return std::nullopt;
    }

private:
    QStringView testo_;
    std::vector<std::pair<qsizetype, qsizetype>> headers_; // positions of "[" and "]"
};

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

quint8 LeggiFileAcc(const QString& file, QByteArray& dati) {
    switch (ReadRegularFile(file, dati, kAcceptanceRules)) {
    case ReadResult::Read:
    case ReadResult::Empty:
        return 0;
    case ReadResult::TooLarge:
        return faultTooLarge;
    case ReadResult::Unreadable:
        break;
    }
    return faultUnavailable;
}

int ConfrontaConModello(const QString& modello, const QString& file, QVector<ErroreAcc>& errori) {
    if (!NomeFileMctcValido(file))
        return single(errori, file, faultUnsuitable);
    QString testoModello;
    if (LeggiFile(modello, testoModello) < 0)
        return single(errori, modello, faultUnavailable);
    QByteArray dati;
    if (const quint8 errore = LeggiFileAcc(file, dati); errore != 0 || dati.isEmpty())
        return single(errori, file, errore != 0 ? errore : quint8(faultUnavailable));
    return ConfrontaTesti(modello, file, testoModello, DaAnsi(dati), errori);
}

int ConfrontaTesti(const QString& modello, const QString& file, const QString& testoModello,
                   const QString& testoFile, QVector<ErroreAcc>& errori) {
    if (testoModello.isEmpty())
        return single(errori, modello, faultUnavailable);
    if (testoFile.isEmpty())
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
    const Headers headersModello(testoModello), headersFile(testoFile);
    QSet<QString> confrontate;
    for (const QString& sezione : std::as_const(sezioniFile)) {
        if (confrontate.contains(sezione))
            continue;
        confrontate.insert(sezione);
        const auto inModello = headersModello.sectionText(sezione);
        const auto inFile = headersFile.sectionText(sezione);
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
    QByteArray dati;
    const ReadResult letto = ReadRegularFile(file, dati, kAcceptanceRules);
    if (letto == ReadResult::TooLarge || (letto == ReadResult::Unreadable && dati.isEmpty())) {
        errori.clear();
        int contatore = -1;
        append(errori, contatore, file, scopeFile,
               letto == ReadResult::TooLarge ? faultTooLarge : faultUnavailable);
        return contatore;
    }
    int contatore = ControllaSintassiDati(dati, errori);
    // Reading failed midway: the lines read so far keep their diagnostics; one more tells that the rest
    // is unknown.
    if (letto == ReadResult::Unreadable)
        append(errori, contatore, file, scopeFile, faultUnavailable);
    return contatore;
}

int ControllaSintassiDati(QByteArrayView dati, QVector<ErroreAcc>& errori) {
    errori.clear();
    int contatore = -1;
    QString sezione;
    bool visto = false;
    // CR, LF and CR LF all end a line: the empty line between a CR and its LF is skipped like any other.
    qsizetype from = 0;
    for (qsizetype i = 0; i <= dati.size() && contatore + 1 < kMaxDiagnostics; ++i) {
        if (i < dati.size() && dati[i] != '\r' && dati[i] != '\n')
            continue;
        if (i > from)
            checkLine(dati.sliced(from, i - from), sezione, visto, contatore, errori);
        from = i + 1;
    }
    return contatore;
}

int ConfrontaListe(const QStringList& riferimento, const QStringList& nomi, quint8 ambito, int& contatore,
                   QVector<ErroreAcc>& errori, const QString& sezione) {
    return compareLists(StoredNames{riferimento}, StoredNames{nomi}, ambito, contatore, errori, sezione);
}

int ChiaviSezione(const QString& testo, const QString& sezione, QStringList& chiavi) {
    const auto text = Headers(testo).sectionText(sezione);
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
    case faultTooLarge:
        return QStringLiteral(" troppo grande (oltre %1 byte)").arg(kMaxFileAcc);
    }
    return {};
}

namespace {

QString prefix(const ErroreAcc& e) {
    return e.Ambito == scopeEntry ? QStringLiteral("Sezione:[") + e.Sezione + QStringLiteral("] - ")
                                  : QString();
}

} // namespace

// Built in one piece: a diagnostic's text may hold 32 767 characters, and a chain of "+" copies it
// once for every part that follows it.
QString templateLine(const ErroreAcc& e) {
    return prefix(e) % scopeText(e.Ambito) % u": " % e.Testo % u" - " % scopeText(e.Ambito) % u' ' %
           faultText(e.Errore) % u"\r\n";
}

QString syntaxLine(const ErroreAcc& e) {
    return prefix(e) % scopeText(e.Ambito) % u": " % e.Testo % u" - " % faultText(e.Errore) % u"\r\n";
}
