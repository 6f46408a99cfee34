/*
 * Runs a private copy of the built program as a separate process on the X display and inspects its
 * windows through xdotool. E2eProgram copies the program folder into a temporary one and restores
 * the shipped settings file. Its start() launches instances that the object owns and kills on
 * destruction. WaitFor and WaitForCount repeat waitForWindows until a caller's condition holds or
 * the process ends. The free helpers run commands, click, read files and edit settings text line
 * by line. DisplayProblem checks once whether an X server answers before any suite runs.
 */
#include "support/e2e.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// Only standard output is returned, and the exit code is ignored. An empty result can mean a
// timeout, a start failure or simply no output.
QString Run(const QString& program, const QStringList& args, int ms) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(ms))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Moves the real pointer, so x and y are screen pixels. Whether xdotool succeeded is not checked.
void Click(int x, int y) {
    Run("xdotool", {"mousemove", QString::number(x), QString::number(y), "click", "1"});
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The key is escaped so characters like "." match literally. (?m) anchors ^ at every line start,
// and [^\r\n]* stops before the line ending, so the ending is kept. For example, key "A" with
// value "2" turns "A=1\r\n" into "A=2\r\n". Latin-1 conversion maps bytes one to one. A key with
// no matching line aborts the run with qFatal.
QByteArray SettingsWith(const QByteArray& shipped, const QList<std::pair<QByteArray, QByteArray>>& keys) {
    QByteArray out = shipped;
    for (const auto& [key, value] : keys) {
        const QRegularExpression line("(?m)^" + QRegularExpression::escape(QString::fromLatin1(key)) +
                                      "=[^\r\n]*");
        const QString text = QString::fromLatin1(out);
        if (!line.match(text).hasMatch())
            qFatal("no key %s in the shipped settings", key.constData());
        out = QString(text).replace(line, QString::fromLatin1(key + '=' + value)).toLatin1();
    }
    return out;
}

// Reads the file at call time, so it sees what a running instance saved. The first line starting
// with "key=" wins, and trimming drops a trailing "\r".
QByteArray Setting(const E2eProgram& program, const QByteArray& key) {
    QFile f(program.file("lampavista.ini"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

// The source folder comes from LAMPAVISTA_PROGRAM_DIR and is walked recursively, hidden files
// included. Files ending in ".lock" are skipped, and subfolders are created before each copy.
E2eProgram::E2eProgram() {
    const QString source = qEnvironmentVariable("LAMPAVISTA_PROGRAM_DIR");
    QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(source).relativeFilePath(path);
        if (relative.endsWith(QStringLiteral(".lock")))
            continue;
        QDir().mkpath(QFileInfo(file(relative)).absolutePath());
        QFile::copy(path, file(relative));
    }
    QFile::setPermissions(file("lampavista"), QFile::permissions(source + "/lampavista"));
    // The built folder's settings file may hold what someone's run of the program saved: every test
    // starts from the settings as shipped.
    QFile::remove(file("lampavista.ini"));
    // The fresh copy from the source tree gets owner read and write, so both the program and the
    // tests can change it.
    QFile::copy(qEnvironmentVariable("LAMPAVISTA_SOURCE_DIR") + "/program/lampavista.ini",
                file("lampavista.ini"));
    QFile::setPermissions(file("lampavista.ini"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

// Instances still running are killed outright rather than terminated, with up to 5 s to end. Every
// process made by start() is deleted here, running or not.
E2eProgram::~E2eProgram() {
    for (QProcess* p : processes_) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
        delete p;
    }
}

// The function-local static runs the check once per process. A display that appears later is
// therefore never seen.
QString DisplayProblem() {
    static const QString problem = []() -> QString {
        const QString how = QStringLiteral(
            " The end-to-end tests drive the real program on an X display: run them under Xvfb, from the "
            "build folder with  xvfb-run -a -s '-screen 0 1024x768x24' ctest -R e2e --output-on-failure  "
            "or with ./test.sh from the source folder, which starts a display for them.");
        const QString display = qEnvironmentVariable("DISPLAY");
        if (display.isEmpty())
            return QStringLiteral("No X display: DISPLAY is not set.") + how;
        QProcess xdpyinfo;
        xdpyinfo.setStandardOutputFile(QProcess::nullDevice());
        xdpyinfo.start(QStringLiteral("xdpyinfo"), {});
        if (!xdpyinfo.waitForStarted(5000))
            return QStringLiteral("Cannot check the X display on DISPLAY=%1: xdpyinfo does not start (%2; "
                                  "scripts/deps.sh installs it).")
                       .arg(display, xdpyinfo.errorString()) +
                   how;
        // A connection that hangs is killed so xdpyinfo does not outlive the check.
        if (!xdpyinfo.waitForFinished(5000)) {
            xdpyinfo.kill();
            xdpyinfo.waitForFinished(1000);
            return QStringLiteral("No X display: nothing answered on DISPLAY=%1 within 5 s.").arg(display) +
                   how;
        }
        if (xdpyinfo.exitStatus() != QProcess::NormalExit || xdpyinfo.exitCode() != 0) {
            // xdpyinfo's stderr is collapsed to one line and its final period dropped, so it fits
            // inside the parentheses. When stderr is empty, the exit code is reported instead.
            QString said = QString::fromLocal8Bit(xdpyinfo.readAllStandardError()).simplified();
            if (said.endsWith(QLatin1Char('.')))
                said.chop(1);
            return QStringLiteral("No X display: none answers on DISPLAY=%1 (xdpyinfo: %2).")
                       .arg(display,
                            said.isEmpty() ? QStringLiteral("exit code %1").arg(xdpyinfo.exitCode()) : said) +
                   how;
        }
        return {};
    }();
    return problem;
}

void E2eProgram::write(const QString& name, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(file(name)).absolutePath());
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

void E2eProgram::remove(const QString& name) const {
    QFile::remove(file(name));
}

// Each extra entry is split at its first "=", so "A=b=c" sets A to "b=c". xcb is forced so the
// windows are real X windows that xdotool can find. The wait for start is not checked: the process
// is recorded and returned either way.
QProcess* E2eProgram::start(const QStringList& extraEnv) {
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    for (const QString& kv : extraEnv)
        env.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(file("lampavista"), {});
    p->waitForStarted(5000);
    processes_.append(p);
    return p;
}

// Each round lists the process's visible windows by pid and reads each one's geometry as X=, Y=,
// WIDTH= and HEIGHT= lines; a missing line gives 0. The first round that finds any window returns.
// The do-while always makes at least one round, even with ms 0 or an ended process.
E2eWindows E2eProgram::waitForWindows(QProcess* process, int ms) const {
    QElapsedTimer clock;
    clock.start();
    const QString pid = QString::number(process->processId());
    do {
        QList<std::pair<QString, QRect>> out;
        const QStringList ids =
            Run("xdotool", {"search", "--onlyvisible", "--pid", pid}).split('\n', Qt::SkipEmptyParts);
        for (const QString& id : ids) {
            const QString info = Run("xdotool", {"getwindowgeometry", "--shell", id});
            QHash<QString, int> v;
            for (const QString& line : info.split('\n', Qt::SkipEmptyParts))
                v.insert(line.section('=', 0, 0), line.section('=', 1).toInt());
            out.append({id, QRect(v["X"], v["Y"], v["WIDTH"], v["HEIGHT"])});
        }
        if (!out.isEmpty())
            return out;
        QTest::qWait(100);
    } while (clock.elapsed() < ms && process->state() == QProcess::Running);
    return {};
}

// Each round waits up to 1 s for windows and then tests done, which may receive an empty list. The
// result is empty when ms runs out or the process ends.
E2eWindows WaitFor(const E2eProgram& program, QProcess* p, const std::function<bool(const E2eWindows&)>& done,
                   int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && p->state() == QProcess::Running) {
        const E2eWindows windows = program.waitForWindows(p, 1000);
        if (done(windows))
            return windows;
        QTest::qWait(50);
    }
    return {};
}

// count must be above zero, because an empty result is how WaitFor reports failure.
E2eWindows WaitForCount(const E2eProgram& program, QProcess* p, int count, int ms) {
    return WaitFor(
        program, p, [count](const E2eWindows& w) { return w.size() == count; }, ms);
}
