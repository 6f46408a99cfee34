#include "base/ini.h"
#include "base/state.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "widgets/frmMsg.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

class TestFrmMsg : public QObject {
    Q_OBJECT
private slots:
    void init();
    void height_data();
    void height();
    void selfClosingBoxReturns();
    void okBoxWaitsForOk();
    void startupMessageWithoutLanguage();
};

void TestFrmMsg::init() {
    static ProgramFolder* dir = nullptr;
    delete dir;
    dir = new ProgramFolder("[IMPOSTAZIONI]\r\nLingua=it\r\n");
    stato().ScreenW = 1024 * 15;
    stato().ScreenH = 768 * 15;
    stato().LinguaSel = "IT";
    CaricaLingua(stato().FileLingueMctc, stato().LinguaSel, 159, stato().strLinguaMctc);
}

void TestFrmMsg::height_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("screenH");
    QTest::addColumn<int>("twips");
    QTest::newRow("20 characters") << 20 << 11520 << 1500;
    QTest::newRow("75 characters") << 75 << 11520 << 2500;
    QTest::newRow("125 characters, half to even") << 125 << 11520 << 2500;
    QTest::newRow("175 characters, half to even") << 175 << 11520 << 3500;
    QTest::newRow("taller than the screen") << 5000 << 11520 << 11520;
}

void TestFrmMsg::height() {
    QFETCH(int, length);
    QFETCH(int, screenH);
    QFETCH(int, twips);
    QCOMPARE(frmMsg::AltezzaPer(length, screenH), twips);
}

void TestFrmMsg::selfClosingBoxReturns() {
    QRect geometry;
    QRect esterno;
    QString caption;
    bool hasOk = true;
    QTimer::singleShot(0, [&] {
        frmMsg* box = frmMsg::Corrente();
        QVERIFY(box);
        geometry = box->geometry();
        esterno = box->frameGeometry();
        caption = box->windowTitle();
        hasOk = box->cmd->isVisible();
    });
    QElapsedTimer clock;
    clock.start();
    MostraMsg(0, 1, false, kColoreSfondo, 300, QString(75, QLatin1Char('x')));
    QVERIFY(clock.elapsed() >= 250);
    QVERIFY(!frmMsg::Corrente());
    QCOMPARE(caption, TestoMctc(124));
    QVERIFY(!caption.isEmpty());
    QVERIFY(!hasOk);
    // 9000 x 2500 twips centred on the 1024 x 768 screen.
    QCOMPARE(geometry.size(), QSize(600, Px(2500)));
    QCOMPARE(esterno.topLeft(), CentroSchermoTest(esterno.size()));
}

void TestFrmMsg::okBoxWaitsForOk() {
    bool checked = false;
    QTimer::singleShot(0, [&] {
        frmMsg* box = frmMsg::Corrente();
        QVERIFY(box);
        QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(box->cmd->isVisible());
        QCOMPARE(box->cmd->text(), QStringLiteral("OK"));
        QCOMPARE(box->cmd->x(), (box->width() - box->cmd->width()) / 2);
        QCOMPARE(box->cmd->y(), box->height() - 2 * box->cmd->height() - Px(100));
        QVERIFY(box->lbl->text().contains(QStringLiteral("line two")));
        // Nothing closes it but the button.
        QTest::qWait(200);
        QVERIFY(frmMsg::Corrente() == box && box->isVisible());
        checked = true;
        QTest::mouseClick(box->cmd, Qt::LeftButton);
    });
    MostraMsg(1, 1, true, kColoreSfondo, 0, QStringLiteral("line one\r\nline two"));
    QVERIFY(checked);
    QVERIFY(!frmMsg::Corrente());
}

void TestFrmMsg::startupMessageWithoutLanguage() {
    stato().strLinguaMctc.clear();
    QString caption = "unset";
    QTimer::singleShot(0, [&] { caption = frmMsg::Corrente()->windowTitle(); });
    MostraMsg(0, 1, false, kColoreSfondo, 50, QStringLiteral("Setup File not Found\r\n (/x/lampavista.ini)"));
    QCOMPARE(caption, QString());
}

QTEST_MAIN(TestFrmMsg)
#include "tst_frmMsg.moc"
