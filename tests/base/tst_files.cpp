// File helpers: atomic writes and their temporary files (the names they take, the left-overs of
// interrupted writes removed at the next write of the same file and never taken for real files, links
// followed for the settings file and replaced for the results file, permissions kept), and the rules
// by which files are read.
#include "base/files.h"
#include "base/ini.h"
#include "base/utils.h"
#include "support/testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestFiles : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetSharedState(); }
    void temporaryNames_data();
    void temporaryNames();
    void leftoversRemovedAtNextWrite();
    void linksOnWrite();
    void permissionsKept();
    void readingRules_data();
    void readingRules();
};

void TestFiles::temporaryNames_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("suo");
    QTest::newRow("ours") << ".lampavista.ini.Ab12Cd.tmp" << true;
    QTest::newRow("no random part") << ".lampavista.ini.tmp" << false;
    QTest::newRow("random part too short") << ".lampavista.ini.Ab12C.tmp" << false;
    QTest::newRow("not letters or digits") << ".lampavista.ini.Ab-2Cd.tmp" << false;
    QTest::newRow("without the leading dot") << "lampavista.ini.Ab12Cd.tmp" << false;
    QTest::newRow("another file's") << ".lingue.ini.Ab12Cd.tmp" << false;
    QTest::newRow("a backup") << "lampavista.ini.backup" << false;
}

void TestFiles::temporaryNames() {
    QFETCH(QString, nome);
    QFETCH(bool, suo);
    QCOMPARE(NomeTemporaneoDi(nome, QStringLiteral("/program/lampavista.ini")), suo);
}

void TestFiles::leftoversRemovedAtNextWrite() {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("lampavista.ini"));
    WriteBytes(ini, "[A]\r\nk=1\r\n");
    const QStringList nostri = {".lampavista.ini.Ab12Cd.tmp", ".lampavista.ini.zzzzzz.tmp"};
    const QStringList altri = {".lampavista.ini.tmp", "lampavista.ini.backup", ".lingue.ini.Ab12Cd.tmp",
                               ".24031501.far.Ab12Cd.tmp"};
    for (const QString& n : nostri + altri)
        WriteBytes(dir.filePath(n), "[A]\r\nk=half");
    // One of ours by name that is a link: not a file this program left, so not touched.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("lampavista.ini.backup")),
                        dir.filePath(QStringLiteral(".lampavista.ini.Link00.tmp"))));

    // A left-over is never taken for a real file by the listings.
    QString cartella = dir.path();
    QStringList trovati;
    QCOMPARE(ElencoFile(cartella, QStringLiteral("*.far"), trovati, false, true), -1);
    QCOMPARE(ElencoFile(cartella, QStringLiteral("*.ini"), trovati, false, true), 0);
    QCOMPARE(trovati.first(), QStringLiteral("lampavista.ini"));

    QVERIFY(ScriviIni(ini, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    QCOMPARE(ReadBytes(ini), QByteArray("[A]\r\nk=2\r\n"));
    QStringList rimasti = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    rimasti.removeAll(QStringLiteral("lampavista.ini"));
    rimasti.sort();
    QStringList attesi = altri + QStringList{".lampavista.ini.Link00.tmp"};
    attesi.sort();
    QCOMPARE(rimasti, attesi);
}

void TestFiles::linksOnWrite() {
    // A settings file linked elsewhere by its installer is written where the link leads; a results file
    // planted as a link is replaced, and the link's target is never written.
    QTemporaryDir dir;
    const QString bersaglio = dir.filePath(QStringLiteral("altrove.ini"));
    const QString ini = dir.filePath(QStringLiteral("lampavista.ini"));
    WriteBytes(bersaglio, "[A]\r\nk=1\r\n");
    QVERIFY(QFile::link(bersaglio, ini));
    QVERIFY(ScriviIni(ini, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    QVERIFY(QFileInfo(ini).isSymLink());
    QCOMPARE(ReadBytes(bersaglio), QByteArray("[A]\r\nk=2\r\n"));

    const QString far = dir.filePath(QStringLiteral("24031501.far"));
    QVERIFY(QFile::link(bersaglio, far));
    QString errore;
    QVERIFY2(ScriviFileAtomico(far, "[TestaLuci]\r\n", &errore, Collegamento::Sostituisci),
             qPrintable(errore));
    QVERIFY(!QFileInfo(far).isSymLink());
    QCOMPARE(ReadBytes(far), QByteArray("[TestaLuci]\r\n"));
    QCOMPARE(ReadBytes(bersaglio), QByteArray("[A]\r\nk=2\r\n"));

    // A folder under the name cannot be replaced: the write fails, with its cause, and leaves nothing.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("24031502.far"))));
    QVERIFY(!ScriviFileAtomico(dir.filePath(QStringLiteral("24031502.far")), "x", &errore,
                               Collegamento::Sostituisci));
    QVERIFY(!errore.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")),
             QStringList());
}

void TestFiles::permissionsKept() {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("lampavista.ini"));
    WriteBytes(ini, "[A]\r\n");
    QVERIFY(::chmod(QFile::encodeName(ini).constData(), 0640) == 0);
    QVERIFY(ScriviIni(ini, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(ini).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
}

void TestFiles::readingRules_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("nellaCartellaAcc");
    QTest::addColumn<int>("esito");
    // The same entries inside and outside the acceptance folder: a link is followed only outside it;
    // a pipe is never opened for reading.
    QTest::newRow("link, program folder") << "link.acc" << false << int(ReadResult::Read);
    QTest::newRow("link, acceptance folder") << "link.acc" << true << int(ReadResult::Unreadable);
    QTest::newRow("large, program folder") << "large.acc" << false << int(ReadResult::TooLarge);
    QTest::newRow("large, acceptance folder") << "large.acc" << true << int(ReadResult::TooLarge);
    QTest::newRow("at the bound, acceptance folder") << "bound.acc" << true << int(ReadResult::Read);
    QTest::newRow("pipe, program folder") << "pipe.acc" << false << int(ReadResult::Unreadable);
    QTest::newRow("pipe, acceptance folder") << "pipe.acc" << true << int(ReadResult::Unreadable);
    QTest::newRow("empty") << "empty.acc" << true << int(ReadResult::Empty);
}

void TestFiles::readingRules() {
    QFETCH(QString, nome);
    QFETCH(bool, nellaCartellaAcc);
    QFETCH(int, esito);
    QTemporaryDir dir;
    const QString cartella = dir.path() + QLatin1Char('/');
    WriteBytes(cartella + QStringLiteral("real.acc"), "[A]\r\nk=v\r\n");
    QVERIFY(QFile::link(cartella + QStringLiteral("real.acc"), cartella + QStringLiteral("link.acc")));
    WriteBytes(cartella + QStringLiteral("large.acc"), QByteArray(kMaxFileAcc + 1, 'x'));
    WriteBytes(cartella + QStringLiteral("bound.acc"), QByteArray(kMaxFileAcc, 'x'));
    WriteBytes(cartella + QStringLiteral("empty.acc"), QByteArray());
    QVERIFY(::mkfifo(QFile::encodeName(cartella + QStringLiteral("pipe.acc")).constData(), 0600) == 0);
    const QString file = cartella + nome;
    const ReadRules regole = RulesFor(file, nellaCartellaAcc ? cartella : QStringLiteral("/elsewhere/"));
    QByteArray dati;
    QCOMPARE(int(ReadRegularFile(file, dati, regole)), esito);
    QCOMPARE(dati.isEmpty(), esito != int(ReadResult::Read));
    // The INI reader follows the same rules.
    QString valore;
    LeggiIni(file, QStringLiteral("A"), QStringLiteral("k"), valore, regole);
    QCOMPARE(valore, nome == "link.acc" && esito == int(ReadResult::Read) ? QStringLiteral("v") : QString());
}

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
