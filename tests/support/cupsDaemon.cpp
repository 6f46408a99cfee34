/*
 * Builds a private CUPS scheduler in a temporary folder and drives it through the standard CUPS
 * command-line tools. The constructor lays out the folder, links the system's scheduler programs,
 * writes the PDF backend script and both configuration files. start() then points this process's
 * environment at the private socket, launches cupsd in the foreground and polls lpstat until the
 * scheduler answers. Every later command (adding queues, setting the default, waiting for idle)
 * goes through run(), which gives the child the same socket and server root. When something fails,
 * the scheduler's error_log from the folder is folded into the error text.
 */
#include "support/cupsDaemon.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace {

// Writing is best effort: a file that cannot be opened is left unwritten with no report, so the
// failure shows up later when the scheduler starts or prints.
void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text);
}

// The backend of the PDF queues: the job arrives as PostScript (the cups-pdf description makes the queue
// a PostScript printer), Ghostscript turns it into a PDF, and the file takes its final name only when it
// is complete. It stands in for the cups-pdf backend, which runs only under a scheduler started by root.
// Mode 0700: a scheduler running as root runs it as root too, not as the unprivileged filter user.
constexpr char kPdfBackend[] = R"(#!/bin/sh
# Device discovery: no device to list.
[ $# -eq 0 ] && exit 0
out='%1'
name=$(printf '%s' "$3" | tr -c 'A-Za-z0-9._-' '_')
[ -n "$name" ] || name="job-$1"
tmp="$out/.job-$1.tmp"
if gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=pdfwrite -sOutputFile="$tmp" "${6:--}"; then
    mv -f "$tmp" "$out/$name.pdf"
else
    rm -f "$tmp"
    echo "ERROR: Ghostscript could not write the PDF" >&2
    exit 1
fi
)";

} // namespace

// QTemporaryDir replaces the trailing XXXXXX with a unique suffix. Its folder tree goes away only
// when dir_ is destroyed, which is after the destructor body has stopped the scheduler.
CupsDaemon::CupsDaemon() : dir_(QDir::tempPath() + QStringLiteral("/lampavista-cups-XXXXXX")) {
    const QString root = dir_.path();
    // The filters run as the unprivileged "lp" user: they must reach the spool and write temporary files.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // "bin" is listed before "bin/backend" because mkdir creates only one level. "tmp" then gets
    // mode 01777, open to everyone with the sticky bit, so the filter user can write there but not
    // remove others' files.
    for (const char* sub : {"spool", "cache", "state", "tmp", "home", "pdf", "bin", "bin/backend"})
        QDir(root).mkdir(QLatin1String(sub));
    ::chmod(QFile::encodeName(root + QStringLiteral("/tmp")).constData(), 01777);

    // The scheduler's programs are the system's, but for the backends: only the PDF backend of our own.
    for (const char* sub : {"filter", "daemon", "cgi-bin", "driver", "monitor", "notifier"})
        QFile::link(QStringLiteral("/usr/lib/cups/") + QLatin1String(sub),
                    root + QStringLiteral("/bin/") + QLatin1String(sub));
    // The file name is the device URI scheme: the "pdffile:/" device that addPdfQueue gives every
    // queue selects this script.
    const QString backend = root + QStringLiteral("/bin/backend/pdffile");
    // The %1 in the script becomes the pdf folder path, which the script stores as out= and writes
    // each finished PDF into.
    writeFile(backend, QString::fromLatin1(kPdfBackend).arg(pdfFolder()).toLocal8Bit());
    QFile::setPermissions(backend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Passed to cupsd with -s. It roots every spool, cache, state and log location in the private
    // folder; error_log here is what errorLog() reads.
    writeFile(root + QStringLiteral("/cups-files.conf"), QStringLiteral("ServerRoot %1\n"
                                                                        "ServerBin %1/bin\n"
                                                                        "RequestRoot %1/spool\n"
                                                                        "CacheDir %1/cache\n"
                                                                        "StateDir %1/state\n"
                                                                        "TempDir %1/tmp\n"
                                                                        "ErrorLog %1/error_log\n"
                                                                        "AccessLog %1/access_log\n"
                                                                        "PageLog %1/page_log\n"
                                                                        "SystemGroup root\n")
                                                             .arg(root)
                                                             .toLocal8Bit());
    // Passed with -c. Listen on a file path makes the scheduler answer on that Unix socket only.
    // The policy's Limit All has an Order line and no Allow or Deny lines, which lets lpadmin and
    // lpstat run without authentication.
    writeFile(root + QStringLiteral("/cupsd.conf"), QStringLiteral("LogLevel info\n"
                                                                   "Listen %1\n"
                                                                   "Browsing No\n"
                                                                   "WebInterface No\n"
                                                                   "DefaultAuthType None\n"
                                                                   "<Policy default>\n"
                                                                   "  JobPrivateAccess all\n"
                                                                   "  JobPrivateValues none\n"
                                                                   "  SubscriptionPrivateAccess all\n"
                                                                   "  SubscriptionPrivateValues none\n"
                                                                   "  <Limit All>\n"
                                                                   "    Order deny,allow\n"
                                                                   "  </Limit>\n"
                                                                   "</Policy>\n")
                                                        .arg(socketPath())
                                                        .toLocal8Bit());
}

// stop() returns at once when the scheduler is not running, so destroying an object that was never
// started, or was already stopped, does nothing more.
CupsDaemon::~CupsDaemon() {
    stop();
}

QString CupsDaemon::pdfFolder() const {
    return dir_.path() + QStringLiteral("/pdf");
}

QString CupsDaemon::socketPath() const {
    return dir_.path() + QStringLiteral("/cups.sock");
}

QString CupsDaemon::errorLog() const {
    QFile f(dir_.path() + QStringLiteral("/error_log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

// qputenv changes this process's own environment. It must therefore run before the CUPS client
// library is first used here.
void CupsDaemon::useSocket() {
    // The client library reads these once, at its first use in the process.
    qputenv("CUPS_SERVER", QFile::encodeName(socketPath()));
    qputenv("CUPS_SERVERROOT", QFile::encodeName(dir_.path())); // no system lpoptions or client.conf
    qputenv("HOME", QFile::encodeName(dir_.path() + QStringLiteral("/home"))); // no user lpoptions
    // A user's LPDEST or PRINTER would override the private scheduler's default destination, which
    // setDefault() relies on.
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
}

// Fails in four ways, each with error set: cupsd is missing, cupsd does not start within 10 s,
// cupsd exits, or cupsd gives no answer within 20 s. The last two include the scheduler's log.
bool CupsDaemon::start(QString& error) {
    useSocket();
    const QString cupsd = QStringLiteral("/usr/sbin/cupsd");
    if (!QFile::exists(cupsd)) {
        error = QStringLiteral("%1 is missing (scripts/deps.sh installs cups)").arg(cupsd);
        return false;
    }
#ifdef Q_OS_LINUX
    // Should the test process die without stopping it, the scheduler goes with it.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    // Merged channels let readAll() return everything cupsd printed on either stream when it ends
    // early.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground, so this QProcess is the scheduler itself and stop() can
    // signal it.
    process_.start(cupsd,
                   {QStringLiteral("-f"), QStringLiteral("-c"), dir_.filePath(QStringLiteral("cupsd.conf")),
                    QStringLiteral("-s"), dir_.filePath(QStringLiteral("cups-files.conf"))});
    if (!process_.waitForStarted(10000)) {
        error = QStringLiteral("cupsd did not start: %1").arg(process_.errorString());
        return false;
    }
    QDeadlineTimer deadline(20000);
    QString output;
    // Polls every 50 ms. qWait keeps the event loop running between probes. The English "is
    // running" text can be matched because run() forces LC_ALL=C.
    while (!deadline.hasExpired()) {
        if (process_.state() != QProcess::Running) {
            error = QStringLiteral("cupsd ended: %1 %2")
                        .arg(QString::fromLocal8Bit(process_.readAll()), errorLog());
            return false;
        }
        if (run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, output) &&
            output.contains(QLatin1String("is running")))
            return true;
        QTest::qWait(50);
    }
    error = QStringLiteral("cupsd does not answer: %1").arg(errorLog());
    return false;
}

// Sends SIGTERM first and allows 10 s. Only if that fails does it kill and wait up to 5 s more.
void CupsDaemon::stop() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

// The child is pointed at the scheduler through its own environment, not through useSocket(), so
// it needs nothing set in this process first. Success requires finishing within 30 s, a normal
// exit and code 0. For example, when lpadmin is not installed, run("lpadmin", …) returns false
// with output "lpadmin could not be started".
bool CupsDaemon::run(const QString& program, const QStringList& arguments, QString& output) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socketPath());
    env.insert(QStringLiteral("CUPS_SERVERROOT"), dir_.path());
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // A timeout counts as failure, the same as a crash or a nonzero exit code.
    const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    output = QString::fromLocal8Bit(p.readAll());
    if (!ok && p.error() == QProcess::FailedToStart)
        output = QStringLiteral("%1 could not be started").arg(program);
    return ok;
}

QString CupsDaemon::pdfPpd() {
    return QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
}

// Each option becomes its own "-o" pair, after the fixed ones. For example, options
// {"PageSize=A0"} give "-o printer-is-shared=false -o pdftops-renderer-default=pdftocairo -o
// TitlePref=1 -o PageSize=A0". -E enables the queue and makes it accept jobs.
bool CupsDaemon::addPdfQueue(const QString& name, const QStringList& options, QString& error,
                             const QString& ppd) {
    const QString description = ppd.isEmpty() ? pdfPpd() : ppd;
    QStringList args = {QStringLiteral("-p"),
                        name,
                        QStringLiteral("-E"),
                        QStringLiteral("-v"),
                        QStringLiteral("pdffile:/"),
                        QStringLiteral("-P"),
                        description};
    // Without the cairo renderer the PDF carries Type 3 fonts whose text cannot be extracted.
    for (const QString& option :
         QStringList{QStringLiteral("printer-is-shared=false"),
                     QStringLiteral("pdftops-renderer-default=pdftocairo"), QStringLiteral("TitlePref=1")} +
             options)
        args << QStringLiteral("-o") << option;
    // The description file is checked before lpadmin runs, so a missing driver yields a message
    // that says how to install it.
    if (!QFile::exists(description)) {
        error = QStringLiteral(
            "the cups-pdf driver is missing (scripts/deps.sh installs printer-driver-cups-pdf)");
        return false;
    }
    // lpadmin's output goes into error, so after a success error holds whatever lpadmin printed.
    return run(QStringLiteral("lpadmin"), args, error);
}

// Sets the scheduler's default destination. Clients follow it because useSocket() cleared LPDEST
// and PRINTER.
bool CupsDaemon::setDefault(const QString& name, QString& error) {
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name}, error);
}

// lpstat -o lists unfinished jobs, so a successful run with blank output means every queue is
// idle. A failing lpstat keeps the loop polling until the deadline. The error then reports the
// last output together with the log.
bool CupsDaemon::waitUntilIdle(int timeoutMs, QString& error) {
    QDeadlineTimer deadline(timeoutMs);
    QString output;
    while (!deadline.hasExpired()) {
        if (run(QStringLiteral("lpstat"), {QStringLiteral("-o")}, output) && output.trimmed().isEmpty())
            return true;
        QTest::qWait(50);
    }
    error = QStringLiteral("jobs still pending: %1\n%2").arg(output, errorLog());
    return false;
}

// -layout keeps the page's columns and spacing; -bbox gives HTML with a box per word. The output
// file "-" sends the text to standard output. A start failure or a timeout gives an empty string,
// and stderr is not read.
QString PdfText(const QString& pdf, bool bbox) {
    QProcess p;
    QStringList args;
    if (bbox)
        args << QStringLiteral("-bbox");
    else
        args << QStringLiteral("-layout");
    args << pdf << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
