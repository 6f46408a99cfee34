// A whole manual test of the real program under X with the instrument simulator on serial port 1: menu
// button 2, a height, confirm; the instrument window exchanges its frames with the simulator and the
// program comes back to its menu. The simulator's log shows every frame on the wire.
#include "support/e2e.h"
#include "testrun/simProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace {

const QString kPoll = "RX 02414243103603";

} // namespace

class TestMeasurement : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void menuToInstrumentAndBack_data();
    void menuToInstrumentAndBack();
};

void TestMeasurement::initTestCase() {
    E2E_REQUIRE_DISPLAY();
}

void TestMeasurement::menuToInstrumentAndBack_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("wire");
    QTest::addColumn<bool>("outcome");
    QTest::newRow("status 2, 1, 4, then the measurement")
        << "2,1,4"
        << QStringList{kPoll,
                       "TX 02414243323003",
                       kPoll,
                       "TX 02414243313903",
                       kPoll,
                       "TX 02414243343203",
                       "RX 02414243203203",
                       "TX 02414243303435304F23313230304F4F303033384F4F313439394F4F3603"}
        << true;
    QTest::newRow("status 3 fails the exchange") << "3" << QStringList{kPoll, "TX 02414243333103"} << false;
}

void TestMeasurement::menuToInstrumentAndBack() {
    QFETCH(QString, status);
    QFETCH(QStringList, wire);
    QFETCH(bool, outcome);
    SimProcess sim({"--status", status, "--beams", "0450O#,1200OO,0038OO,1499OO"});
    QVERIFY(sim.ready());
    E2eProgram program;
    QProcess* p = program.start({"LAMPAVISTA_COM1=" + sim.link()});
    QCOMPARE(program.waitForWindows(p).size(), 1);

    // Menu button 2: third column of the first row (buttons 1050 twips high at the bottom).
    const int top = 11520 - 3 * 1050;
    Click(Px(2 * 5120 + 2560), Px(top + 525));
    QVERIFY(!WaitForCount(program, p, 2, 10000).isEmpty());

    // The height box (left 2890, top 2750, 1500 wide), then confirm (left 0, top 5260, 5120 x 1170).
    Click(Px(2890 + 750), Px(2750 + 140));
    Run("xdotool", {"type", "--delay", "20", "85"});
    Click(Px(2560), Px(5260 + 585));

    // The instrument window opens over the vehicle-data screen: 8000 x 4000 twips, centred.
    const auto windows = WaitForCount(program, p, 3, 10000);
    QVERIFY(!windows.isEmpty());
    bool instrument = false;
    for (const auto& w : windows)
        instrument = instrument || w.second == QRect(Px(3680), Px(3760), Px(8000), Px(4000));
    QVERIFY2(instrument, "the instrument window, centred");

    // Done: the outcome screen opens over them, full-screen, while the instrument window unloads; its
    // close button (left 12860, top 10020, 1575 x 975) ends it.
    if (outcome) {
        bool esito = false;
        for (const auto& w : WaitForCount(program, p, 4, 20000))
            esito = esito || w.second == QRect(0, 0, 1024, 768);
        QVERIFY2(esito, "the outcome screen");
        Click(Px(12860 + 787), Px(10020 + 487));
    }
    // Then (or on a failure) the instrument window closes 2 s after its final text, the vehicle-data
    // screen after it, and the menu is all that is left.
    QVERIFY(!WaitForCount(program, p, 1, 20000).isEmpty());
    QCOMPARE(p->state(), QProcess::Running);
    QCOMPARE(sim.wire(), wire);
    QCOMPARE(Setting(program, "AltezzaFaro"), QByteArray("85"));

    // A manual test (no acceptance file) writes no results file anywhere in the program folder.
    QDirIterator it(program.folder(), {"*.far"}, QDir::Files, QDirIterator::Subdirectories);
    QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
}

QTEST_GUILESS_MAIN(TestMeasurement)
#include "tst_e2e_measurement.moc"
