// Writes a settings file and a results file in a loop, as the program does (one key at a time through
// ScriviIni; the results file atomically, replacing the entry). tools/kill9-loop.sh kills it with
// SIGKILL at random moments and checks that no file is ever torn and that the temporary files a kill
// leaves behind are gone after the next write.
//   lampavista-writeloop <folder> [--once]
#include "base/files.h"
#include "base/ini.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [--once]\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const bool once = argc > 2 && qstrcmp(argv[2], "--once") == 0;
    const QString ini = folder + QStringLiteral("lampavista.ini");
    const QString far = folder + QStringLiteral("24031501.far");
    for (qint64 i = 0;; ++i) {
        // Values of changing length, so a torn file would show.
        const QString value = QString::number(i).repeated(int(i % 50) + 1);
        if (!ScriviIni(ini, QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Valore"), value))
            return 1;
        QByteArray results = "[TestaLuci]\r\n";
        for (int r = 0; r < 30; ++r)
            results += "Riga" + QByteArray::number(r) + '=' +
                       QByteArray::number(i).repeated(int(i % 20) + 1) + "\r\n";
        results += "Fine=" + QByteArray::number(i) + "\r\n";
        if (!ScriviFileAtomico(far, results, nullptr, Collegamento::Sostituisci))
            return 1;
        if (once)
            return 0;
    }
}
