// The setup window of the real program under X with the instrument simulator on a serial port: menu
// button 1, a new operator and Ok write identity and operator to the instrument and store the operator,
// also over a port picked in the same Ok; picking the instrument model reads the instrument's identity
// and calibration into the settings file; a wrong setup password, then the right one, unlocks the
// intensity limits, by mouse and by Space.
#include "support/e2e.h"
#include "testrun/simProcess.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Menu button 1: second column of the first row (buttons 1050 twips high at the bottom).
void MenuSetup() {
    const int top = 11520 - 3 * 1050;
    Click(Px(5120 + 2560), Px(top + 525));
}

// The setup window's Ok (left 4080, top 11520 - 1000, 2010 x 810).
void Ok() {
    Click(Px(4080 + 1005), Px(10520 + 405));
}

// The operator's box (row 5: left 200, top 400 + 3500, 2895 x 285).
void OperatorBox() {
    Click(Px(200 + 1447), Px(3900 + 142));
}

// The unlock box (row 28: left 5000, top 400 + 4800, 255 x 255).
void UnlockBox() {
    Click(Px(5000 + 127), Px(5200 + 127));
}

// The box of the greatest dipped-beam intensity (row 11: left 200 + 3595, top 400 + 6900, 2895 x 285).
void LimitBox() {
    Click(Px(3795 + 1447), Px(7300 + 142));
}

// The frames of the status poll and its answer "1".
const QStringList kStato{"RX 02414243103603", "TX 02414243313903"};
const QString kAck = "TX 02414243FF3903";

} // namespace

class TestSetup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void operatorToInstrument();
    void operatorOverPortPickedInTheSameOk();
    void modelReadsInstrument();
    void unlockAfterWrongPassword_data();
    void unlockAfterWrongPassword();
};

void TestSetup::initTestCase() {
    E2E_REQUIRE_DISPLAY();
}

void TestSetup::operatorToInstrument() {
    SimProcess sim;
    QVERIFY(sim.ready());
    E2eProgram program;
    QProcess* p = program.start({"LAMPAVISTA_COM1=" + sim.link()});
    QCOMPARE(program.waitForWindows(p).size(), 1);

    MenuSetup();
    const auto windows = WaitForCount(program, p, 2, 10000);
    QVERIFY(!windows.isEmpty());
    for (const auto& w : windows)
        QCOMPARE(w.second, QRect(0, 0, 1024, 768));

    OperatorBox();
    Run("xdotool", {"type", "--delay", "20", "Neri"});
    Ok();
    // The instrument window writes identity and operator, closes 2 s after its final text, and the
    // setup window closes behind it.
    QVERIFY(!WaitForCount(program, p, 3, 10000).isEmpty());
    QVERIFY(!WaitForCount(program, p, 1, 20000).isEmpty());
    QCOMPARE(p->state(), QProcess::Running);
    QCOMPARE(Setting(program, "Operatore"), QByteArray("Neri"));
    // The shipped identity (model KT5, the other four fields empty), then the operator; frames worked
    // out from the frame rule.
    QCOMPARE(sim.wire(), (kStato + QStringList{"RX 02414243604B543517171717173103", kAck,
                                               "RX 02414243804E65726917003703", kAck}));
}

void TestSetup::operatorOverPortPickedInTheSameOk() {
    // The stored port 1 leads nowhere; the instrument is on port 12.
    SimProcess sim;
    QVERIFY(sim.ready());
    E2eProgram program;
    QProcess* p =
        program.start({"LAMPAVISTA_COM1=" + program.file("no-instrument"), "LAMPAVISTA_COM12=" + sim.link()});
    QCOMPARE(program.waitForWindows(p).size(), 1);
    QCOMPARE(Setting(program, "Num"), QByteArray("1"));
    MenuSetup();
    QVERIFY(!WaitForCount(program, p, 2, 10000).isEmpty());

    OperatorBox();
    Run("xdotool", {"type", "--delay", "20", "Neri"});
    // The port list (row 31: left 12000, top 400 + 8000, 2395 wide): open it, go down from COM1 to COM12
    // and take it.
    Click(Px(12000 + 1197), Px(8400 + 140));
    QVERIFY(!WaitForCount(program, p, 3, 10000).isEmpty());
    QStringList keys{"key", "--delay", "50"};
    for (int i = 0; i < 11; ++i)
        keys << "Down";
    Run("xdotool", keys << "Return");
    QVERIFY(!WaitForCount(program, p, 2, 10000).isEmpty());
    Ok();

    // The instrument window on COM12 writes identity and operator and closes; the setup window closes
    // behind it.
    QVERIFY(!WaitForCount(program, p, 3, 10000).isEmpty());
    QVERIFY(!WaitForCount(program, p, 1, 20000).isEmpty());
    QCOMPARE(p->state(), QProcess::Running);
    QCOMPARE(sim.wire(), (kStato + QStringList{"RX 02414243604B543517171717173103", kAck,
                                               "RX 02414243804E65726917003703", kAck}));
    QCOMPARE(Setting(program, "Num"), QByteArray("12"));
    QCOMPARE(Setting(program, "Operatore"), QByteArray("Neri"));
}

void TestSetup::modelReadsInstrument() {
    SimProcess sim({"--identity", "KT5,Ottica Srl,OM-77,SN-42,30/06/2031,Gialli", "--calibration",
                    "900,40,110,210,310,410,510,610,710,810"});
    QVERIFY(sim.ready());
    E2eProgram program;
    QProcess* p = program.start({"LAMPAVISTA_COM1=" + sim.link()});
    QCOMPARE(program.waitForWindows(p).size(), 1);
    MenuSetup();
    QVERIFY(!WaitForCount(program, p, 2, 10000).isEmpty());

    // The model list (row 30: left 12000, top 400 + 6000, 2395 wide): open it and take its entry.
    Click(Px(12000 + 1197), Px(6400 + 140));
    QVERIFY(!WaitForCount(program, p, 3, 10000).isEmpty());
    Run("xdotool", {"key", "Return"});
    // The instrument window reads identity and calibration and closes; the setup window stays.
    QVERIFY(QTest::qWaitFor([&] { return sim.wire().size() == 6; }, 20000));
    QVERIFY(!WaitForCount(program, p, 2, 20000).isEmpty());
    // Status, identity and calibration asked once each, each answered.
    const QStringList wire = sim.wire();
    QCOMPARE(wire.filter(QRegularExpression("^RX ")),
             (QStringList{kStato[0], "RX 02414243503403", "RX 02414243903803"}));
    QCOMPARE(wire.size(), 6);
    // The result is stored as the instrument window goes, the calibration last.
    QVERIFY(QTest::qWaitFor([&] { return Setting(program, "S8") == "810"; }, 10000));
    QCOMPARE(Setting(program, "Comm_Modello"), QByteArray("KT5"));
    QCOMPARE(Setting(program, "Comm_Marca"), QByteArray("Ottica Srl"));
    QCOMPARE(Setting(program, "Comm_NOmologazione"), QByteArray("OM-77"));
    QCOMPARE(Setting(program, "Comm_NSerie"), QByteArray("SN-42"));
    QCOMPARE(Setting(program, "Comm_ScadRevisione"), QByteArray("30/06/2031"));
    QCOMPARE(Setting(program, "Operatore"), QByteArray("Gialli"));
    const QByteArray calibrazione[10] = {"900", "40", "110", "210", "310", "410", "510", "610", "710", "810"};
    QCOMPARE(Setting(program, "MaxManopola"), calibrazione[0]);
    QCOMPARE(Setting(program, "MinManopola"), calibrazione[1]);
    for (int i = 1; i <= 8; ++i)
        QCOMPARE(Setting(program, "S" + QByteArray::number(i)), calibrazione[i + 1]);
    QCOMPARE(Setting(program, "ModSeriale"), QByteArray("0"));

    // Ok stores the model choice and closes the window.
    Ok();
    QVERIFY(!WaitForCount(program, p, 1, 10000).isEmpty());
    QCOMPARE(Setting(program, "ModSeriale"), QByteArray("1"));
    QCOMPARE(p->state(), QProcess::Running);
}

void TestSetup::unlockAfterWrongPassword_data() {
    QTest::addColumn<bool>("space");
    QTest::newRow("mouse") << false;
    QTest::newRow("Space") << true;
}

void TestSetup::unlockAfterWrongPassword() {
    // A wrong password, then the right one: the second tick asks again and unlocks the intensity limits;
    // untick and tick asks once more. After the first click the box has the focus, so Space ticks it.
    QFETCH(bool, space);
    SimProcess sim;
    QVERIFY(sim.ready());
    E2eProgram program;
    // The setup password "segreto", stored scrambled: the character at position i (from 1) raised by i.
    QByteArray stored = "segreto";
    for (int i = 0; i < stored.size(); ++i)
        stored[i] = char(stored[i] + i + 1);
    program.write("lampavista.ini", SettingsWith(ReadAll(program.file("lampavista.ini")), {{"Pwd", stored}}));
    QProcess* p = program.start({"LAMPAVISTA_COM1=" + sim.link()});
    QCOMPARE(program.waitForWindows(p).size(), 1);
    MenuSetup();
    QVERIFY(!WaitForCount(program, p, 2, 10000).isEmpty());

    const auto tick = [&](bool first) {
        if (space && !first)
            Run("xdotool", {"key", "space"});
        else
            UnlockBox();
    };
    // Each act: the password typed when the dialog shows, or none when no dialog may show.
    const char* const answers[] = {"sbagliata", "segreto", nullptr, "segreto"};
    bool first = true;
    for (const char* answer : answers) {
        tick(first);
        first = false;
        if (!answer) {
            QVERIFY2(WaitForCount(program, p, 3, 1500).isEmpty(), "unticking asks for no password");
            continue;
        }
        QVERIFY2(!WaitForCount(program, p, 3, 10000).isEmpty(), answer);
        Run("xdotool", {"type", "--delay", "20", answer});
        Run("xdotool", {"key", "Return"});
        QVERIFY(!WaitForCount(program, p, 2, 10000).isEmpty());
    }

    // The limit is open: what is typed into it is stored by Ok.
    LimitBox();
    Run("xdotool", {"key", "ctrl+a"});
    Run("xdotool", {"type", "--delay", "20", "88000"});
    Ok();
    QVERIFY(!WaitForCount(program, p, 1, 20000).isEmpty());
    QCOMPARE(Setting(program, "LuxMaxAnab"), QByteArray("88000"));
    QCOMPARE(p->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestSetup)
#include "tst_e2e_setup.moc"
