#include "base/files.h"

#include "base/ansi.h"

#include <QFile>
#include <QFileInfo>

bool EsistePercorso(const QString& percorso, int attributi) {
    if (percorso.isEmpty())
        return false;
    const QFileInfo info(percorso);
    if (attributi == kAttrCartella)
        return info.isDir();
    return info.isFile() && !info.isHidden();
}

qint64 LeggiFile(const QString& percorso, QString& testo) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    QByteArray data;
    char block[4096];
    for (;;) {
        const qint64 n = f.read(block, sizeof block);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        data.append(block, n);
    }
    if (data.isEmpty())
        return -1;
    testo += DaAnsi(data);
    return data.size();
}
