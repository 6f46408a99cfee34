#pragma once
// The real program under X: a program folder of the test's own (a copy of the built one), the program
// started as a process, and its windows found and driven with xdotool.
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// A program's visible windows as (id, rectangle) pairs.
using E2eWindows = QList<std::pair<QString, QRect>>;

class E2eProgram {
public:
    // Copies the built program folder (executable, settings, language files, dati/).
    E2eProgram();
    ~E2eProgram();

    QString folder() const { return dir_.path() + QLatin1Char('/'); }
    QString file(const QString& name) const { return folder() + name; }
    void write(const QString& name, const QByteArray& bytes) const;
    void remove(const QString& name) const;

    // Starts a new instance; the returned process belongs to this object.
    QProcess* start(const QStringList& extraEnv = {});
    // Visible windows of `process`, as "id x y w h" rectangles; waits up to `ms` for at least one.
    E2eWindows waitForWindows(QProcess* process, int ms = 10000) const;

private:
    QTemporaryDir dir_;
    QList<QProcess*> processes_;
};

// Why the end-to-end tests cannot run here, with how to run them: DISPLAY unset, or no X server answering
// on it (xdpyinfo is given 5 s to connect). Empty when the display answers. Checked once per process.
QString DisplayProblem();

// Fails the calling test function when the display cannot be reached; every end-to-end suite calls it
// before its cases (in initTestCase). A suite that cannot run its cases must fail, not pass with all of
// them skipped.
#define E2E_REQUIRE_DISPLAY()                                                                                \
    do {                                                                                                     \
        const QString e2eDisplayProblem = DisplayProblem();                                                  \
        if (!e2eDisplayProblem.isEmpty())                                                                    \
            QFAIL(qPrintable(e2eDisplayProblem));                                                            \
    } while (false)

// Runs a command and returns its standard output (empty on failure).
QString Run(const QString& program, const QStringList& args, int ms = 10000);

// Twips of the 1024 x 768 design screen to pixels.
inline int Px(int twips) {
    return (twips + 7) / 15;
}
// A real mouse click at a screen position.
void Click(int x, int y);
// A file's bytes; empty when it cannot be read.
QByteArray ReadAll(const QString& path);
// The settings `shipped` with some keys set to new values (each key occurs once in the file, at the start
// of its line; a missing key ends the test run).
QByteArray SettingsWith(const QByteArray& shipped, const QList<std::pair<QByteArray, QByteArray>>& keys);
// A key's value in the program folder's settings file, as written (no INI rules applied).
QByteArray Setting(const E2eProgram& program, const QByteArray& key);

// The program's visible windows once `done` holds for them; empty after `ms`, or as soon as the
// process has ended.
E2eWindows WaitFor(const E2eProgram& program, QProcess* p, const std::function<bool(const E2eWindows&)>& done,
                   int ms = 10000);
// The program's visible windows once there are exactly `count` of them (count > 0); empty otherwise.
E2eWindows WaitForCount(const E2eProgram& program, QProcess* p, int count, int ms = 10000);
