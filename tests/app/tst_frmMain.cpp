#include "app/frmMain.h"
#include "base/ini.h"
#include "base/state.h"
#include "mctc/frmMctcO.h"
#include "setup/frmSetupO.h"
#include "setup/setupRows.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "testrun/frmMctc2.h"
#include "widgets/fields.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestFrmMain : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuGrid();
    void editionPictureFillsItsArea();
    void captionsFollowLanguage();
    void setupFromMenu();
    void startTestResetsCycle();
    void acceptanceModeNeedsAccFile();
    void exitUnloadsMostRecentFirst();

private:
    ProgramFolder* dir_ = nullptr;
    frmMain* main_ = nullptr;
};

void TestFrmMain::init() {
    dir_ = new ProgramFolder("[IMPOSTAZIONI]\r\nLingua=it\r\n");
    MisuraSchermo();
    stato().LinguaSel = "IT";
    CaricaLingua(stato().FileLingueMctc, 159, stato().strLinguaMctc);
    main_ = new frmMain;
    main_->show();
}

void TestFrmMain::cleanup() {
    delete main_;
    delete dir_;
}

void TestFrmMain::menuGrid() {
    QCOMPARE(stato().ScreenW, 15360);
    QCOMPARE(main_->geometry(), QRect(0, 0, 1024, 768));
    QCOMPARE(main_->cmdMnu.size(), 9);
    // Buttons 1050 twips (70 px) high, a third of the screen wide, three rows at the bottom.
    const int w = 15360 / 3, h = 1050, top = 11520 - 3 * h;
    for (int k = 0; k <= 7; ++k) {
        QPushButton* b = main_->cmdMnu[k];
        QCOMPARE(b->geometry(), RectTw((k % 3) * w, top + (k / 3) * h, w, h));
        QVERIFY(b->isVisible());
        QCOMPARE(b->isEnabled(), k != 0 && k != 3);
    }
    QVERIFY(!main_->cmdMnu[8]->isVisible());
    QCOMPARE(main_->imgLogo->geometry(), RectTw(100, 100, 15360 - 200, top - 200));
    QCOMPARE(main_->cmdMnu[1]->font().pointSize(), 20);
}

void TestFrmMain::editionPictureFillsItsArea() {
    // The picture is fitted into the area the menu layout gives the image, keeping its proportions.
    QDir().mkpath(dir_->file("dati"));
    QVERIFY(QFile::copy(SourceFile("dati/splash_qb_net.jpg"), dir_->file("dati/splash_qb_net.jpg")));
    stato().SplashFile = "splash_qb_net.jpg";
    frmMain main;
    main.show();
    const QSize area = main.imgLogo->size();
    const QPixmap pm = main.imgLogo->pixmap();
    QVERIFY(!pm.isNull());
    QVERIFY2(pm.width() <= area.width() && pm.height() <= area.height(), "picture larger than its area");
    QVERIFY2(pm.width() >= area.width() - 1 || pm.height() >= area.height() - 1,
             qPrintable(QStringLiteral("picture %1x%2 in an area of %3x%4")
                            .arg(pm.width())
                            .arg(pm.height())
                            .arg(area.width())
                            .arg(area.height())));
}

void TestFrmMain::captionsFollowLanguage() {
    for (int i = 0; i <= 8; ++i)
        QCOMPARE(main_->cmdMnu[i]->text(), TestoMctc(i));
    QCOMPARE(main_->cmdMnu[7]->text(), QStringLiteral("Esci"));
    stato().LinguaSel = "EN";
    short code = 2;
    main_->formSetup_Notifica(code, 0);
    QVERIFY(main_->cmdMnu[7]->text() != QStringLiteral("Esci"));
    QCOMPARE(main_->cmdMnu[7]->text(), TestoMctc(7));
}

void TestFrmMain::setupFromMenu() {
    // Menu button 1 opens the setup window full-screen. A language picked there recaptions the menu
    // at once; its Ok with the acceptance-file mode stored as on raises 4 (the QB picture) and then 1,
    // which releases the window, and the window goes.
    WriteBytes(stato().FileIni, "[IMPOSTAZIONI]\r\nLingua=it\r\n[MCTC]\r\nIniFile=1\r\n");
    QDir().mkpath(stato().PathDati);
    QTest::mouseClick(main_->cmdMnu[1], Qt::LeftButton);
    QPointer<frmSetupO> setup = qobject_cast<frmSetupO*>(main_->formSetup.data());
    QVERIFY(setup);
    QVERIFY(setup->isVisible());
    QCOMPARE(setup->geometry(), QRect(0, 0, 1024, 768));
    ScegliVoce(setup->ctl->cbo[setup->DescSetup[rigaLingua].IndiceCtl], 2);
    QCOMPARE(main_->cmdMnu[1]->text(), QStringLiteral("Setup"));
    QCOMPARE(main_->cmdMnu[7]->text(), TestoMctc(7));
    QTest::mouseClick(setup->cmd[0], Qt::LeftButton);
    QVERIFY(main_->formSetup.isNull());
    QCOMPARE(main_->imgLogo->property("picture").toString(), stato().PathDati + "splash_qb_net.jpg");
    QVERIFY(!main_->cmdMnu[0]->isEnabled());
    QTRY_VERIFY(setup.isNull());
    QVERIFY(main_->isVisible());
}

void TestFrmMain::startTestResetsCycle() {
    stato().gFileAcc = "/somewhere/12345678.acc";
    QTest::mouseClick(main_->cmdMnu[2], Qt::LeftButton);
    QCOMPARE(stato().StatoCiclo, short(cicloDatiVeicolo));
    QCOMPARE(stato().gFileAcc, QString());
    QVERIFY(qobject_cast<frmMctc2*>(main_->formMctc2.data()));
    delete main_->formMctc2.data();
    // The disabled buttons do nothing.
    stato().StatoCiclo = 0;
    QTest::mouseClick(main_->cmdMnu[0], Qt::LeftButton);
    QCOMPARE(stato().StatoCiclo, short(0));
}

void TestFrmMain::acceptanceModeNeedsAccFile() {
    stato().gIniFile = true;
    stato().gCartellaAcc = dir_->file("ESITO/");
    dir_->write("ESITO/12345678.accx", "x");
    dir_->write("ESITO/notes.txt", "x");
    main_->cmdMnu_Click(2);
    QVERIFY(!main_->formMctcO);
    QVERIFY(qobject_cast<frmMctc2*>(main_->formMctc2.data()));
    delete main_->formMctc2.data();
    dir_->write("ESITO/12345678.ACC", "x");
    main_->cmdMnu_Click(2);
    QVERIFY(!main_->formMctc2);
    auto* inbox = qobject_cast<frmMctcO*>(main_->formMctcO.data());
    QVERIFY(inbox);
    QVERIFY(inbox->isVisible());
    delete inbox;
}

void TestFrmMain::exitUnloadsMostRecentFirst() {
    QStringList order;
    for (const char* name : {"older", "newer"}) {
        auto* w = new QWidget;
        w->setObjectName(name);
        RegistraFinestra(w);
        w->show();
        connect(w, &QObject::destroyed, this, [&order, name] { order << name; });
    }
    QTest::mouseClick(main_->cmdMnu[7], Qt::LeftButton);
    QCOMPARE(order, (QStringList{"newer", "older"}));
    QVERIFY(!main_->isVisible());
    QCOMPARE(main_->cmdMnu.size(), 1);
}

QTEST_MAIN(TestFrmMain)
#include "tst_frmMain.moc"
