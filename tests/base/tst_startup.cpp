/*
 * Checks what start-up takes from its files. ReadStartupSettings reads the splash image and the
 * on/off flags from settings bytes. OpenStartupFiles opens the settings file and the two language
 * files, and hands back either the settings or a refusal text naming the file. A file is refused
 * when it is missing (except the MCTC language file), larger than the bound, or present but
 * unreadable. The size tests also check, through the process's read count, that a refused file is
 * not read.
 */
#include "base/startup.h"
#include "base/state.h"
#include "support/testsupport.h"

#include <QFile>
#include <QTest>

#include <cerrno>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetSharedState(); }
    void splash_data();
    void splash();
    void flags_data();
    void flags();
    void filesRefused_data();
    void filesRefused();
    void unreadableFilesRefused_data();
    void unreadableFilesRefused();
    void messages();
};

namespace {

// Parses bytes already in memory, so these tests need no file on disk.
StartupSettings settingsOf(const QByteArray& ini) {
    return ReadStartupSettings(IniSnapshot::DaDati(ini));
}

} // namespace

// The splash is chosen only when User starts with QB, in any case, followed by nothing or a blank:
// QBX and AB QB get none.
void TestStartup::splash_data() {
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QString>("splash");
    QTest::newRow("qb") << QByteArray("qb") << "splash_qb_net.jpg";
    QTest::newRow("QB and more") << QByteArray("QB 17 Roma") << "splash_qb_net.jpg";
    QTest::newRow("QB glued to a letter") << QByteArray("QBX") << "";
    QTest::newRow("another customer") << QByteArray("AB QB") << "";
    QTest::newRow("empty") << QByteArray("") << "";
}

void TestStartup::splash() {
    QFETCH(QByteArray, user);
    QFETCH(QString, splash);
    QCOMPARE(settingsOf("[GENERAL]\r\nUser=" + user + "\r\n").SplashFile, splash);
}

// Only the text 1, with the blanks around it dropped, turns a flag on; 01 and true stay off.
void TestStartup::flags_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("blanks around 1") << QByteArray("  1  ") << true;
    QTest::newRow("01") << QByteArray("01") << false;
    QTest::newRow("true") << QByteArray("true") << false;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("empty") << QByteArray("") << false;
}

void TestStartup::flags() {
    QFETCH(QByteArray, value);
    QFETCH(bool, on);
    const char* keys[] = {"IniFile", "ControlloVisivo", "AllarmeAcustico", "AltezzaFaroAuto", "Modalita"};
    // Each flag on its own, the others absent, so a mix-up between flags shows.
    for (int i = 0; i < 5; ++i) {
        // Debug sits in GENERAL and the five flags in MCTC; Debug gets the value in every round
        // and follows the same rule.
        const StartupSettings s =
            settingsOf("[GENERAL]\r\nDebug=" + value + "\r\n[MCTC]\r\n" + keys[i] + "=" + value + "\r\n");
        const bool got[] = {s.gIniFile, s.gControlloVisivo, s.gAllarmeAcustico, s.gAltezzaFaroAuto,
                            s.gModalita};
        for (int j = 0; j < 5; ++j)
            QCOMPARE(got[j], on && i == j);
        QCOMPARE(s.DebugMode, on);
    }
}

namespace {

// Bytes this process has read through read() and its kin so far.
qint64 bytesRead() {
    // rchar counts the bytes handed back by read calls, whether from disk or from cache; a missing
    // field gives -1.
    const QByteArray io = ReadBytes(QStringLiteral("/proc/self/io"));
    const qsizetype at = io.indexOf("rchar:");
    return at < 0 ? -1 : io.mid(at + 6, io.indexOf('\n', at) - at - 6).trimmed().toLongLong();
}

constexpr qint64 k200MB = 200LL * 1024 * 1024;

} // namespace

void TestStartup::filesRefused_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("size"); // -1: the file is removed
    QTest::addColumn<QString>("refusal");
    for (const char* name : {"lampavista.ini", "lingue.ini", "lingueMCTC.ini"}) {
        const QString file = QLatin1String(name);
        // At exactly the bound a file is accepted and one byte more is refused; the 200 MB case
        // costs little because the file is grown sparse.
        QTest::addRow("%s at the bound", name) << file << kMaxSettingsFile << "";
        QTest::addRow("%s one byte above", name) << file << kMaxSettingsFile + 1 << "too large";
        QTest::addRow("%s of 200 MB", name) << file << k200MB << "too large";
    }
    QTest::newRow("settings file missing") << "lampavista.ini" << qint64(-1) << "not found";
    QTest::newRow("general language file missing") << "lingue.ini" << qint64(-1) << "not found";
    // The MCTC language file may be missing and start-up goes on.
    QTest::newRow("MCTC language file missing") << "lingueMCTC.ini" << qint64(-1) << "";
}

void TestStartup::filesRefused() {
    QFETCH(QString, file);
    QFETCH(qint64, size);
    QFETCH(QString, refusal);
    ProgramFolder dir("[IMPOSTAZIONI]\r\nLingua=it\r\n");
    const QString path = dir.file(file);
    if (size < 0) {
        QVERIFY(QFile::remove(path));
    } else {
        // Sparse: the file's first bytes as they were, then zeros up to the size.
        QVERIFY(QFile::resize(path, size));
    }
    const Stato& s = stato();

    // The count is taken around the open alone, so only the open's own reads are counted.
    const qint64 before = bytesRead();
    const StartupFiles files = OpenStartupFiles(s.FileIni, s.FileLingue, s.FileLingueMctc);
    const qint64 read = bytesRead() - before;

    // An accepted start still yields its settings: resize keeps the Lingua line at the front of
    // the settings file, so it is read even at the bound.
    if (refusal.isEmpty()) {
        QCOMPARE(files.refusal, QString());
        QCOMPARE(files.settings.Value(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Lingua")),
                 QStringLiteral("it"));
        return;
    }
    const QString expected =
        refusal == QLatin1String("not found") ? FileNotFoundMessage(path) : FileTooLargeMessage(path);
    QCOMPARE(files.refusal, expected);
    QVERIFY(files.refusal.contains(path));
    if (refusal == QLatin1String("too large")) {
        // The message names the bound of 1048576 bytes.
        QVERIFY(files.refusal.contains(QStringLiteral("1048576")));
        // The size is asked of the opened file: a refused file is never read.
        QVERIFY2(read >= 0 && read < 64 * 1024, qPrintable(QString::number(read)));
    }
}

void TestStartup::unreadableFilesRefused_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("cause");
    for (const char* name : {"lampavista.ini", "lingue.ini", "lingueMCTC.ini"}) {
        const QString file = QLatin1String(name);
        QTest::addRow("%s: a read error", name) << file << "read error" << EIO;
        QTest::addRow("%s: a loop of links", name) << file << "loop" << ELOOP;
        QTest::addRow("%s: no read permission", name) << file << "no permission" << EACCES;
    }
}

void TestStartup::unreadableFilesRefused() {
    // A file that is there but cannot be read is not an empty one: starting on it would run with no
    // settings or no texts. Start-up ends, naming the file and the cause, as for a missing file; the
    // MCTC language file may be missing, but not present and unreadable.
    QFETCH(QString, file);
    QFETCH(QString, fault);
    QFETCH(int, cause);
    ProgramFolder dir("[IMPOSTAZIONI]\r\nLingua=it\r\n");
    const QString path = dir.file(file);
    QVERIFY(QFile::remove(path));
    QString cannotHere;
    MakeUnreadable(path, fault, "[IT]\r\n000=x\r\n", cannotHere);
    // A failed setup step ends the test; a fault that cannot be made where the test runs skips it,
    // with the reason MakeUnreadable gave.
    if (QTest::currentTestFailed())
        return;
    if (!cannotHere.isEmpty())
        QSKIP(qPrintable(cannotHere));
    const Stato& s = stato();
    const StartupFiles files = OpenStartupFiles(s.FileIni, s.FileLingue, s.FileLingueMctc);
    // The cause is the system text for the errno that the fault brings: EIO, ELOOP or EACCES.
    QCOMPARE(files.refusal, FileUnreadableMessage(path, qt_error_string(cause)));
}

// Refusals are fixed English texts with CR LF breaks, and the path and any cause each follow in
// brackets on a line of their own.
void TestStartup::messages() {
    QCOMPARE(FileNotFoundMessage(QStringLiteral("/opt/lv/lingue.ini")),
             QStringLiteral("Setup File not Found\r\n (/opt/lv/lingue.ini)"));
    QCOMPARE(
        FileTooLargeMessage(QStringLiteral("/opt/lv/lampavista.ini")),
        QStringLiteral("Setup File too Large\r\n (/opt/lv/lampavista.ini)\r\n (more than 1048576 bytes)"));
    QCOMPARE(
        FileUnreadableMessage(QStringLiteral("/opt/lv/lingue.ini"), QStringLiteral("Input/output error")),
        QStringLiteral("Setup File not Readable\r\n (/opt/lv/lingue.ini)\r\n (Input/output error)"));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
