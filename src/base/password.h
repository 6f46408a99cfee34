#pragma once
// The setup password as stored in the settings file.
#include <QString>

// Unscrambles the setup password stored in IMPOSTAZIONI/Pwd: the character at position i (1-based)
// is lowered by i (the multiple of the position is 1). A code that would fall below zero wraps
// around modulo 256, so every stored byte decodes to exactly one character.
QString DecodificaPwd(const QString& s);
