#pragma once
// Structure and line syntax of an acceptance file.
//
// The template comparison checks the file's name, that the template and the file can be read, and that
// the file has exactly the template's sections and, in each section, exactly its keys. The syntax check
// looks at every line: brackets of section lines, blanks around "=", lines outside any section, lines
// that are neither. Both fill a list of diagnostics that the acceptance inbox turns into text lines.
//
// Names are compared exactly (case and blanks count), unlike an INI lookup. A list holds at most
// kMaxDiagnostics entries: a damaged file of millions of lines is refused all the same, and its report
// stays readable and small.
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVector>

struct ErroreAcc {
    QString Testo;     // the section, key, whole line or file path at fault
    quint8 Ambito = 0; // what kind of item it is (scope* below)
    quint8 Errore = 0; // the fault (fault* below)
    QString Sezione;   // for an entry: its section (empty when there is none)
};

enum : quint8 { scopeSection = 1, scopeEntry = 2, scopeFile = 3 };
enum : quint8 {
    faultExtraneous = 1,  // in the file, not in the template; or a line with neither "[" nor "="
    faultMissing = 2,     // in the template, not in the file
    faultDuplicated = 3,  // matched exactly twice
    faultUnsuitable = 4,  // bad file name, or no section at all
    faultUnavailable = 5, // cannot be read, empty, or reading failed
    faultBadStart =
        6,           // section line not beginning with "["; entry line beginning with a blank or holding " ="
    faultBadEnd = 7, // section line not ending with "]"; entry line ending with a blank or holding "= "
    faultMisplaced = 8, // line before the first section; entry line of one or two characters
    faultTooLarge = 9,  // larger than any acceptance file can be (kMaxFileAcc): refused unread
};

constexpr int kMaxDiagnostics = 1000;

// Clears `errori` and compares the acceptance file with the template. Stops at the first level that
// differs: name, readability, presence of sections, section lists, key lists. Returns the last index of
// `errori`, -1 when the file matches the template.
int ConfrontaConModello(const QString& modello, const QString& file, QVector<ErroreAcc>& errori);

// The comparison of two texts already read (the steps after the name and readability checks): the
// section lists, then the key lists. `modello` and `file` name them in the diagnostics.
int ConfrontaTesti(const QString& modello, const QString& file, const QString& testoModello,
                   const QString& testoFile, QVector<ErroreAcc>& errori);

// Clears `errori` and checks every line of the file. Returns the last index of `errori`, -1 when no
// line is at fault. A line ends at CR, CR LF or LF.
int ControllaSintassiMctc(const QString& file, QVector<ErroreAcc>& errori);
// The same check over the file's bytes already read.
int ControllaSintassiDati(QByteArrayView dati, QVector<ErroreAcc>& errori);

// The acceptance file's bytes, read as files of the acceptance folder are (base/files.h): a link, a
// pipe or a device is unavailable, a file above kMaxFileAcc too large. Returns 0 when read (also when
// empty), otherwise the fault: faultUnavailable or faultTooLarge.
quint8 LeggiFileAcc(const QString& file, QByteArray& dati);

// Appends a "Mancante" for each reference name absent from `nomi`, then an "Estranea" for each name of
// `nomi` absent from the references; a name matched exactly twice (not three times) is "Duplicata".
// `contatore` is the last used index of `errori`. Returns the number of diagnostics appended minus 1.
int ConfrontaListe(const QStringList& riferimento, const QStringList& nomi, quint8 ambito, int& contatore,
                   QVector<ErroreAcc>& errori, const QString& sezione);

// The keys of the first section named exactly `sezione` in a whole-file text, as ElencoChiavi lists
// them. Returns the last index filled; -1 and `chiavi` untouched when the section is absent or keyless.
int ChiaviSezione(const QString& testo, const QString& sezione, QStringList& chiavi);

// The base name has exactly eight characters that together form a number (see mctc/numeric.h).
bool NomeFileMctcValido(const QString& percorso);

// Compares two folder signatures: 0 when their lengths differ, -1 when equal (also both empty),
// otherwise the number of differing positions minus 1.
int ContaDifferenze(const QStringList& a, const QStringList& b);

// Texts shown for a diagnostic: "Sezione", "Entry", "File"; "Estranea", "Mancante", ...
QString scopeText(quint8 ambito);
QString faultText(quint8 errore);
// One line of the inbox's error text, CR LF included, for a diagnostic of the template comparison
// ("... - Entry Mancante") or of the syntax check ("... - Non è un valore valido").
QString templateLine(const ErroreAcc& e);
QString syntaxLine(const ErroreAcc& e);
