/*
 * Starts the share program as a child process with the fault in its environment and waits for its
 * "mounted" line. A failed start is sorted into cannotHere (this machine lacks something, so the
 * caller skips) or error (so the caller fails). The destructor stops the child so that it unmounts
 * itself, and forces a lazy unmount when the child does not end in time.
 */
#include "support/testShare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <sys/mount.h>

TestShare::TestShare(const QString& mountPoint, const QString& content, const QStringList& names,
                     const QString& fault)
    : mountPoint_(mountPoint) {
    const QString program = qEnvironmentVariable("LAMPAVISTA_LONG_NAME_SHARE");
    if (program.isEmpty()) {
        cannotHere_ =
            QStringLiteral("built without libfuse3, so no share (scripts/deps.sh installs libfuse3-dev)");
        return;
    }
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
        cannotHere_ = QStringLiteral("no /dev/fuse here: no FUSE share can be mounted");
        return;
    }
    if (!QDir().mkpath(mountPoint)) {
        error_ = QStringLiteral("cannot make the mount point ") + mountPoint;
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LAMPAVISTA_SHARE_FAULT"), fault);
    process_.setProcessEnvironment(environment);
    process_.start(program, QStringList{mountPoint, content} + names);
    if (!process_.waitForStarted()) {
        error_ = process_.errorString();
        return;
    }
    // Each pass takes the output that has come so far and waits up to ten seconds for more; the
    // loop ends on the line or when the child exits.
    while (!process_.readAllStandardOutput().contains("mounted") && process_.state() == QProcess::Running)
        process_.waitForReadyRead(10000);
    if (process_.state() == QProcess::Running) {
        mounted_ = true;
        return;
    }
    // Exit code 3 is the share program's way of saying it cannot mount here; any other exit is a
    // real failure, reported with the child's standard error.
    if (process_.exitCode() == 3)
        cannotHere_ = QStringLiteral(
            "a FUSE share cannot be mounted here: it needs root, or fusermount3, and /dev/fuse");
    else
        error_ = QStringLiteral("the share ended with %1: ").arg(process_.exitCode()) +
                 QString::fromLocal8Bit(process_.readAllStandardError());
}

TestShare::~TestShare() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        ::umount2(QFile::encodeName(mountPoint_).constData(), MNT_DETACH);
        process_.kill();
        process_.waitForFinished();
    }
}
