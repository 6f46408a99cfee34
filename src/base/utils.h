#pragma once
// String and file-system utilities.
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
int ElencoFile(QString& cartella, const QString& maschera, QStringList& lista, bool conPercorso,
               bool filtraEst);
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
