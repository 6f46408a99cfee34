// The real program under X: menu button 2 opens the vehicle-data screen, a height typed and confirmed
// is written to the settings file and the screen closes; menu button 6 opens the about box.
#include "support/e2e.h"

#include <QFile>
#include <QTest>

class TestVehicleData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void confirmWritesHeight();
    void aboutBox();
};

void TestVehicleData::initTestCase() {
    E2E_REQUIRE_DISPLAY();
}

void TestVehicleData::confirmWritesHeight() {
    E2eProgram program;
    // The confirm starts a measurement: with no instrument on port 1 the instrument window explains
    // for 4 s why the port did not open, then the screen closes.
    QProcess* p = program.start({"LAMPAVISTA_COM1=" + program.file("no-instrument")});
    QCOMPARE(program.waitForWindows(p).size(), 1);

    // Menu button 2: third column of the first row (buttons 1050 twips high at the bottom).
    const int top = 11520 - 3 * 1050;
    Click(Px(2 * 5120 + 2560), Px(top + 525));
    QVERIFY(!WaitForCount(program, p, 2).isEmpty());

    // The height box (left 2890, top 2750, 1500 wide), then confirm (left 0, top 5260, 5120 x 1170).
    Click(Px(2890 + 750), Px(2750 + 140));
    Run("xdotool", {"type", "--delay", "20", "90"});
    Click(Px(2560), Px(5260 + 585));
    QVERIFY(!WaitForCount(program, p, 1, 15000).isEmpty());
    QCOMPARE(Setting(program, "AltezzaFaro"), QByteArray("90"));
    QCOMPARE(Setting(program, "InclinazioneFaro"), QByteArray());
    QCOMPARE(p->state(), QProcess::Running);
}

void TestVehicleData::aboutBox() {
    E2eProgram program;
    QProcess* p = program.start();
    QCOMPARE(program.waitForWindows(p).size(), 1);
    const int top = 11520 - 3 * 1050;
    Click(Px(2560), Px(top + 2 * 1050 + 525));
    QVERIFY(!WaitForCount(program, p, 2).isEmpty());
    QRect box;
    for (const auto& w : program.waitForWindows(p))
        if (w.second.width() < 1024)
            box = w.second;
    // Centred on the 1024 x 768 screen, which has no window manager to place it.
    QCOMPARE(box, QRect((1024 - Px(5010)) / 2, (768 - Px(4380)) / 2, Px(5010), Px(4380)));
    // Its Ok button (left 120, top 3600, 4815 x 735 twips), where the empty eighth label (top 3800)
    // overlaps it.
    Click(box.x() + Px(120 + 2400), box.y() + Px(3800 + 120));
    QVERIFY(!WaitForCount(program, p, 1).isEmpty());
}

QTEST_GUILESS_MAIN(TestVehicleData)
#include "tst_e2e_vehicledata.moc"
