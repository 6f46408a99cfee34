#pragma once
// Single-byte text on disk: settings, language, acceptance and results files are Windows-1252.
#include <QByteArray>
#include <QString>

// Each byte becomes one character.
QString DaAnsi(const QByteArray& bytes);
// Characters that Windows-1252 cannot hold are written as "?".
QByteArray AdAnsi(const QString& text);
// The characters of `text` that Windows-1252 cannot hold, each once, in the order they first occur;
// empty when the whole text can be stored as it stands.
QString NonAnsi(const QString& text);

