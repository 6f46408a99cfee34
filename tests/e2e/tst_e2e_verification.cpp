// The periodic verification in the real program under X with the instrument simulator on serial port 1:
// menu button 4, the setup password, the revision expiry moved one year on, Ok. The identity reaches the
// instrument frame by frame and the settings file keeps it only when the instrument has accepted it.
#include "support/e2e.h"
#include "testrun/simProcess.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace {

// The verification window: 6405 x 4845 twips centred on the 1024 x 768 screen.
const QRect kFinestra((1024 - 427) / 2, (768 - 323) / 2, 427, 323);

// A frame on the wire as the frame rule builds it: STX "ABC" body, then the last decimal digit of the
// byte sum modulo 256 as a character, then ETX; in the simulator's hexadecimal.
QString Frame(const QByteArray& body) {
    QByteArray f = "\x02"
                   "ABC" +
                   body;
    int sum = 0;
    for (char c : f)
        sum += quint8(c);
    f += char('0' + (sum % 256) % 10);
    f += '\x03';
    return QString::fromLatin1(f.toHex().toUpper());
}

// Today plus one year as the verification writes it: day and month kept, the year increased.
QString ScadenzaTraUnAnno() {
    const QDate d = QDate::currentDate();
    return d.toString(QStringLiteral("dd/MM/")) + QString::number(d.year() + 1);
}

// The shipped settings with the setup password "abc" (stored scrambled: each character raised by its
// position).
QByteArray ConPassword(const E2eProgram& program) {
    QFile f(program.file("lampavista.ini"));
    f.open(QIODevice::ReadOnly);
    QByteArray ini = f.readAll();
    if (!ini.contains("\r\nPwd=\r\n"))
        qFatal("no empty Pwd key in the shipped settings");
    return ini.replace("\r\nPwd=\r\n", "\r\nPwd=bdf\r\n");
}

} // namespace

class TestVerification : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void menu4PasswordExpiryOk_data();
    void menu4PasswordExpiryOk();
};

void TestVerification::initTestCase() {
    E2E_REQUIRE_DISPLAY();
}

void TestVerification::menu4PasswordExpiryOk_data() {
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("instrument accepts") << QStringList{} << true;
    // Twelve polls unanswered, then the failure text for 4 s: about half a minute.
    QTest::newRow("silent instrument") << QStringList{"--silence", "1000"} << false;
}

void TestVerification::menu4PasswordExpiryOk() {
    QFETCH(QStringList, simulator);
    QFETCH(bool, accepted);
    SimProcess sim(simulator);
    QVERIFY(sim.ready());
    E2eProgram program;
    const QByteArray settings = ConPassword(program);
    program.write("lampavista.ini", settings);
    QProcess* p = program.start({"LAMPAVISTA_COM1=" + sim.link()});
    QCOMPARE(program.waitForWindows(p).size(), 1);

    // Menu button 4: middle column of the second row (buttons 1050 twips high at the bottom).
    const int top = 11520 - 3 * 1050;
    Click(Px(5120 + 2560), Px(top + 1050 + 525));

    // The password dialog (3600 x 1500 twips); its box across the top takes the password.
    QRect pwd;
    for (const auto& w : WaitForCount(program, p, 2, 10000))
        if (w.second.size() == QSize(Px(3600), Px(1500)))
            pwd = w.second;
    QVERIFY2(pwd.isValid(), "the password dialog");
    Click(pwd.x() + pwd.width() / 2, pwd.y() + Px(120 + 210));
    Run("xdotool", {"type", "--delay", "20", "abc"});

    // It closes by itself on the right password, and the verification window opens, centred.
    QElapsedTimer clock;
    clock.start();
    bool verification = false;
    while (!verification && clock.elapsed() < 10000) {
        const auto windows = WaitForCount(program, p, 2, 1000);
        for (const auto& w : windows)
            verification = verification || w.second == kFinestra;
    }
    QVERIFY2(verification, "the periodic verification window");

    // The expiry button (left 1700), then Ok (left 6405 - 3200); both 4845 - 1200 from the top.
    const QString before = ScadenzaTraUnAnno();
    Click(kFinestra.x() + Px(1700 + 727), kFinestra.y() + Px(3645 + 487));
    Click(kFinestra.x() + Px(3205 + 727), kFinestra.y() + Px(3645 + 487));

    // The instrument window closes 2 s after its final text (4 s after a silent instrument's), the
    // verification with it; the menu is all that is left.
    QVERIFY(!WaitForCount(program, p, 1, 60000).isEmpty());
    QCOMPARE(p->state(), QProcess::Running);
    const QString expiry = ScadenzaTraUnAnno();
    if (!accepted) {
        // Nothing answered: the settings file is as it was, byte for byte.
        QCOMPARE(sim.wire().mid(0, 2), (QStringList{"RX 02414243103603", "RX 02414243103603"}));
        QFile f(program.file("lampavista.ini"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), settings);
        return;
    }
    // The shipped identity is the model KT5 with the other keys empty; the operator write carries no
    // operator.
    const auto identity = [](const QString& scadenza) {
        return QStringList{"RX 02414243103603",
                           "TX 02414243313903",
                           "RX " + Frame("\x60KT5\x17\x17\x17\x17" + scadenza.toLatin1() + "\x17"),
                           "TX 02414243FF3903",
                           "RX 0241424380003203",
                           "TX 02414243FF3903"};
    };
    QVERIFY2(sim.wire() == identity(before) || sim.wire() == identity(expiry),
             qPrintable(sim.wire().join('\n')));
    const QByteArray stored = Setting(program, "Comm_ScadRevisione");
    QVERIFY2(stored == before.toLatin1() || stored == expiry.toLatin1(), stored.constData());
    QCOMPARE(Setting(program, "Lingua"), QByteArray("IT"));
}

QTEST_GUILESS_MAIN(TestVerification)
#include "tst_e2e_verification.moc"
