#pragma once
// File-system helpers: whether a path exists as a file or folder, a whole file read as text, reading a
// file without blocking and without being led out of its folder, and replacing a file atomically
// through a temporary file whose name says what it is.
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

// Appends the file's bytes (one character each) to `testo`; returns the byte count, -1 for an empty or
// unreadable file (testo unchanged).
qint64 LeggiFile(const QString& percorso, QString& testo);

// Acceptance files are a few kilobytes; a larger one is refused without being read.
constexpr qint64 kMaxFileAcc = 1024 * 1024;

enum class Lettura {
    Letto,        // the whole file (or the prefix asked for) is in `dati`
    Vuoto,        // a regular file of no bytes
    Illeggibile,  // missing, not a regular file, a link refused, or a read error
    TroppoGrande, // larger than the bound: nothing read
};

struct RegoleLettura {
    bool seguiCollegamenti = true; // false: a symbolic link is refused, whatever it points to
    qint64 limite = -1;            // a larger file is refused unread; -1: no bound
};

// Files of the acceptance folder: no link followed, at most kMaxFileAcc bytes.
constexpr RegoleLettura kRegoleAcc{false, kMaxFileAcc};

// kRegoleAcc for a file directly in the acceptance folder (gCartellaAcc); for any other file (the
// settings, language and template files of the program's own folders) links are followed, no bound.
RegoleLettura RegolePer(const QString& percorso);

// Reads the file whole into `dati`. It is opened without blocking (a pipe or device can never hold the
// caller) and read only when the opened entry is a regular file. After a read error `dati` holds what was
// read before it. `errore`, when given, receives the cause of anything but Letto and Vuoto.
Lettura LeggiFileRegolare(const QString& percorso, QByteArray& dati, RegoleLettura regole,
                          QString* errore = nullptr);
// At most the first `n` bytes of the file, by the same rules; the bound of `regole` is not applied, as
// only the prefix is read.
Lettura LeggiInizioFile(const QString& percorso, qint64 n, QByteArray& dati, RegoleLettura regole);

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
