#pragma once
// Helpers shared by the test suites: a throw-away program folder and raw file access.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Puts every piece of the program's shared state back as the program starts with it. Every suite calls
// it before each test; a new piece of shared state adds its reset to the list in testsupport.cpp.
void ResetSharedState();

// A fresh program folder in a temporary directory, with the state's paths pointing into it.
// The shipped language files are copied in unless told otherwise; the settings file is written
// from `ini` (Windows-1252 is not needed for ASCII fixtures).
class ProgramFolder {
public:
    explicit ProgramFolder(const QByteArray& ini = {}, bool withLanguages = true);
    QString path() const { return dir_.path() + QLatin1Char('/'); }
    QString file(const QString& name) const { return path() + name; }
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir dir_;
};

// Path of a file of the source tree (program/, dati/, tests/fixtures/ ...).
QString SourceFile(const QString& relative);

// Puts at `path`, where nothing is yet, a file that cannot be read, as `fault` names it: "read error" (a
// regular file every read of which fails with an I/O error, as a failing disk or a dropped share gives),
// "loop" (a loop of symbolic links), "no permission" (`contents` with mode 0). Where this machine cannot
// make it, `cannotHere` says why, for the caller to skip; a step that fails fails the test.
void MakeUnreadable(const QString& path, const QString& fault, const QByteArray& contents,
                    QString& cannotHere);

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);
