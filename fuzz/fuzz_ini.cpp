// Arbitrary bytes as a settings file: reading, writing and the whole-text parsers must neither crash nor
// hang, the one-pass snapshot over the bytes in memory must read as the file reader does, and a written
// key must read back. The file is written without syncing and the key is written in memory (the edit
// ScriviIni makes before its atomic save), so each input costs no disk flush.
#include "base/ansi.h"
#include "base/ini.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath("f.ini");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        // A new file, not one truncated: rewriting a truncated file makes some file systems flush it
        // at close.
        QFile::remove(path);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    const QString text = DaAnsi(bytes);
    // Section and key names taken from the input itself reach the interesting paths.
    QStringList names, keys;
    ElencoSezioni(text, names);
    ElencoChiavi(text, keys);
    const QString section = names.isEmpty() ? QStringLiteral("S") : names.first().trimmed();
    const QString key = keys.isEmpty() ? QStringLiteral("k") : keys.last().trimmed();

    QString value, fromMemory;
    LeggiIni(path, section, key, value);
    IniSnapshot::DaDati(bytes).Leggi(section, key, fromMemory);
    if (value != fromMemory)
        std::abort();
    LeggiIniDati(bytes, section, key, fromMemory);
    if (value != fromMemory)
        std::abort();
    QStringList arr;
    CaricaLingua(path, section, 20, arr);

    if (!section.isEmpty() && !key.isEmpty() && !section.contains(QLatin1Char(']')) &&
        !key.contains(QLatin1Char('=')) && !key.contains(QLatin1Char('\n')) &&
        !key.contains(QLatin1Char('\r')) && !section.contains(QLatin1Char('\n')) &&
        !section.contains(QLatin1Char('\r')) && key.trimmed() == key && !key.startsWith(QLatin1Char('['))) {
        QByteArray written = bytes;
        if (ImpostaChiaveIni(written, section, key, QStringLiteral("fuzzed"))) {
            QString back;
            IniSnapshot::DaDati(written).Leggi(section, key, back);
            if (back != QStringLiteral("fuzzed"))
                std::abort();
        }
    }
    return 0;
}
