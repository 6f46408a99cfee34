/*
 * Qt Test cases for the text, path, directory-listing, file-time and bounded-diagnostics helpers
 * of the base library. Each check calls a helper directly and compares its result with a value
 * worked out by hand. Data-driven checks pair a `_data` table with a function that fetches one row
 * at a time. File checks build their inputs in a `ProgramFolder` or a temporary directory. Shared
 * state is reset before every test function, so no check depends on the order in which they run.
 */
#include "base/files.h"
#include "base/utils.h"
#include "support/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

class TestUtils : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls `init` before each test function, so state left by one helper call cannot
    // change the next function's results.
    void init() { ResetSharedState(); }
    void campo_data();
    void campo();
    void sostituisci();
    void nomi();
    void togliNull();
    void elencoFile();
    void esisteFile();
    void elencoFileConData();
    void windowsFileTime_data();
    void windowsFileTime();
    void signatureEntry_data();
    void signatureEntry();
    void farFutureFileTime();
    void shownLines_data();
    void shownLines();
};

void TestUtils::campo_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("field");
    QTest::newRow("first") << "QB 17"
                           << " " << 1 << "QB";
    QTest::newRow("second") << "QB 17"
                            << " " << 2 << "17";
    // Field 1 of a text with no separator at all is empty, not the whole text.
    QTest::newRow("no separator") << "QB"
                                  << " " << 1 << "";
    QTest::newRow("empty text") << ""
                                << " " << 1 << "";
    QTest::newRow("beyond") << "a b"
                            << " " << 3 << "";
    // Two adjacent separators make an empty field rather than being merged.
    QTest::newRow("empty field") << "a  b"
                                 << " " << 2 << "";
    QTest::newRow("last after separator") << "a b "
                                          << " " << 3 << "";
}

void TestUtils::campo() {
    QFETCH(QString, text);
    QFETCH(QString, sep);
    QFETCH(int, n);
    QFETCH(QString, field);
    QCOMPARE(Campo(text, sep, n), field);
}

void TestUtils::sostituisci() {
    // Every occurrence is replaced, not only the first one.
    QCOMPARE(Sostituisci("1.5", ".", ","), QStringLiteral("1,5"));
    QCOMPARE(Sostituisci("1.000.5", ".", ","), QStringLiteral("1,000,5"));
    QCOMPARE(Sostituisci("15", ".", ","), QStringLiteral("15"));
    // A replacement that brings the searched text back would grow without end: it stops at the
    // longest text the utilities handle.
    QVERIFY(Sostituisci("aa", "a", "ba").size() <= 32767 + 2);
    // Matching is case-sensitive: the upper-case "A" is left alone.
    QCOMPARE(Sostituisci("Aa", "a", "b"), QStringLiteral("Ab"));
}

void TestUtils::nomi() {
    QCOMPARE(NomeBase("/srv/mctc/ESITO/12345678.acc"), QStringLiteral("12345678"));
    // The base name stops at the first dot, so "archive.tar.gz" loses both suffixes.
    QCOMPARE(NomeBase("/srv/archive.tar.gz"), QStringLiteral("archive"));
    QCOMPARE(NomeBase("README"), QStringLiteral("README"));
    QCOMPARE(NomeFile("/a/b/c.acc"), QStringLiteral("c.acc"));
    QCOMPARE(NomeFile("c.acc"), QStringLiteral("c.acc"));
    QCOMPARE(EstensioneFile("c.ACC"), QStringLiteral("ACC"));
    // The extension keeps its case, and a name without a dot comes back whole.
    QCOMPARE(EstensioneFile("noext"), QStringLiteral("noext"));
}

void TestUtils::togliNull() {
    QString s = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    // The text is cut at the first NUL character, and the argument itself is shortened in place,
    // as the next check shows.
    QCOMPARE(TogliNull(s), QStringLiteral("ab"));
    QCOMPARE(s, QStringLiteral("ab"));
}

void TestUtils::elencoFile() {
    ProgramFolder dir;
    for (const char* name : {"A.ACC", "b.acc", "c.accx", "d.acc.bak", "e.far"})
        dir.write(QString("acc/") + name, "x");
    // A directory whose name matches the pattern must not be listed.
    QDir().mkpath(dir.file("acc/folder.acc"));
    QString folder = dir.file("acc");
    QStringList list;
    // Only "A.ACC" and "b.acc" match, compared without case, so the result 1 is the index of the
    // last entry.
    const int last = ElencoFile(folder, "*.acc", list, false, true);
    // The folder argument is changed in place to end with a slash.
    QCOMPARE(folder, dir.file("acc/"));
    QCOMPARE(last, 1);
    QCOMPARE(list.mid(0, 2), (QStringList{"A.ACC", "b.acc"}));
    QStringList withPath;
    QCOMPARE(ElencoFile(folder, "*.acc", withPath, true, true), 1);
    // With the fourth argument true, each entry carries the full path.
    QCOMPARE(withPath.at(1), dir.file("acc/b.acc"));
    QStringList none;
    QString empty = dir.file("dati");
    // A folder that does not exist yields -1, the same as no matches.
    QCOMPARE(ElencoFile(empty, "*.acc", none, false, true), -1);
}

void TestUtils::esisteFile() {
    ProgramFolder dir;
    QDir().mkpath(dir.file("acc"));
    // A folder path ending in a slash counts as existing only once it holds a file.
    QVERIFY(!EsisteFile(dir.file("acc/"), kAttrNormale));
    dir.write("acc/x.txt", "x");
    QVERIFY(EsisteFile(dir.file("acc/"), kAttrNormale));
    QVERIFY(EsisteFile(dir.file("acc/x.txt"), kAttrNormale));
    // Wildcards match without case.
    QVERIFY(EsisteFile(dir.file("acc/*.TXT"), kAttrNormale));
    QVERIFY(!EsisteFile(dir.file("acc/*.acc"), kAttrNormale));
    QVERIFY(EsisteFile(dir.file("acc"), kAttrCartella));
    // An empty path never exists.
    QVERIFY(!EsisteFile(QString(), kAttrNormale));
}

void TestUtils::elencoFileConData() {
    ProgramFolder dir;
    QDir().mkpath(dir.file("acc"));
    // The list is filled in advance to show that a listing with no matches leaves it as it was.
    QStringList list{"untouched"};
    QCOMPARE(ElencoFileConData(dir.file("acc/"), "*.acc", list), -1);
    QCOMPARE(ElencoFileConData(dir.file("missing/"), "*.acc", list), -1);
    QCOMPARE(list, QStringList{"untouched"});

    dir.write("acc/12345678.acc", "one");
    dir.write("acc/87654321.ACC", "two");
    // Two files give last index 1; each entry is "name - " followed by numbers taken from the file
    // times.
    QCOMPARE(ElencoFileConData(dir.file("acc/"), "*.acc", list), 1);
    const QStringList before = list;
    QVERIFY(before.at(0).contains(QStringLiteral(" - ")));

    QFile f(dir.file("acc/12345678.acc"));
    QVERIFY(f.open(QIODevice::ReadWrite));
    // A write a little later than the first one gives a new last-write time.
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    f.close();
    // After one file's modification time changes, exactly one of the two entries must differ, so
    // the entry follows the last-write time.
    QCOMPARE(ElencoFileConData(dir.file("acc/"), "*.acc", list), 1);
    QCOMPARE(list.size(), 2);
    int changed = 0;
    for (const QString& entry : list)
        changed += before.contains(entry) ? 0 : 1;
    QCOMPARE(changed, 1);
}

void TestUtils::windowsFileTime_data() {
    // Expected values worked out with exact integers: ((sec + 11644473600) x 10^7 + nsec / 100) modulo
    // 2^64, then the upper and lower 32 bits read as signed numbers.
    QTest::addColumn<qint64>("sec");
    QTest::addColumn<qint64>("nsec");
    QTest::addColumn<quint64>("fileTime");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    // Seconds 0: 11644473600 x 10^7 = 116444736000000000, whose upper 32 bits are 27111902.
    QTest::newRow("1970-01-01") << qint64(0) << qint64(0) << Q_UINT64_C(116444736000000000) << 27111902
                                << -717324288;
    // 123456789 ns / 100 = 1234567, so the trailing 89 ns are dropped.
    QTest::newRow("2024, nanoseconds cut to 100 ns")
        << qint64(1710500000) << qint64(123456789) << Q_UINT64_C(133549736001234567) << 31094470 << -30185849;
    QTest::newRow("last nanosecond of a second")
        << qint64(0) << qint64(999999999) << Q_UINT64_C(116444736009999999) << 27111902 << -707324289;
    // The file-time epoch itself gives zero in both halves.
    QTest::newRow("1601-01-01: zero") << qint64(-11644473600) << qint64(0) << Q_UINT64_C(0) << 0 << 0;
    // One second earlier wraps to 2^64 - 10^7; both halves then read as negative numbers.
    QTest::newRow("a second before 1601 wraps below zero")
        << qint64(-11644473601) << qint64(0) << Q_UINT64_C(18446744073699551616) << -1 << -10000000;
    // 9223372036850000000 is still at most 2^63 - 1, so the upper half is 2147483647; the next row
    // crosses that bound.
    QTest::newRow("the largest time a signed count holds")
        << qint64(910692730085) << qint64(0) << Q_UINT64_C(9223372036850000000) << 2147483647 << -4775808;
    QTest::newRow("one second later, past the signed range")
        << qint64(910692730086) << qint64(0) << Q_UINT64_C(9223372036860000000) << int(-2147483647 - 1)
        << 5224192;
    QTest::newRow("year 33658") << qint64(1000000000000) << qint64(987654321)
                                << Q_UINT64_C(10116444736009876543) << -1939548957 << 1606235199;
    // (2^63 - 1) x 10^7 is congruent to -10^7 modulo 2^64, and 999999999 / 100 adds 9999999, so
    // the result lands one 100 ns unit below the 1970 row.
    QTest::newRow("the largest second a file system can store")
        << std::numeric_limits<qint64>::max() << qint64(999999999) << Q_UINT64_C(116444735999999999)
        << 27111902 << -717324289;
    // -2^63 x 10^7 is a multiple of 2^64, so only the epoch offset is left: the same value as the
    // 1970 row.
    QTest::newRow("the smallest") << std::numeric_limits<qint64>::min() << qint64(0)
                                  << Q_UINT64_C(116444736000000000) << 27111902 << -717324288;
}

void TestUtils::windowsFileTime() {
    QFETCH(qint64, sec);
    QFETCH(qint64, nsec);
    QFETCH(quint64, fileTime);
    QFETCH(int, high);
    QFETCH(int, low);
    const quint64 t = WindowsFileTime(sec, nsec);
    QCOMPARE(t, fileTime);
    // The signature shows the upper half of one time and the lower half of another.
    QCOMPARE(SignatureEntry("a.acc", t, t),
             QStringLiteral("a.acc - ") + QString::number(high) + QString::number(low));
}

void TestUtils::signatureEntry_data() {
    // Names as a directory entry gives them: a local disk stops at 255 bytes, a FUSE folder at 1 024,
    // and a share's UTF-8 names may be longer than 255 bytes.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("decoded");
    const QString accented = QString(300, QChar(0xE8)); // "è" is two bytes in UTF-8: 600 bytes
    QTest::newRow("eight digits") << QByteArray("24031501.acc") << QStringLiteral("24031501.acc");
    // Names longer than 255 bytes are kept whole rather than cut.
    QTest::newRow("255 bytes") << QByteArray(251, 'a') + ".acc" << QString(251, 'a') + ".acc";
    QTest::newRow("600 bytes") << QByteArray(596, 'b') + ".acc" << QString(596, 'b') + ".acc";
    QTest::newRow("600 bytes of UTF-8") << accented.toUtf8() << accented;
    QTest::newRow("1024 bytes") << QByteArray(1020, 'c') + ".acc" << QString(1020, 'c') + ".acc";
    // An empty name leaves only the " - " and the numbers.
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestUtils::signatureEntry() {
    QFETCH(QByteArray, name);
    QFETCH(QString, decoded);
    const quint64 access = Q_UINT64_C(0x8000000012345678);
    const quint64 write = Q_UINT64_C(0x00000001FFFFFFFF);
    // The upper half of the access time 0x80000000 reads as -2147483648, and the lower half of the
    // write time 0xFFFFFFFF reads as -1.
    QCOMPARE(SignatureEntry(name, access, write), decoded + QStringLiteral(" - -2147483648-1"));
}

void TestUtils::farFutureFileTime() {
    // A file time far in the future (tmpfs, FUSE and NFS keep it; ext4 cuts it to the year 2446) is
    // listed with the same arithmetic as any other. /dev/shm is a tmpfs on Linux.
    QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isDir()
                          ? QStringLiteral("/dev/shm/tst_utils-XXXXXX")
                          : QString());
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("24031501.acc"));
    WriteBytes(file, "x");
    // utimensat takes the access time first and the modification time second; these are the "year
    // 33658" and "one second later, past the signed range" rows of the file-time table.
    const timespec times[2] = {{1000000000000, 987654321}, {910692730086, 0}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0) == 0);
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(file).constData(), &st) == 0);
    // Some file systems cut the time, and comparing the stored value shows whether this one kept
    // it.
    if (st.st_mtim.tv_sec != times[1].tv_sec)
        QSKIP("no tmpfs here: this file system does not keep a modification time past the year 2446");
    QStringList list;
    // One file gives last index 0.
    QCOMPARE(ElencoFileConData(dir.path() + QLatin1Char('/'), QStringLiteral("*.acc"), list), 0);
    // Upper half of year 33658's time, lower half of the first second past the signed range (table
    // above).
    QCOMPARE(list, QStringList{QStringLiteral("24031501.acc - -1939548957") + QString::number(5224192)});
}

void TestUtils::shownLines_data() {
    // Lines cut at 10 characters, at most 3 of them, unless a row says otherwise.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qsizetype>("maxLength");
    QTest::addColumn<qsizetype>("maxLines");
    QTest::addColumn<QString>("shown");
    // The horizontal ellipsis, a single character that marks cut text and left-out lines.
    const QString e = QString(QChar(0x2026));
    const QString smile = QStringLiteral("\U0001F600"); // two UTF-16 units
    QTest::newRow("nothing") << QStringList() << qsizetype(10) << qsizetype(3) << QString();
    QTest::newRow("short lines, as they are")
        << QStringList{"a", "bb\r\n"} << qsizetype(10) << qsizetype(3) << QStringLiteral("a\r\nbb\r\n");
    QTest::newRow("10 characters, whole")
        << QStringList{"0123456789"} << qsizetype(10) << qsizetype(3) << QStringLiteral("0123456789\r\n");
    // A cut line keeps its start and its end, the middle giving way to the ellipsis.
    QTest::newRow("11 characters, cut in the middle")
        << QStringList{"0123456789A"} << qsizetype(10) << qsizetype(3)
        << QStringLiteral("01234") + e + QStringLiteral("789A\r\n");
    // The start would end halfway through the surrogate pair, so it keeps 4 characters instead of
    // 5.
    QTest::newRow("a character of two units at the start's cut goes whole")
        << QStringList{QStringLiteral("0123") + smile + QStringLiteral("xyzAB")} << qsizetype(10)
        << qsizetype(3) << QStringLiteral("0123") + e + QStringLiteral("yzAB\r\n");
    // The kept end would begin with the pair's second unit, so it shrinks to "abc".
    QTest::newRow("a character of two units at the end's cut goes whole")
        << QStringList{QStringLiteral("012345") + smile + QStringLiteral("abc")} << qsizetype(10)
        << qsizetype(3) << QStringLiteral("01234") + e + QStringLiteral("abc\r\n");
    // The final CRLF is set aside before cutting; the inner CRLF becomes two blanks within the
    // 4-character end.
    QTest::newRow("line breaks in the kept end show as blanks")
        << QStringList{QStringLiteral("0123456789\r\nB\r\n")} << qsizetype(10) << qsizetype(3)
        << QStringLiteral("01234") + e + QStringLiteral("9  B\r\n");
    // A name of a share's 1 024 bytes: the line still tells which file and what is wrong with it.
    const QString lungo = QStringLiteral("File: /mnt/rete/ESITO/") + QString(1024, QLatin1Char('n')) +
                          QStringLiteral(".acc - File non disponibile\r\n");
    // The start keeps 100 characters (the 22-character prefix and 78 "n"s) and the end keeps 99
    // (72 "n"s and the 27-character suffix without the CRLF).
    QTest::newRow("a long name keeps its fault")
        << QStringList{lungo} << kMaxShownLineLength << kMaxShownLines
        << QStringLiteral("File: /mnt/rete/ESITO/") + QString(100 - 22, QLatin1Char('n')) + e +
               QString(99 - 27, QLatin1Char('n')) + QStringLiteral(".acc - File non disponibile\r\n");
    // A lone LF or CR becomes one blank and a CRLF becomes two.
    QTest::newRow("line breaks within a line show as blanks")
        << QStringList{QStringLiteral("[a\r\nb]"), QStringLiteral("c\nd\re\r\n")} << qsizetype(10)
        << qsizetype(3) << QStringLiteral("[a  b]\r\nc d e\r\n");
    QTest::newRow("3 lines, all shown")
        << QStringList{"a", "b", "c"} << qsizetype(10) << qsizetype(3) << QStringLiteral("a\r\nb\r\nc\r\n");
    // Past the line limit, one closing line counts what was left out; one extra line uses the
    // singular text.
    QTest::newRow("4 lines: one more")
        << QStringList{"a", "b", "c", "d"} << qsizetype(10) << qsizetype(3)
        << QStringLiteral("a\r\nb\r\nc\r\n") + e + QStringLiteral(" e un altro errore\r\n");
    QTest::newRow("6 lines: three more")
        << QStringList{"a", "b", "c", "d", "e", "f"} << qsizetype(10) << qsizetype(3)
        << QStringLiteral("a\r\nb\r\nc\r\n") + e + QStringLiteral(" e altri 3 errori\r\n");
    // At the program's own bounds: 1 000 diagnostics of the longest text one keeps.
    QStringList hostile;
    // Each line is 32767 characters long, far above the cut length, and the 1 000 lines are far
    // above the line limit.
    for (int i = 0; i < 1000; ++i)
        hostile << QString(32767, QLatin1Char('x'));
    const QString line = QString(kMaxShownLineLength / 2, QLatin1Char('x')) + e +
                         QString(kMaxShownLineLength / 2 - 1, QLatin1Char('x')) + QStringLiteral("\r\n");
    QTest::newRow("1 000 lines of 32 767 characters")
        << hostile << kMaxShownLineLength << kMaxShownLines
        << line.repeated(kMaxShownLines) + e +
               QStringLiteral(" e altri %1 errori\r\n").arg(1000 - kMaxShownLines);
}

void TestUtils::shownLines() {
    QFETCH(QStringList, lines);
    QFETCH(qsizetype, maxLength);
    QFETCH(qsizetype, maxLines);
    QFETCH(QString, shown);
    // The first pass adds every line and relies on the bound to drop the extras.
    ShownLines bounded(maxLength, maxLines);
    for (const QString& l : lines)
        bounded.add(l);
    QCOMPARE(bounded.text(), shown);
    // Lines left out unbuilt count the same as lines added past the bound.
    ShownLines skipping(maxLength, maxLines);
    qsizetype added = 0;
    // The second pass stops adding once `full()` is true and reports the rest through `skip`; both
    // passes must give the same text.
    for (; added < lines.size() && !skipping.full(); ++added)
        skipping.add(lines.at(added));
    skipping.skip(lines.size() - added);
    QCOMPARE(skipping.text(), shown);
}

QTEST_GUILESS_MAIN(TestUtils)
#include "tst_utils.moc"
