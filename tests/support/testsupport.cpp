#include "support/testsupport.h"

#include "base/limits.h"
#include "base/measurement.h"
#include "base/resultsRecord.h"
#include "base/state.h"
#include "testrun/commSettings.h"
#include "testrun/drawingSurface.h"
#include "testrun/printTables.h"
#include "testrun/printer.h"

#include <QDir>
#include <QFile>
#include <QTest>

void ResetSharedState() {
    ReimpostaStato();
    ReimpostaLimiti();
    ReimpostaMisura();
    ReimpostaRecordEsito();
    ReimpostaComm();
    ReimpostaTabelleStampa();
    ReimpostaStatoUscita();
    ReimpostaStatoStampante();
}

QString SourceFile(const QString& relative) {
    return qEnvironmentVariable("LAMPAVISTA_SOURCE_DIR") + QLatin1Char('/') + relative;
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

ProgramFolder::ProgramFolder(const QByteArray& ini, bool withLanguages) {
    ReimpostaStato();
    ImpostaPercorsi(dir_.path());
    QDir().mkpath(path() + QStringLiteral("dati"));
    if (!ini.isNull())
        write(QStringLiteral("lampavista.ini"), ini);
    if (withLanguages) {
        for (const char* name : {"lingue.ini", "lingueMCTC.ini"})
            QFile::copy(SourceFile(QStringLiteral("program/") + QLatin1String(name)),
                        file(QLatin1String(name)));
    }
}

void ProgramFolder::write(const QString& name, const QByteArray& bytes) const {
    WriteBytes(file(name), bytes);
}

QByteArray ProgramFolder::read(const QString& name) const {
    return ReadBytes(file(name));
}
