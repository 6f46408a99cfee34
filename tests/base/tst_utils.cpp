#include "base/files.h"
#include "base/utils.h"
#include "support/testsupport.h"

#include <QFile>
#include <QTest>

class TestUtils : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetSharedState(); }
    void campo_data();
    void campo();
    void sostituisci();
    void nomi();
    void togliNull();
    void elencoFile();
    void esisteFile();
    void elencoFileConData();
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
    QTest::newRow("no separator") << "QB"
                                  << " " << 1 << "";
    QTest::newRow("empty text") << ""
                                << " " << 1 << "";
    QTest::newRow("beyond") << "a b"
                            << " " << 3 << "";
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
    QCOMPARE(Sostituisci("1.5", ".", ","), QStringLiteral("1,5"));
    QCOMPARE(Sostituisci("1.000.5", ".", ","), QStringLiteral("1,000,5"));
    QCOMPARE(Sostituisci("15", ".", ","), QStringLiteral("15"));
    // A replacement that brings the searched text back would grow without end: it stops at the
    // longest text the utilities handle.
    QVERIFY(Sostituisci("aa", "a", "ba").size() <= 32767 + 2);
    QCOMPARE(Sostituisci("Aa", "a", "b"), QStringLiteral("Ab"));
}

void TestUtils::nomi() {
    QCOMPARE(NomeBase("/srv/mctc/ESITO/12345678.acc"), QStringLiteral("12345678"));
    QCOMPARE(NomeBase("/srv/archive.tar.gz"), QStringLiteral("archive"));
    QCOMPARE(NomeBase("README"), QStringLiteral("README"));
    QCOMPARE(NomeFile("/a/b/c.acc"), QStringLiteral("c.acc"));
    QCOMPARE(NomeFile("c.acc"), QStringLiteral("c.acc"));
    QCOMPARE(EstensioneFile("c.ACC"), QStringLiteral("ACC"));
    QCOMPARE(EstensioneFile("noext"), QStringLiteral("noext"));
}

void TestUtils::togliNull() {
    QString s = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    QCOMPARE(TogliNull(s), QStringLiteral("ab"));
    QCOMPARE(s, QStringLiteral("ab"));
}

void TestUtils::elencoFile() {
    ProgramFolder dir;
    for (const char* name : {"A.ACC", "b.acc", "c.accx", "d.acc.bak", "e.far"})
        dir.write(QString("acc/") + name, "x");
    QDir().mkpath(dir.file("acc/folder.acc"));
    QString folder = dir.file("acc");
    QStringList list;
    const int last = ElencoFile(folder, "*.acc", list, false, true);
    QCOMPARE(folder, dir.file("acc/"));
    QCOMPARE(last, 1);
    QCOMPARE(list.mid(0, 2), (QStringList{"A.ACC", "b.acc"}));
    QStringList withPath;
    QCOMPARE(ElencoFile(folder, "*.acc", withPath, true, true), 1);
    QCOMPARE(withPath.at(1), dir.file("acc/b.acc"));
    QStringList none;
    QString empty = dir.file("dati");
    QCOMPARE(ElencoFile(empty, "*.acc", none, false, true), -1);
}

void TestUtils::esisteFile() {
    ProgramFolder dir;
    QDir().mkpath(dir.file("acc"));
    QVERIFY(!EsisteFile(dir.file("acc/"), kAttrNormale));
    dir.write("acc/x.txt", "x");
    QVERIFY(EsisteFile(dir.file("acc/"), kAttrNormale));
    QVERIFY(EsisteFile(dir.file("acc/x.txt"), kAttrNormale));
    QVERIFY(EsisteFile(dir.file("acc/*.TXT"), kAttrNormale));
    QVERIFY(!EsisteFile(dir.file("acc/*.acc"), kAttrNormale));
    QVERIFY(EsisteFile(dir.file("acc"), kAttrCartella));
    QVERIFY(!EsisteFile(QString(), kAttrNormale));
}

void TestUtils::elencoFileConData() {
    ProgramFolder dir;
    QDir().mkpath(dir.file("acc"));
    QStringList list{"untouched"};
    QCOMPARE(ElencoFileConData(dir.file("acc/"), "*.acc", list), -1);
    QCOMPARE(ElencoFileConData(dir.file("missing/"), "*.acc", list), -1);
    QCOMPARE(list, QStringList{"untouched"});

    dir.write("acc/12345678.acc", "one");
    dir.write("acc/87654321.ACC", "two");
    QCOMPARE(ElencoFileConData(dir.file("acc/"), "*.acc", list), 1);
    const QStringList before = list;
    QVERIFY(before.at(0).contains(QStringLiteral(" - ")));

    QFile f(dir.file("acc/12345678.acc"));
    QVERIFY(f.open(QIODevice::ReadWrite));
    // A write a little later than the first one gives a new last-write time.
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    f.close();
    QCOMPARE(ElencoFileConData(dir.file("acc/"), "*.acc", list), 1);
    QCOMPARE(list.size(), 2);
    int changed = 0;
    for (const QString& entry : list)
        changed += before.contains(entry) ? 0 : 1;
    QCOMPARE(changed, 1);
}

QTEST_GUILESS_MAIN(TestUtils)
#include "tst_utils.moc"
