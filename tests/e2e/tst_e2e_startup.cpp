// Start-up of the real program under X: the full-screen menu, one instance per program folder, the
// left-over of an interrupted settings write removed, and the end of a start without its settings or
// language file, with one grown past its bound, or with one there but unreadable.
#include "support/e2e.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>


class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fullScreenMenuAndSingleInstance();
    void refusedFileEndsAfterMessage_data();
    void refusedFileEndsAfterMessage();
};

void TestStartup::initTestCase() {
    E2E_REQUIRE_DISPLAY();
}

void TestStartup::fullScreenMenuAndSingleInstance() {
    E2eProgram program;
    // A settings write cut short by a crash left its temporary file: start-up removes it, and only it.
    program.write(QStringLiteral(".lampavista.ini.Ab12Cd.tmp"), "[IMPOSTAZIONI]\r\nLin");
    program.write(QStringLiteral("lampavista.ini.backup"), "[IMPOSTAZIONI]\r\n");
    QProcess* first = program.start();
    // The window manager-less display maps the window first and applies its geometry a moment later.
    QList<std::pair<QString, QRect>> windows;
    QTRY_VERIFY_WITH_TIMEOUT((windows = program.waitForWindows(first)).size() == 1 &&
                                 windows.first().second == QRect(0, 0, 1024, 768),
                             15000);
    QVERIFY(!QFile::exists(program.file(QStringLiteral(".lampavista.ini.Ab12Cd.tmp"))));
    QVERIFY(QFile::exists(program.file(QStringLiteral("lampavista.ini.backup"))));

    QProcess* second = program.start();
    QVERIFY(second->waitForFinished(15000));
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);

    // A killed instance leaves its lock behind; the next start takes it over.
    first->kill();
    QVERIFY(first->waitForFinished(5000));
    QProcess* third = program.start();
    QCOMPARE(program.waitForWindows(third).size(), 1);
}

void TestStartup::refusedFileEndsAfterMessage_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<qint64>("size"); // of a file grown past its bound
    QTest::newRow("settings file missing") << "lampavista.ini"
                                           << "missing" << qint64(0);
    QTest::newRow("general language file missing") << "lingue.ini"
                                                   << "missing" << qint64(0);
    QTest::newRow("settings file of 200 MB") << "lampavista.ini"
                                             << "size" << 200LL * 1024 * 1024;
    QTest::newRow("MCTC language file above 1 MB") << "lingueMCTC.ini"
                                                   << "size" << 1024LL * 1024 + 1;
    QTest::newRow("settings file: read error") << "lampavista.ini"
                                               << "read error" << qint64(0);
    QTest::newRow("general language file: read error") << "lingue.ini"
                                                       << "read error" << qint64(0);
    QTest::newRow("MCTC language file: a loop of links") << "lingueMCTC.ini"
                                                         << "loop" << qint64(0);
    QTest::newRow("settings file: no read permission") << "lampavista.ini"
                                                       << "no permission" << qint64(0);
}

void TestStartup::refusedFileEndsAfterMessage() {
    QFETCH(QString, name);
    QFETCH(QString, fault);
    QFETCH(qint64, size);
    E2eProgram program;
    const QString path = program.file(name);
    if (fault == QLatin1String("size")) {
        QVERIFY(QFile::resize(path, size)); // sparse: costs no disk
    } else {
        program.remove(name);
    }
    if (fault != QLatin1String("size") && fault != QLatin1String("missing")) {
        QString cannotHere;
        MakeUnreadable(path, fault, "[IMPOSTAZIONI]\r\nLingua=it\r\n", cannotHere);
        if (QTest::currentTestFailed())
            return;
        if (!cannotHere.isEmpty())
            QSKIP(qPrintable(cannotHere));
    }
    QElapsedTimer clock;
    clock.start();
    QProcess* p = program.start();
    const auto windows = program.waitForWindows(p, 15000);
    QCOMPARE(windows.size(), 1);
    // The message box, 9000 twips wide, not the full-screen menu.
    const QRect box = windows.first().second;
    QCOMPARE(box.width(), 600);
    QCOMPARE(box.topLeft(), QPoint((1024 - box.width()) / 2, (768 - box.height()) / 2));
    QVERIFY(p->waitForFinished(10000));
    QVERIFY2(clock.elapsed() >= 1900, "the message stays for two seconds");
    QCOMPARE(p->exitCode(), 1);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_e2e_startup.moc"
