/*
 * Tests the INI readers and writer and the small text helpers beside them, each test building its
 * files in a fresh folder, calling the helper and comparing returned values or the bytes left on
 * disk. Data-driven tests pair a *_data method, whose rows QtTest feeds one at a time, with the
 * slot of the same name. Lookups are checked against CR, LF and CRLF line ends, letter case,
 * quotes, first-match rules and windows-1252 text, and both LeggiIni and IniSnapshot must answer
 * alike. Writes must change only the target line, never create or clobber a file when its lookup
 * fails, and leave files above kMaxSettingsFile untouched while reads see only their first
 * kMaxSettingsFile bytes.
 */
#include "base/ansi.h"
#include "base/files.h"
#include "base/ini.h"
#include "base/locale.h"
#include "base/password.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

class TestIni : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every test function and every data row, so the state shared by the
    // helpers under test starts fresh for each case.
    void init() { ResetSharedState(); }
    void read_data();
    void read();
    void longValueIsCut();
    void write_data();
    void write();
    void writeCreatesMissingFile();
    void writeKeepsUntouchedBytes();
    void writeIntoMissingFolderFails();
    void writeRefusedWhenLookupFails_data();
    void writeRefusedWhenLookupFails();
    void writeValueWithLineBreakStaysOneLine();
    void ansiRoundTrip();
    void caricaLingua();
    void caricaLinguaSeesChangedFile();
    void caricaLinguaKeyNames();
    void largeFileReadUpToBound_data();
    void largeFileReadUpToBound();
    void format000();
    void elencoSezioni_data();
    void elencoSezioni();
    void elencoChiavi();
    void leggiFile();
    void esistePercorso();
    void decodificaPwd_data();
    void decodificaPwd();
    void leggiLocale();
    void garbageReadsEmpty();
};

void TestIni::read_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << QByteArray("[GENERAL]\r\nDebug=1\r\n") << "GENERAL"
                           << "Debug" << true << "1";
    QTest::newRow("blanks around =") << QByteArray("[GENERAL]\r\n  Debug   =   1   \r\n") << "GENERAL"
                                     << "Debug" << true << "1";
    QTest::newRow("names ignore case") << QByteArray("[general]\r\nDEBUG=1\r\n") << "GeNeRaL"
                                       << "debug" << true << "1";
    QTest::newRow("double quotes") << QByteArray("[S]\r\nk=\" a b \"\r\n") << "S"
                                   << "k" << true << " a b ";
    QTest::newRow("single quotes") << QByteArray("[S]\r\nk='x'\r\n") << "S"
                                   << "k" << true << "x";
    QTest::newRow("unmatched quotes stay") << QByteArray("[S]\r\nk=\"x'\r\n") << "S"
                                           << "k" << true << "\"x'";
    QTest::newRow("first key wins") << QByteArray("[S]\r\nk=1\r\nk=2\r\n") << "S"
                                    << "k" << true << "1";
    // Only the first [S] is searched; k lives in the second one, so the lookup fails.
    QTest::newRow("first section wins") << QByteArray("[S]\r\na=1\r\n[S]\r\nk=2\r\n") << "S"
                                        << "k" << false << "";
    QTest::newRow("key of another section") << QByteArray("[A]\r\nk=1\r\n[B]\r\nj=2\r\n") << "B"
                                            << "k" << false << "";
    // An empty value counts as not found, and the output is emptied.
    QTest::newRow("empty value") << QByteArray("[S]\r\nk=\r\n") << "S"
                                 << "k" << false << "";
    QTest::newRow("missing section") << QByteArray("[S]\r\nk=1\r\n") << "T"
                                     << "k" << false << "";
    QTest::newRow("LF only") << QByteArray("[S]\nk=v\n") << "S"
                             << "k" << true << "v";
    QTest::newRow("CR only") << QByteArray("[S]\rk=v\r") << "S"
                             << "k" << true << "v";
    // CR, LF and CRLF each end a line, and the last key needs no line end.
    QTest::newRow("mixed line ends") << QByteArray("[A]\ra=1\n\r\n[S]\n\rj=2\rk=v") << "S"
                                     << "k" << true << "v";
    // A lone CR ends the value, so k reads "v" and the following [T] is a section of its own.
    QTest::newRow("CR ends the value") << QByteArray("[S]\rk=v\r[T]\rk=w\r") << "S"
                                       << "k" << true << "v";
    QTest::newRow("no final line end") << QByteArray("[S]\r\nk=v") << "S"
                                       << "k" << true << "v";
    // Bytes are decoded as windows-1252: 0xE8 becomes è and 0x80 becomes €.
    QTest::newRow("windows-1252") << QByteArray("[S]\r\nk=perch\xE8 \x80\r\n") << "S"
                                  << "k" << true << QString::fromUtf8("perchè €");
    QTest::newRow("second equals in value") << QByteArray("[S]\r\nk=a=b\r\n") << "S"
                                            << "k" << true << "a=b";
}

void TestIni::read() {
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QString, value);
    ProgramFolder dir(file);
    // Preset so that a miss is seen to clear the output rather than leave it as it was.
    QString got = QStringLiteral("stale");
    QCOMPARE(LeggiIni(dir.file("lampavista.ini"), section, key, got), found);
    QCOMPARE(got, value);
    // The snapshot that the acceptance rules read through answers alike.
    got = QStringLiteral("stale");
    QCOMPARE(IniSnapshot(dir.file("lampavista.ini")).Leggi(section, key, got), found);
    QCOMPARE(got, value);
}

void TestIni::longValueIsCut() {
    ProgramFolder dir("[S]\r\nk=" + QByteArray(600, 'x') + "\r\n");
    QString got;
    QVERIFY(LeggiIni(dir.file("lampavista.ini"), "S", "k", got));
    // The 600 characters come back cut to 499.
    QCOMPARE(got, QString(499, QLatin1Char('x')));
    QVERIFY(!LeggiIni(dir.file("missing.ini"), "S", "k", got));
    // got still held the 499 characters from the read above, so this shows a miss on a missing
    // file clears it.
    QCOMPARE(got, QString());
}

void TestIni::write_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("in place") << QByteArray("[A]\r\nk=1\r\nj=2\r\n") << "A"
                              << "k"
                              << "9" << QByteArray("[A]\r\nk=9\r\nj=2\r\n");
    // The matched line is rewritten whole: blanks around name and value are dropped and the name
    // keeps the file's spelling, so " K = 1 " becomes "K=9".
    QTest::newRow("in place, other case") << QByteArray("[A]\r\n K = 1 \r\n") << "a"
                                          << "k"
                                          << "9" << QByteArray("[A]\r\nK=9\r\n");
    QTest::newRow("names keep the file's spelling") << QByteArray("[Sec]\r\nKey=1\r\n") << "SEC"
                                                    << "KEY"
                                                    << "2" << QByteArray("[Sec]\r\nKey=2\r\n");
    QTest::newRow("in place, CR only") << QByteArray("[A]\rk=1\rj=2\r") << "A"
                                       << "j"
                                       << "9" << QByteArray("[A]\rk=1\rj=9\r");
    // A new key goes right after the section's last key, before the blank line that precedes [B].
    QTest::newRow("append key at end of section")
        << QByteArray("[A]\r\nk=1\r\n\r\n[B]\r\nx=1\r\n") << "A"
        << "n"
        << "2" << QByteArray("[A]\r\nk=1\r\nn=2\r\n\r\n[B]\r\nx=1\r\n");
    // When the file ends without a line end, CRLF is added before the new key.
    QTest::newRow("append key to last section without line end")
        << QByteArray("[A]\r\nk=1") << "A"
        << "n"
        << "2" << QByteArray("[A]\r\nk=1\r\nn=2\r\n");
    // The appended line ends with CRLF even in a CR-only file; the existing CR ends stay.
    QTest::newRow("append key, CR only") << QByteArray("[A]\rk=1\r[B]\rx=1\r") << "A"
                                         << "n"
                                         << "2" << QByteArray("[A]\rk=1\rn=2\r\n[B]\rx=1\r");
    // After a last line that already ends in CR, the new section starts at once, with no extra
    // line end before "[B]".
    QTest::newRow("append section after a CR") << QByteArray("[A]\rk=1\r") << "B"
                                               << "n"
                                               << "2" << QByteArray("[A]\rk=1\r[B]\r\nn=2\r\n");
    QTest::newRow("append section") << QByteArray("[A]\r\nk=1\r\n") << "B"
                                    << "n"
                                    << "2" << QByteArray("[A]\r\nk=1\r\n[B]\r\nn=2\r\n");
    QTest::newRow("empty value keeps the key") << QByteArray("[A]\r\nk=1\r\n") << "A"
                                               << "k"
                                               << "" << QByteArray("[A]\r\nk=\r\n");
    // A character with no windows-1252 byte is written as '?'.
    QTest::newRow("unencodable character")
        << QByteArray("[A]\r\n") << "A"
        << "k" << QString::fromUtf8("a\u4e2db") << QByteArray("[A]\r\nk=a?b\r\n");
}

void TestIni::write() {
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    ProgramFolder dir(before);
    QVERIFY(ScriviIni(dir.file("lampavista.ini"), section, key, value));
    QCOMPARE(dir.read("lampavista.ini"), after);
    QString got;
    LeggiIni(dir.file("lampavista.ini"), section, key, got);
    QCOMPARE(got, DaAnsi(AdAnsi(value)));
}

void TestIni::writeCreatesMissingFile() {
    ProgramFolder dir;
    QVERIFY(ScriviIni(dir.file("new.ini"), "VEICOLO", "Targa", "AB123CD"));
    // A missing file is created holding just the section header and the key, each line ended by
    // CRLF.
    QCOMPARE(dir.read("new.ini"), QByteArray("[VEICOLO]\r\nTarga=AB123CD\r\n"));
    // A link to a missing file is a missing file: it is created where the link leads.
    QVERIFY(QFile::link(dir.file("elsewhere.ini"), dir.file("linked.ini")));
    QVERIFY(ScriviIni(dir.file("linked.ini"), "VEICOLO", "Targa", "AB123CD"));
    QVERIFY(QFileInfo(dir.file("linked.ini")).isSymLink());
    QCOMPARE(dir.read("elsewhere.ini"), QByteArray("[VEICOLO]\r\nTarga=AB123CD\r\n"));
}

void TestIni::writeKeepsUntouchedBytes() {
    // Odd lines elsewhere in the file (comments, LF-only ends, trailing blanks) survive a write.
    const QByteArray before = "; comment \r\n[A]\nk=1  \r\n  odd line\r\n[B]\r\nx = \"q\" \r\n\xE8\r\n";
    ProgramFolder dir(before);
    // Only the x line is rewritten; the LF-only end after [A], the comment, the odd line and the
    // raw 0xE8 byte stay as they were, byte for byte.
    QVERIFY(ScriviIni(dir.file("lampavista.ini"), "B", "x", "z"));
    QCOMPARE(dir.read("lampavista.ini"),
             QByteArray("; comment \r\n[A]\nk=1  \r\n  odd line\r\n[B]\r\nx=z\r\n\xE8\r\n"));
}

void TestIni::writeIntoMissingFolderFails() {
    ProgramFolder dir;
    // Missing folders are not created: the write fails.
    QVERIFY(!ScriviIni(dir.file("no/such/folder/x.ini"), "A", "k", "1"));
}

namespace {

// Lists every entry of the folder, hidden and special ones included, so comparing two listings
// shows any file or link a failed write created or left behind.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

void TestIni::writeRefusedWhenLookupFails_data() {
    // Each a failure of looking the file up that root meets too, but the last one.
    QTest::addColumn<QString>("fault");
    // The errno whose system text the write's error must match.
    QTest::addColumn<int>("cause");
    QTest::newRow("the file a loop of links") << "loop" << ELOOP;
    QTest::newRow("a loop of links on the way") << "loop on the way" << ELOOP;
    QTest::newRow("a regular file on the way") << "file on the way" << ENOTDIR;
    QTest::newRow("a name too long") << "long name" << ENAMETOOLONG;
    QTest::newRow("a folder that may not be searched") << "locked folder" << EACCES;
}

void TestIni::writeRefusedWhenLookupFails() {
    // Only "no such file" makes a file missing. Any other failure to look it up (an I/O error, a stale
    // network share, a loop of links) tells nothing of what the file holds: writing the one key as a
    // new file there would replace every setting with that key alone.
    QFETCH(QString, fault);
    QFETCH(int, cause);
    QTemporaryDir dir;
    const QByteArray keys = "[A]\r\nk=1\r\n[B]\r\nx=2\r\n";
    QString settings = dir.filePath(QStringLiteral("lampavista.ini"));
    WriteBytes(settings, keys);
    QString path;
    if (fault == QLatin1String("loop")) {
        // a.ini and b.ini point at each other, so looking a.ini up fails with ELOOP.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("b.ini")), dir.filePath(QStringLiteral("a.ini"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("a.ini")), dir.filePath(QStringLiteral("b.ini"))));
        path = dir.filePath(QStringLiteral("a.ini"));
    } else if (fault == QLatin1String("loop on the way")) {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("b")), dir.filePath(QStringLiteral("a"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))));
        path = dir.filePath(QStringLiteral("a/lampavista.ini"));
    } else if (fault == QLatin1String("file on the way")) {
        // The path goes through the settings file as if it were a folder, so the lookup fails with
        // ENOTDIR.
        path = settings + QStringLiteral("/lampavista.ini");
    } else if (fault == QLatin1String("long name")) {
        // 300 characters plus ".ini" make a name longer than the 255 bytes Linux allows for one
        // name, hence ENAMETOOLONG.
        path = dir.filePath(QString(300, QLatin1Char('x')) + QStringLiteral(".ini"));
    } else {
        if (geteuid() == 0)
            QSKIP("root looks a file up whatever its folder's permissions: the lookup cannot fail here");
        const QString locked = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(locked));
        settings = locked + QStringLiteral("/lampavista.ini");
        WriteBytes(settings, keys);
        // With mode 0 the folder cannot be searched, so a user other than root meets EACCES on any
        // name inside it.
        QVERIFY(::chmod(QFile::encodeName(locked).constData(), 0) == 0);
        path = settings;
    }
    // The locked folder is opened again for the checks and for its removal.
    const QByteArray locked = QFile::encodeName(dir.filePath(QStringLiteral("locked")));
    // Restores 0700; in rows that made no locked folder chmod simply fails and nothing changes.
    auto unlock = [&locked] { ::chmod(locked.constData(), 0700); };
    // Runs unlock when the test returns, also after a failing QVERIFY, so QTemporaryDir can still
    // remove the folder.
    const auto unlockAtEnd = qScopeGuard(unlock);
    // Taken after setup, so the compare below shows the failed write added or removed nothing.
    const QStringList before = entriesOf(dir.path());

    QString error;
    QVERIFY(!ScriviIni(path, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"), &error));
    // The error must be the system text for the row's errno, so the real cause is reported.
    QCOMPARE(error, qt_error_string(cause));

    // Nothing created, the settings whole, a link left a link.
    QCOMPARE(entriesOf(dir.path()), before);
    if (fault == QLatin1String("loop"))
        QVERIFY(QFileInfo(path).isSymLink());
    // The settings inside the locked folder cannot be read until it is unlocked; unlocking again
    // at scope end does no harm.
    unlock();
    QCOMPARE(ReadBytes(settings), keys);
    // No temporary file is left beside the settings either.
    QCOMPARE(entriesOf(QFileInfo(settings).path()).filter(QStringLiteral(".tmp")), QStringList());
}

void TestIni::writeValueWithLineBreakStaysOneLine() {
    ProgramFolder dir("[A]\r\nk=1\r\n");
    QVERIFY(ScriviIni(dir.file("lampavista.ini"), "A", "k", "x\r\n[B]\r\ny=2"));
    QString got;
    QVERIFY(!LeggiIni(dir.file("lampavista.ini"), "B", "y", got));
    QVERIFY(LeggiIni(dir.file("lampavista.ini"), "A", "k", got));
    // CR and LF in a value each become a blank, so "x\r\n[B]\r\ny=2" stays on the k line as "x
    // [B]  y=2" and no section B appears.
    QCOMPARE(got, QStringLiteral("x  [B]  y=2"));
}

void TestIni::ansiRoundTrip() {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    // Each of the 256 bytes decodes to exactly one character, and encoding gives back the same
    // bytes, so the conversion loses nothing.
    QCOMPARE(DaAnsi(all).size(), 256);
    QCOMPARE(AdAnsi(DaAnsi(all)), all);
    QCOMPARE(DaAnsi("\x80\xE0"), QString::fromUtf8("€à"));
}

void TestIni::caricaLingua() {
    // The section read has CR-only line ends.
    QByteArray file = "[EN]\r";
    // Builds keys 000 to 009 holding "text 0" to "text 9".
    for (int i = 0; i < 10; ++i)
        file += "00" + QByteArray::number(i) + "=text " + QByteArray::number(i) + "\r";
    ProgramFolder dir;
    // The [IT] section comes first with CRLF ends, so the EN section must be found past it.
    dir.write("lingueMCTC.ini", "[IT]\r\n000=testo\r\n" + file);
    QStringList arr{"old"};
    // With 159 the list gets 160 entries, indexes 0 to 159, replacing its old content; 10 are
    // filled from the file and the other 150 are empty.
    CaricaLingua(dir.file("lingueMCTC.ini"), "EN", 159, arr);
    QCOMPARE(arr.size(), 160);
    QCOMPARE(arr.at(0), QStringLiteral("text 0"));
    QCOMPARE(arr.at(9), QStringLiteral("text 9"));
    QCOMPARE(arr.count(QString()), 150);
}

void TestIni::caricaLinguaSeesChangedFile() {
    ProgramFolder dir;
    dir.write("l.ini", "[IT]\r\n001=uno\r\n");
    QStringList arr;
    CaricaLingua(dir.file("l.ini"), "IT", 2, arr);
    QCOMPARE(arr.at(1), QStringLiteral("uno"));
    dir.write("l.ini", "[IT]\r\n001=due\r\n");
    // A second load after the file changed returns the new text, not the one read before.
    CaricaLingua(dir.file("l.ini"), "IT", 2, arr);
    QCOMPARE(arr.at(1), QStringLiteral("due"));
}

void TestIni::caricaLinguaKeyNames() {
    // Text n is the first key spelled as Format000(n), blanks around the name aside.
    ProgramFolder dir;
    dir.write("l.ini", "[IT]\r\n01=two digits\r\n0001=four digits\r\n 002 =blanks\r\n003=first\r\n"
                       "003=second\r\n00a=letter\r\n004x=suffix\r\n160=beyond\r\n01000=padded\r\n"
                       "1000=thousand\r\n");
    QStringList arr;
    CaricaLingua(dir.file("l.ini"), "IT", 1000, arr);
    QCOMPARE(arr.size(), 1001);
    // "01" and "0001" are not Format000(1), which is "001", so text 1 stays empty; likewise "00a"
    // and "004x" leave text 4 empty.
    QCOMPARE(arr.at(1), QString());
    QCOMPARE(arr.at(2), QStringLiteral("blanks"));
    QCOMPARE(arr.at(3), QStringLiteral("first"));
    QCOMPARE(arr.at(4), QString());
    QCOMPARE(arr.at(160), QStringLiteral("beyond"));
    // "01000" does not match Format000(1000), which is "1000", so only the unpadded key fills it.
    QCOMPARE(arr.at(1000), QStringLiteral("thousand"));
    CaricaLingua(dir.file("l.ini"), "IT", 159, arr);
    QCOMPARE(arr.size(), 160);
    // Loading again with 159 shrinks the list to 160 entries, where only 002 and 003 are filled:
    // 160 - 2 = 158 empty.
    QCOMPARE(arr.count(QString()), 158);
}

namespace {

// Bytes this process has read through read() and its kin so far.
qint64 bytesRead() {
    const QByteArray io = ReadBytes(QStringLiteral("/proc/self/io"));
    const qsizetype at = io.indexOf("rchar:");
    // Takes the text after "rchar:" up to its line end, e.g. "rchar: 1234\n" gives 1234, and -1
    // when the field is absent.
    return at < 0 ? -1 : io.mid(at + 6, io.indexOf('\n', at) - at - 6).trimmed().toLongLong();
}

} // namespace

void TestIni::largeFileReadUpToBound_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("whole");
    QTest::newRow("at the bound") << kMaxSettingsFile << true;
    QTest::newRow("one byte above") << kMaxSettingsFile + 1 << false;
    QTest::newRow("200 MB") << 200LL * 1024 * 1024 << false;
}

void TestIni::largeFileReadUpToBound() {
    // A settings or language file that grew past the bound while the program runs: lookups see its
    // first kMaxSettingsFile bytes and no more, and a write leaves it as it is.
    QFETCH(qint64, size);
    QFETCH(bool, whole);
    ProgramFolder dir;
    const QString path = dir.file("lingueMCTC.ini");
    // The last line ends the file: above the bound it is cut, and a cut line is no key.
    const QByteArray last = "\r\n001=last";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[IT]\r\n000=first\r\n");
        // The file holds the header, then zeros up to the last line, which ends exactly at size.
        QVERIFY(f.resize(size - last.size())); // sparse: zeros in between
        QVERIFY(f.seek(size - last.size()));
        f.write(last);
    }
    QCOMPARE(QFileInfo(path).size(), size);
    const QString section = QStringLiteral("IT");

    // Bytes read are measured across the three lookups and the write together.
    const qint64 before = bytesRead();
    QStringList texts;
    CaricaLingua(path, section, 1, texts);
    const IniSnapshot snapshot(path);
    QString value;
    LeggiIni(path, section, QStringLiteral("001"), value);
    QString error;
    // Above the bound the write must fail and leave the file as it is, since it would rewrite a
    // file only partly read.
    const bool written = ScriviIni(path, section, QStringLiteral("002"), QStringLiteral("x"), &error);
    const qint64 read = bytesRead() - before;

    QCOMPARE(texts, (QStringList{QStringLiteral("first"), whole ? QStringLiteral("last") : QString()}));
    QCOMPARE(snapshot.Value(section, QStringLiteral("000")), QStringLiteral("first"));
    QCOMPARE(snapshot.Value(section, QStringLiteral("001")), whole ? QStringLiteral("last") : QString());
    // The snapshot still answers from the first bytes but reports that the file went past the
    // bound.
    QCOMPARE(snapshot.Result(), whole ? ReadResult::Read : ReadResult::TooLarge);
    QCOMPARE(value, whole ? QStringLiteral("last") : QString());
    QCOMPARE(written, whole);
    if (!whole) {
        // The error names the bound.
        QVERIFY2(error.contains(QString::number(kMaxSettingsFile)), qPrintable(error));
        QCOMPARE(QFileInfo(path).size(), size);
        // Three lookups of at most the bound each; the write reads nothing.
        QVERIFY2(read <= 3 * kMaxSettingsFile + 64 * 1024, qPrintable(QString::number(read)));
    }
}

void TestIni::format000() {
    QCOMPARE(Format000(5), QStringLiteral("005"));
    QCOMPARE(Format000(67), QStringLiteral("067"));
    QCOMPARE(Format000(159), QStringLiteral("159"));
    // Numbers below 1000 are padded to three digits; longer ones stay as they are.
    QCOMPARE(Format000(1234), QStringLiteral("1234"));
}

void TestIni::elencoSezioni_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("last");
    QTest::newRow("two") << "[A]\r\nk=1\r\n[B]\r\n" << QStringList{"A", "B"} << 1;
    // An unclosed "[A" is skipped; the result is the index of the last name found.
    QTest::newRow("unclosed skipped") << "[A\r\n[B]" << QStringList{"B"} << 0;
    // Any bracketed text counts, even inside a value.
    QTest::newRow("inside a value") << "[A]\r\nk=x[y]z\r\n" << QStringList{"A", "y"} << 1;
    QTest::newRow("names as they stand") << "[ A ]" << QStringList{" A "} << 0;
    // With no section the result is -1 and the list is left untouched.
    QTest::newRow("none") << "k=1" << QStringList{"untouched"} << -1;
}

void TestIni::elencoSezioni() {
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QFETCH(int, last);
    QStringList got{"untouched"};
    QCOMPARE(ElencoSezioni(text, got), last);
    QCOMPARE(got, names);
}

void TestIni::elencoChiavi() {
    QStringList keys{"untouched"};
    // Every '=' yields a key, the text from the line start up to it, so "c=x=y" gives both "c" and
    // "c=x"; the result is the last index, 3.
    QCOMPARE(ElencoChiavi("a=1\r\nb=2\r\nc=x=y", keys), 3);
    QCOMPARE(keys, (QStringList{"a", "b", "c", "c=x"}));
    QCOMPARE(ElencoChiavi("\n=1", keys), 0);
    // "\n=1" yields one empty name at index 0.
    QCOMPARE(keys, QStringList{""});
    QStringList none{"untouched"};
    // No '=' at all gives -1 and leaves the list as it was.
    QCOMPARE(ElencoChiavi("no equals", none), -1);
    QCOMPARE(none, QStringList{"untouched"});
}

void TestIni::leggiFile() {
    ProgramFolder dir;
    QByteArray bytes(4097, 'a');
    bytes[4096] = '\xE8';
    dir.write("f.acc", bytes);
    QString text = "x";
    // Returns the byte count, and the decoded text is appended to what the string held: "x" plus
    // 4097 characters is 4098, ending in è.
    QCOMPARE(LeggiFile(dir.file("f.acc"), text), qint64(4097));
    QCOMPARE(text.size(), 4098);
    QCOMPARE(text.back(), QChar(0xE8));
    dir.write("empty.acc", "");
    QString untouched = "u";
    // An empty file and a missing one both give -1 and leave the string as it was.
    QCOMPARE(LeggiFile(dir.file("empty.acc"), untouched), qint64(-1));
    QCOMPARE(LeggiFile(dir.file("missing.acc"), untouched), qint64(-1));
    QCOMPARE(untouched, QStringLiteral("u"));
}

void TestIni::esistePercorso() {
    ProgramFolder dir("[A]\r\n");
    dir.write(".hidden.ini", "x");
    QVERIFY(EsistePercorso(dir.file("lampavista.ini"), kAttrNormale));
    // A name starting with a dot is hidden and does not match kAttrNormale.
    QVERIFY(!EsistePercorso(dir.file(".hidden.ini"), kAttrNormale));
    QVERIFY(!EsistePercorso(dir.file("dati"), kAttrNormale));
    // A folder matches only with kAttrCartella.
    QVERIFY(EsistePercorso(dir.file("dati/"), kAttrCartella));
    QVERIFY(!EsistePercorso(dir.file("nothing/"), kAttrCartella));
    QVERIFY(!EsistePercorso(QString(), kAttrNormale));
}

void TestIni::decodificaPwd_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("clear");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("abc") << "bdf"
                         << "abc"; // b-1, d-2, f-3
    // Each character is lowered by its 1-based position, and the result wraps within a byte: 1 - 2
    // gives 0xFF.
    QTest::newRow("wraps below zero") << QString(QChar(1)) + QChar(1) << QString(QChar(0)) + QChar(0xFF);
}

void TestIni::decodificaPwd() {
    QFETCH(QString, stored);
    QFETCH(QString, clear);
    QCOMPARE(DecodificaPwd(stored), clear);
}

void TestIni::leggiLocale() {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // The decimal separator follows the default QLocale: "," for Italian, "." for US English.
    QCOMPARE(LeggiLocale(LOCALE_SDECIMAL), QStringLiteral(","));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(LeggiLocale(LOCALE_SDECIMAL), QStringLiteral("."));
    // A code it does not know gives an empty string.
    QCOMPARE(LeggiLocale(999), QString());
    // Restores the system locale so later tests are not affected.
    QLocale::setDefault(QLocale::system());
}

void TestIni::garbageReadsEmpty() {
    QByteArray garbage;
    for (int i = 0; i < 200000; ++i)
        garbage += char((i * 7919) % 256);
    // "[S]\r\nk", the '=' run and "\r\n" make kMaxSettingsFile - 56 bytes, so the file is still
    // read whole.
    QByteArray longLine = "[S]\r\nk" + QByteArray(kMaxSettingsFile - 64, '=') + "\r\n";
    for (const QByteArray& file : {garbage, longLine, QByteArray("k=1\r\nj=2\r\n")}) {
        ProgramFolder dir(file);
        QString got;
        QVERIFY(!LeggiIni(dir.file("lampavista.ini"), "GENERAL", "Debug", got));
        QVERIFY(ScriviIni(dir.file("lampavista.ini"), "GENERAL", "Debug", "1"));
        QVERIFY(LeggiIni(dir.file("lampavista.ini"), "GENERAL", "Debug", got));
        // The new key is appended, so the file's original bytes stay as its prefix.
        QVERIFY(dir.read("lampavista.ini").startsWith(file));
    }
}

QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
