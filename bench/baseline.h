#pragma once
// The yardstick the loaders are measured against: one plain read of a file and one split of its lines
// into a key/value table, with nothing of the INI rules.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

#include "base/ini.h"

inline QHash<QByteArray, QByteArray> ReadAndParseOnce(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray data = f.readAll();
    QHash<QByteArray, QByteArray> keys;
    for (const QByteArray& line : data.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

// A full MCTC language file: 160 texts in each of the five languages.
inline void ScriviFileLingua(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (const char* lang : {"IT", "FR", "EN", "ES", "DE"}) {
        f.write(QByteArray("[") + lang + "]\r\n");
        for (int i = 0; i <= 159; ++i)
            f.write(Format000(i).toLatin1() + "=Testo numero " + QByteArray::number(i) + " della lingua " +
                    lang + "\r\n");
        f.write("\r\n");
    }
}
