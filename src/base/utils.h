#pragma once
// String and file-system utilities.
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Every occurrence of `cerca` replaced; the search resumes one position after each match.
QString Sostituisci(const QString& testo, const QString& cerca, const QString& sostituto);
// Field n (1-based) of `testo` split at `sep`; "" when `sep` does not occur at all.
QString Campo(const QString& testo, const QString& sep, int n);

// kAttrNormale (files.h): a normal file matches `percorso` (which may hold wildcards); a folder path ending
// in
// "/" is true when the folder holds at least one normal file. kAttrCartella: the entry exists.
bool EsisteFile(const QString& percorso, int attributi);
// Lists the normal files of `cartella` matching `maschera` (any letter case). With `filtraEst` a name
// passes only when its extension equals the mask's, so "*.acc" keeps A.ACC and b.acc but not c.accx.
// `cartella` gains a trailing "/" when it lacks one. Pending events run after each name.
// Returns the index of the last name stored, -1 when none; the list may hold one empty element more.
// A folder that is not there holds no names. A folder that cannot be opened or read to its end (an I/O
// error, a stale share, a loop of links) is no empty one: no name is stored and `errore`, when given,
// receives the cause; it is empty otherwise.
int ElencoFile(QString& cartella, const QString& maschera, QStringList& lista, bool conPercorso,
               bool filtraEst, QString* errore = nullptr);
QString NomeFile(const QString& percorso);
QString EstensioneFile(const QString& nome);
// The file name without folder, cut before its first ".".
QString NomeBase(const QString& percorso);
// `s` cut before its first NUL; returns the result too.
QString TogliNull(QString& s);
// One change signature per entry matching `cartella` + `maschera` (folders included): the name,
// " - ", the upper 32 bits of the last-access time, then the lower 32 bits of the last-write time,
// times in 100-ns units since 1601-01-01 UTC, as signed decimals. -1 and `lista` untouched when
// nothing matched.
int ElencoFileConData(const QString& cartella, const QString& maschera, QStringList& lista);
// A file time in the Windows way: 100-ns units since 1601-01-01 UTC, modulo 2^64 for a time too far
// from 1601 for 64 bits.
quint64 WindowsFileTime(qint64 sec, qint64 nsec);
// One signature entry: the raw name decoded, " - ", the upper 32 bits of `accessTime` and the lower 32
// bits of `writeTime`, each as signed decimal text.
QString SignatureEntry(QByteArrayView name, quint64 accessTime, quint64 writeTime);

// The longest line a report shows. A line of a sound booking (a key of the template with its section,
// a field message, a file path on a share) stays under 200 characters and is shown whole; a longer one
// comes from a damaged or hostile file, or names a file deep in a share; its start and its end tell
// the operator what it is and what is wrong with it.
// 200 characters wrap to four rows of the message box on the smallest screen.
constexpr qsizetype kMaxShownLineLength = 200;
// The most lines a report shows. A booking that lacks every key of the template (117) is listed
// whole; a longer list is a damaged or hostile file, and its first lines say enough. At the bounds the
// text stays near 24 000 characters, which the message box lays out in milliseconds.
constexpr qsizetype kMaxShownLines = 120;

// What the operator is shown of a report of one line per fault, however many and however long the
// lines: each line cut to `maxLength` characters, its middle left out for an ellipsis; at most `maxLines`
// lines, then one line telling how many more there are. The faults themselves stay in the lists the
// report is made from; this bounds only the text shown.
class ShownLines {
public:
    explicit ShownLines(qsizetype maxLength = kMaxShownLineLength, qsizetype maxLines = kMaxShownLines);
    // The next line would only be counted: a caller need not build it.
    bool full() const { return shown_ >= maxLines_; }
    // One line; a CR LF ending it is dropped, and a line break within it shows as a blank.
    void add(QStringView line);
    // `n` lines left out unbuilt, counted in the last line.
    void skip(qsizetype n) { more_ += n; }
    // The lines shown, each ending with CR LF, then the line telling how many more there are.
    QString text() const;

private:
    qsizetype maxLength_;
    qsizetype maxLines_;
    qsizetype shown_ = 0;
    qsizetype more_ = 0;
    QString text_;
};
