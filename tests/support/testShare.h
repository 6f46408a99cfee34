#pragma once
// A network share as the tests need one: the FUSE file system of support/longNameShare.cpp mounted on a
// folder of the test's, healthy or failing as a share gone bad fails. Built only with libfuse3; the
// suites that use it get its program in LAMPAVISTA_LONG_NAME_SHARE.
#include <QProcess>
#include <QString>
#include <QStringList>

class TestShare {
public:
    // Mounts on `mountPoint` (made when missing) a folder holding `names`, each with the bytes of the
    // file `content`. `fault`: "" a healthy share; "lookup" every look at the folder fails with ESTALE,
    // "lookup-io" with EIO; "list" every listing of it fails with EIO.
    TestShare(const QString& mountPoint, const QString& content, const QStringList& names,
              const QString& fault = {});
    // Unmounts it.
    ~TestShare();
    TestShare(const TestShare&) = delete;
    TestShare& operator=(const TestShare&) = delete;

    bool mounted() const { return mounted_; }
    // Why this machine cannot mount a share (no libfuse3 at build, no /dev/fuse, no right to mount), for
    // the caller to skip; empty otherwise.
    QString cannotHere() const { return cannotHere_; }
    // Why the mount failed when it could have been made, for the caller to fail; empty otherwise.
    QString error() const { return error_; }

private:
    QString mountPoint_;
    QProcess process_;
    bool mounted_ = false;
    QString cannotHere_;
    QString error_;
};
