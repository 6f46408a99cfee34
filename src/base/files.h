#pragma once
// File-system helpers: whether a path exists as a file or folder, and a whole file read as text.
#include <QString>

// The attributes EsistePercorso asks about.
constexpr int kAttrNormale = 0;   // a normal file (not hidden, which here means a name starting with ".")
constexpr int kAttrCartella = 16; // an existing folder

// kAttrNormale: `percorso` is a normal file. kAttrCartella: `percorso` is an existing folder.
bool EsistePercorso(const QString& percorso, int attributi);

// Appends the file's bytes (one character each) to `testo`; returns the byte count, -1 for an empty or
// unreadable file (testo unchanged).
qint64 LeggiFile(const QString& percorso, QString& testo);
