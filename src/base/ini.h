#pragma once
// Settings and language files: INI-format text read and written one key at a time.
//
// Reading: section and key names match without regard to case; the first matching section and, in it,
// the first matching key count; the value loses its surrounding blanks and one pair of matching quotes,
// and is cut to 499 characters. Any CR, LF or CR LF ends a line.
// Writing: the key's line is replaced in place by its name as the file spells it, "=" and the value, or
// the key is appended at the end of its section, or the section at the end of the file; the section
// line and every other line stay byte for byte; the file is replaced atomically.
#include "base/files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>

// Every read and write takes the file's reading rules (base/files.h): the program's own files by
// default; a caller reading a file of the acceptance folder passes kAcceptanceRules.
//
// True and `valore` = the value when a non-empty value was read; false and "" otherwise.
bool LeggiIni(const QString& file, const QString& sezione, const QString& chiave, QString& valore,
              ReadRules regole = kSettingsRules);
// The same lookup in the bytes of a file already read (a bounded prefix, or text held in memory).
bool LeggiIniDati(const QByteArray& data, const QString& sezione, const QString& chiave, QString& valore);
// True when the file was written. A missing file is created (its folder must exist); a file that cannot
// be looked up (any failure but "no such file": PathPresence, base/files.h) or read whole (above the
// bound of `regole` among others) is left as it is. On failure `errore`, when given, receives the
// cause; WriteIniOrWarn (widgets/frmMsg.h) also tells the operator.
bool ScriviIni(const QString& file, const QString& sezione, const QString& chiave, const QString& valore,
               QString* errore = nullptr, ReadRules regole = kSettingsRules);
// The same edit made on the bytes of a file held in memory; false when the section or key name is blank.
bool ImpostaChiaveIni(QByteArray& data, const QString& sezione, const QString& chiave, const QString& valore);

// arr := texts 0..nMax of section `lingua` (the upper-case language code) of `file` (keys "000", "001",
// ...); missing keys give "". The file is read and parsed once per call, so a text changed on disk is
// seen at the next call.
void CaricaLingua(const QString& file, const QString& lingua, int nMax, QStringList& arr);

// i as decimal text zero-padded to at least three digits.
QString Format000(int i);

// Names between "[" and the next "]" (skipping a "[" whose "]" comes only after the next "["), stored
// from index 0 on as they stand. Returns the last index; -1 and `nomi` untouched when none.
int ElencoSezioni(const QString& testo, QStringList& nomi);
// For every "=", the text from the start of its line to it, untrimmed. Returns the last index;
// -1 and `chiavi` untouched when the text has no "=".
int ElencoChiavi(const QString& testo, QStringList& chiavi);

// A file read and parsed once, answering any number of lookups exactly as LeggiIni would have answered
// them at the moment of reading. For callers that read many keys of one file in a row.
class IniSnapshot {
public:
    explicit IniSnapshot(const QString& file, ReadRules regole = kSettingsRules);
    // The same over bytes already read (a bounded prefix of a file, or text held in memory); `file`
    // names the file they were read from, if any.
    static IniSnapshot DaDati(const QByteArray& data, const QString& file = {});
    // As LeggiIni: true and `valore` = the value when a non-empty value was read; false and "" otherwise.
    bool Leggi(const QString& sezione, const QString& chiave, QString& valore) const;
    // The same, as the value itself: "" for a missing or empty key.
    QString Value(const QString& sezione, const QString& chiave) const;
    // The file read; empty for a snapshot taken from bytes.
    const QString& file() const { return file_; }
    // How the file was read: TooLarge when it was above the bound (the lookups then see its first
    // `limit` bytes, or nothing, as the rules say). Read for a snapshot of bytes.
    ReadResult Result() const { return result_; }

private:
    IniSnapshot() = default;
    void index();

    QString file_;
    QByteArray data_;
    ReadResult result_ = ReadResult::Read;
    // Case-folded section name -> case-folded key name -> where its raw value lies in data_ (offset,
    // length); only the first section of a name and, in it, the first line of a key count.
    // Ordered maps: no hashing of every name, and no way for a file to make lookups slow.
    std::map<QString, std::map<QString, std::pair<qsizetype, qsizetype>>> sections_;
};
