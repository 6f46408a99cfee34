#pragma once
// The real program under X: a program folder of the test's own (a copy of the built one), the program
// started as a process, and its windows found and driven with xdotool.
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class E2eProgram {
public:
    // Copies the built program folder (executable, settings, language files, dati/).
    E2eProgram();
    ~E2eProgram();

    static bool HasDisplay();

    QString folder() const { return dir_.path() + QLatin1Char('/'); }
    QString file(const QString& name) const { return folder() + name; }
    void write(const QString& name, const QByteArray& bytes) const;
    void remove(const QString& name) const;

    // Starts a new instance; the returned process belongs to this object.
    QProcess* start(const QStringList& extraEnv = {});
    // Visible windows of `process`, as "id x y w h" rectangles; waits up to `ms` for at least one.
    QList<std::pair<QString, QRect>> waitForWindows(QProcess* process, int ms = 10000) const;

private:
    QTemporaryDir dir_;
    QList<QProcess*> processes_;
};

// The program's visible windows once there are exactly `count` of them; empty after `ms`.
QList<std::pair<QString, QRect>> WaitForWindowCount(const E2eProgram& program, QProcess* p, int count,
                                                    int ms);

// Runs a command and returns its standard output (empty on failure).
QString Run(const QString& program, const QStringList& args, int ms = 10000);

// Twips of the 1024 x 768 design screen to pixels.
inline int Px(int twips) {
    return (twips + 7) / 15;
}
// A real mouse click at a screen position.
void Click(int x, int y);
// A key's value in the program folder's settings file, as written (no INI rules applied).
QByteArray Setting(const E2eProgram& program, const QByteArray& key);
