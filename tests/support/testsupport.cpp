/*
 * Resets the program's shared state, finds source-tree files through LAMPAVISTA_SOURCE_DIR, builds
 * unreadable files for error-path tests, and reads and writes whole files as bytes. ProgramFolder
 * points the state's paths at its own temporary directory, so a test's files go away with the
 * folder.
 */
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

#include <sys/stat.h>
#include <unistd.h>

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

void MakeUnreadable(const QString& path, const QString& fault, const QByteArray& contents,
                    QString& cannotHere) {
    cannotHere.clear();
    // A failing QVERIFY or QFAIL records the failure and returns from this function, not from the
    // test, so the caller's test goes on after it.
    if (fault == QLatin1String("read error")) {
        // The process's own memory from address 0, which nothing maps: a regular file whose every read
        // fails with EIO, for root too.
        if (!QFile::exists(QStringLiteral("/proc/self/mem"))) {
            cannotHere = QStringLiteral("no /proc here");
            return;
        }
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
    } else if (fault == QLatin1String("loop")) {
        // Each link points at the other, so opening either fails with too many levels of symbolic
        // links (ELOOP).
        QVERIFY(QFile::link(path + QStringLiteral(".other"), path));
        QVERIFY(QFile::link(path, path + QStringLiteral(".other")));
    } else if (fault == QLatin1String("no permission")) {
        if (geteuid() == 0) {
            cannotHere = QStringLiteral("root reads a file whatever its permissions: no file is unreadable "
                                        "by them here");
            return;
        }
        WriteBytes(path, contents);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);
    } else {
        QFAIL(qPrintable(QStringLiteral("no such fault: ") + fault));
    }
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    // A missing or unopenable file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    // The parent folders are made first; a file that still cannot be opened stops the whole test
    // run.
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
    // The settings file is written only for a non-null `ini`: the default QByteArray is null, so
    // ProgramFolder() leaves no lampavista.ini, while QByteArray("") writes an empty one.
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
