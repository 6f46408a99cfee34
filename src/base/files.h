#pragma once
// File-system helpers: whether a path exists as a file or folder, a whole file read as text, reading a
// file without blocking, without being led out of its folder and within a size bound, and replacing a
// file atomically through a temporary file whose name says what it is.
//
// The acceptance folder is often a share that other machines write to. A name listed there may have
// become a pipe, a device, a link or a huge file by the time it is read: files of that folder are opened
// without following links and without blocking, taken only when the opened entry is a regular file, and
// refused unread above a size no real acceptance file comes near.
#include <QByteArray>
#include <QString>

// The attributes EsistePercorso asks about.
constexpr int kAttrNormale = 0;   // a normal file (not hidden, which here means a name starting with ".")
constexpr int kAttrCartella = 16; // an existing folder

// kAttrNormale: `percorso` is a normal file. kAttrCartella: `percorso` is an existing folder.
bool EsistePercorso(const QString& percorso, int attributi);

// Whether anything is at a path, as far as looking it up can tell; links are followed. Only "no such
// file" (nothing there, or a link to nothing) is Absent. Any other failure of the lookup (an I/O error,
// a stale network share, a loop of links, a folder that may not be searched) is Unknown, with its cause
// in `errore`: a file that cannot be looked up may still hold everything it held.
enum class Presence { Present, Absent, Unknown };
Presence PathPresence(const QString& percorso, QString* errore = nullptr);

// A file as one look at its entry found it, the entry itself (a link is not followed, as the
// acceptance folder's files are read). Any rewrite changes its change time, and nearly every one its
// write time or its size; the access time is left out, as reading the file moves it.
struct EntryLook {
    qint64 size = -1; // -1: the entry could not be looked at
    qint64 writeSec = 0, writeNsec = 0;
    qint64 changeSec = 0, changeNsec = 0;
    bool operator==(const EntryLook&) const = default;
};
EntryLook LookAtEntry(const QString& percorso);

// Acceptance files are a few kilobytes; a larger one is refused without being read.
constexpr qint64 kMaxFileAcc = 1024 * 1024;
// The settings and language files are a few kilobytes too (the shipped ones 1 to 13 KB). This bound is
// some eighty times the largest, and a file of its size is parsed in milliseconds, so a window that
// still reads such a file once per key stays responsive; only a file gone wrong comes near it.
constexpr qint64 kMaxSettingsFile = 1024 * 1024;

enum class ReadResult {
    Read,       // the whole file (or the prefix asked for) is in `dati`
    Empty,      // a regular file of no bytes
    Unreadable, // missing, not a regular file, a link refused, or a read error
    TooLarge,   // larger than the bound: nothing read
};

// How a file is read. The callers choose: the file layer knows nothing of which folder is which.
struct ReadRules {
    bool followLinks = true; // false: a symbolic link is refused, whatever it points to
    qint64 limit = -1;       // a larger file is refused unread; -1: no bound
    // For key lookups only (LeggiIni, IniSnapshot, CaricaLingua): a file above the bound is read up to
    // the bound instead of not at all. A write never takes a cut file for the whole one.
    bool lookupsReadPrefix = false;
};

// Files of the acceptance folder: no link followed, at most kMaxFileAcc bytes.
constexpr ReadRules kAcceptanceRules{false, kMaxFileAcc, false};
// The program's own files (settings, language and template files): links followed, as an installer may
// link them elsewhere; lookups read no more than kMaxSettingsFile bytes.
constexpr ReadRules kSettingsRules{true, kMaxSettingsFile, true};

// kAcceptanceRules for a file directly in `acceptanceFolder` (empty: none), kSettingsRules otherwise.
ReadRules RulesFor(const QString& percorso, const QString& acceptanceFolder);

// Reads the file whole into `dati`. It is opened without blocking (a pipe or device can never hold the
// caller) and read only when the opened entry is a regular file; a file above the bound, as the opened
// descriptor gives its size, is not read at all. After a read error `dati` holds what was read before
// it. `errore`, when given, receives the cause of anything but Read and Empty.
ReadResult ReadRegularFile(const QString& percorso, QByteArray& dati, ReadRules regole,
                           QString* errore = nullptr);
// At most the first `n` bytes of the file, by the same rules; the bound of `regole` is not applied, as
// only the prefix is read.
ReadResult ReadFileStart(const QString& percorso, qint64 n, QByteArray& dati, ReadRules regole);

// Appends the file's bytes (one character each) to `testo`; returns the byte count, -1 for an empty or
// unreadable file, or one above the bound of `regole` (testo unchanged).
qint64 LeggiFile(const QString& percorso, QString& testo, ReadRules regole = kSettingsRules);

// Deletes the entry when it is a regular file; a link, pipe, device or folder is left alone.
bool EliminaFileRegolare(const QString& percorso, QString* errore = nullptr);

// What an atomic write does when the path names a symbolic link.
enum class Collegamento {
    Segui,       // the link's target is replaced (settings files an installer may have linked)
    Sostituisci, // the link itself is replaced by the new regular file; its target is never touched
};

// Replaces the file with `data` atomically: a temporary file is created in the same folder (never
// through a link), written, flushed, synced and renamed over the entry, so a reader never sees a
// half-written file and an interrupted write leaves the old file whole. Temporary files left by an
// interrupted earlier write of the same file are removed first. On failure returns false and, when
// `error` is given, the cause.
bool ScriviFileAtomico(const QString& path, const QByteArray& data, QString* error = nullptr,
                       Collegamento collegamento = Collegamento::Segui);

// The temporary files of a write of `file` are named "." + its name + "." + six letters or digits +
// ".tmp", so no mask of the program ("*.acc", "*.far", "*.ini") ever takes one for a real file.
bool NomeTemporaneoDi(const QString& nome, const QString& file);
// Removes the temporary files left by interrupted writes of `file` (regular files only); returns how
// many were removed.
int RimuoviTemporanei(const QString& file);
