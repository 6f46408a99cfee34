#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "app/programStart.h"
#include "base/ini.h"
#include "base/limits.h"
#include "base/state.h"
#include "mctc/frmMctcO.h"
#include "setup/frmSetupO.h"
#include "setup/frmVerPerO.h"
#include "setup/setupRows.h"
#include "support/guisupport.h"
#include "support/queuedInput.h"
#include "support/testShare.h"
#include "support/testsupport.h"
#include "testrun/frmComm.h"
#include "testrun/frmEsito.h"
#include "testrun/frmMctc2.h"
#include "widgets/dlgPwd.h"
#include "widgets/fields.h"
#include "widgets/frmMsg.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

class TestFrmMain : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuGrid();
    void editionPictureFillsItsArea();
    void captionsFollowLanguage();
    void setupFromMenu();
    void languageFromSettingsFile_data();
    void languageFromSettingsFile();
    void windowsOpenedAfterSwitchFollow_data();
    void windowsOpenedAfterSwitchFollow();
    void startTestResetsCycle();
    void acceptanceModeNeedsAccFile();
    void exitUnloadsMostRecentFirst();
    void menu4OnlyWithPassword_data();
    void menu4OnlyWithPassword();
    void clickWhileEventsRun_data();
    void clickWhileEventsRun();
    void startWhileTestOnScreen_data();
    void startWhileTestOnScreen();
    void setupDoubleClick();
    void acceptanceFolderUnreadable_data();
    void acceptanceFolderUnreadable();

private:
    // Acceptance files on, a valid height stored, and `prenotazioni` copies of a valid booking waiting.
    void ModoAccettazione(int prenotazioni);

    ProgramFolder* dir_ = nullptr;
    QPointer<frmMain> main_;
};

void TestFrmMain::ModoAccettazione(int prenotazioni) {
    Stato& s = stato();
    dir_->write("lampavista.ini", "[IMPOSTAZIONI]\r\nLingua=it\r\nAltezzaFaro=80\r\n[MCTC]\r\nIniFile=1\r\n");
    s.gIniFile = true;
    s.gCartellaAcc = dir_->file("DIR_FAR/");
    s.gModelloAcc = SourceFile("dati/ModelloAcc.acc");
    QDir().mkpath(s.gCartellaAcc);
    QDir().mkpath(s.PathDati);
    const QByteArray valido = ReadBytes(SourceFile("tests/fixtures/24031501.acc"));
    for (int i = 1; i <= prenotazioni; ++i)
        dir_->write(QStringLiteral("DIR_FAR/240315%1.acc").arg(i, 2, 10, QLatin1Char('0')), valido);
}

void TestFrmMain::init() {
    ResetSharedState();
    dir_ = new ProgramFolder("[IMPOSTAZIONI]\r\nLingua=it\r\n");
    MisuraSchermo();
    stato().LinguaSel = "IT";
    CaricaLingua(stato().FileLingueMctc, stato().LinguaSel, 159, stato().strLinguaMctc);
    main_ = new frmMain;
    main_->show();
}

void TestFrmMain::cleanup() {
    delete main_;
    for (QWidget* w : FinestreCaricate())
        delete w;
    frmComm::ImpostaScalaTempo(1.0);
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

namespace {
// Text n of section `lingua` of a language file, read straight from the file.
QString TestoDi(const QString& file, const QString& lingua, int n) {
    QString v;
    LeggiIni(file, lingua, Format000(n), v);
    return v;
}
} // namespace

void TestFrmMain::languageFromSettingsFile_data() {
    QTest::addColumn<QByteArray>("lingua");
    for (const char* l : {"it", "fr", "en", "es", "de", "De"})
        QTest::newRow(l) << QByteArray(l);
}

void TestFrmMain::languageFromSettingsFile() {
    // The language of the settings file captions the menu from the next start on.
    QFETCH(QByteArray, lingua);
    dir_->write("lampavista.ini", "[IMPOSTAZIONI]\r\nLingua=" + lingua + "\r\n");
    ApplyStartupSettings(IniSnapshot(stato().FileIni));
    const QString sezione = QString::fromLatin1(lingua).toUpper();
    QCOMPARE(stato().LinguaSel, sezione);
    frmMain main;
    main.show();
    for (int i : {1, 2, 4, 5, 6, 7}) {
        const QString atteso = TestoDi(stato().FileLingueMctc, sezione, i);
        QVERIFY2(!atteso.isEmpty(), qPrintable(QStringLiteral("no text %1 in %2").arg(i).arg(sezione)));
        QCOMPARE(main.cmdMnu[i]->text(), atteso);
    }
    if (sezione != QLatin1String("IT"))
        QVERIFY(main.cmdMnu[7]->text() != TestoDi(stato().FileLingueMctc, QStringLiteral("IT"), 7));
}

void TestFrmMain::windowsOpenedAfterSwitchFollow_data() {
    QTest::addColumn<QString>("lingua");
    for (const char* l : {"FR", "EN", "ES", "DE"})
        QTest::newRow(l) << QString::fromLatin1(l);
}

void TestFrmMain::windowsOpenedAfterSwitchFollow() {
    // The setup's language pick (LinguaSel and code 2) re-captions the menu at once, and every window
    // opened afterwards speaks the new language.
    QFETCH(QString, lingua);
    const QString mctc = stato().FileLingueMctc;
    const QString gen = stato().FileLingue;
    stato().LinguaSel = lingua;
    short code = 2;
    main_->formSetup_Notifica(code, 0);
    for (int i = 0; i <= 8; ++i)
        QCOMPARE(main_->cmdMnu[i]->text(), TestoDi(mctc, lingua, i));

    QTest::mouseClick(main_->cmdMnu[2], Qt::LeftButton);
    auto* dati = qobject_cast<frmMctc2*>(main_->formMctc2.data());
    QVERIFY(dati);
    QCOMPARE(dati->cmd[0]->text(), TestoDi(mctc, lingua, 113));
    QCOMPARE(dati->ctl->lbl[0]->text(), TestoDi(mctc, lingua, 58));
    delete dati;

    frmMctcO inbox;
    QCOMPARE(inbox.windowTitle(), TestoDi(mctc, lingua, 2));
    QCOMPARE(inbox.lblDes[0]->text(), TestoDi(mctc, lingua, 36));
    QCOMPARE(inbox.cmd[0]->text(), TestoDi(mctc, lingua, 107));

    frmEsito esito;
    QCOMPARE(esito.lblTitolo->text(), TestoDi(mctc, lingua, 127));

    frmAbout* about = new frmAbout;
    about->show();
    QCOMPARE(about->windowTitle(), TestoDi(mctc, lingua, 6));
    delete about;

    MostraMsg(kMsgATempo, kMsgNonModale, false, kColoreSfondo, 30000, QStringLiteral("x"));
    QVERIFY(frmMsg::Corrente());
    QCOMPARE(frmMsg::Corrente()->windowTitle(), TestoDi(mctc, lingua, 124));
    delete frmMsg::Corrente();

    QString titolo, annulla;
    QuandoModale<dlgPwd>([&](dlgPwd* d) {
        titolo = d->windowTitle();
        annulla = d->cmd[1]->text();
        d->reject();
    });
    main_->RichiediPassword(QString());
    QCOMPARE(titolo, TestoDi(mctc, lingua, 20));
    QCOMPARE(annulla, TestoDi(mctc, lingua, 106));

    // The instrument window loads the general texts of the language when it opens.
    qputenv("LAMPAVISTA_COM1", dir_->file(QStringLiteral("no-instrument")).toLocal8Bit());
    auto* comm = new frmComm;
    comm->show();
    QCOMPARE(comm->cmd->text(), TestoDi(gen, lingua, 18));
    QCOMPARE(stato().strLingua.value(58), TestoDi(gen, lingua, 58));
    delete comm;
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

void TestFrmMain::menu4OnlyWithPassword_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("opens");
    QTest::newRow("right password") << "abc" << true;
    QTest::newRow("wrong password") << "abd" << false;
    QTest::newRow("other letter case") << "ABC" << false;
    QTest::newRow("nothing typed") << "" << false;
}

void TestFrmMain::menu4OnlyWithPassword() {
    QFETCH(QString, typed);
    QFETCH(bool, opens);
    limiti().PwdSetup = QStringLiteral("abc");
    dir_->write("lampavista.ini", "[IMPOSTAZIONI]\r\nLingua=it\r\n[LAMPAVISTA]\r\nComm_Modello=KT5\r\n");

    QuandoModale<dlgPwd>([&](dlgPwd* dlg) {
        QTest::keyClicks(dlg->txtPwd, typed);
        QTest::keyClick(dlg->txtPwd, typed.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
    });
    // The periodic verification, once it shows: what it loaded, then closed by its cancel button.
    QPointer<frmVerPerO> verification;
    bool modalOverMain = false;
    QString model;
    AlPrimoModale<frmVerPerO> opened([&](frmVerPerO* w) {
        verification = w;
        modalOverMain = w->parentWidget() == main_;
        model = w->ctl->txt[0]->text();
        w->cmd[frmVerPerO::cmdAnnulla]->click();
    });

    QTest::mouseClick(main_->cmdMnu[4], Qt::LeftButton);
    QCOMPARE(main_->EsitoPwd, quint8(opens             ? dlgPwd::pwdCorretta
                                     : typed.isEmpty() ? dlgPwd::pwdNessuna
                                                       : dlgPwd::pwdErrata));
    // The menu's handler returns only once the modal window it opened has closed.
    QCOMPARE(opened.visto(), opens);
    if (opens) {
        QVERIFY(modalOverMain);
        QCOMPARE(model, QStringLiteral("KT5"));
        QTRY_VERIFY(verification.isNull());
    }
}

namespace {

// Runs `azione` once, from inside whatever event processing is under way, at the first pass of the
// event pump where `quando` holds: a zero timer fires at every pass, also inside a handler's listing.
class AlMomento : public QObject {
public:
    AlMomento(std::function<bool()> quando, std::function<void()> azione) {
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this, quando, azione] {
            if (!quando())
                return;
            timer_.stop();
            fatto_ = true;
            azione();
        });
        timer_.start();
    }
    bool fatto() const { return fatto_; }

private:
    QTimer timer_;
    bool fatto_ = false;
};

// The operator picks list row `riga` with the mouse.
void ScegliRiga(frmMctcO* f, int riga) {
    QVERIFY(f);
    QListWidgetItem* item = f->lstAuto->item(riga);
    QVERIFY(item);
    QTest::mouseClick(f->lstAuto->viewport(), Qt::LeftButton, {}, f->lstAuto->visualItemRect(item).center());
}

QList<frmMctcO*> InboxAperte() {
    QList<frmMctcO*> aperte;
    for (QWidget* w : FinestreCaricate())
        if (auto* f = qobject_cast<frmMctcO*>(w); f && f->isVisible())
            aperte << f;
    return aperte;
}

} // namespace

void TestFrmMain::clickWhileEventsRun_data() {
    // Where events run beneath a handler, and the operator's click handled there: the menu's Exit,
    // "Prova fari" once more, the inbox's own exit.
    QTest::addColumn<QString>("dove");
    QTest::addColumn<QString>("clic"); // the clicks, in order
    const char* const casi[][3] = {
        {"test start lists the folder, Exit", "start", "exit"},
        {"test start lists the folder, test again", "start", "test"},
        {"inbox lists at load, Exit", "inboxLoad", "exit"},
        {"inbox lists at load, test again", "inboxLoad", "test"},
        {"inbox poll lists, its exit", "inboxPoll", "inboxExit"},
        {"inbox poll lists, Exit", "inboxPoll", "exit"},
        // The closed inbox is replaced and deleted later: not under its own listing.
        {"inbox poll lists, its exit then test again", "inboxPoll", "inboxExit test"},
        // The redraw after the message lets no events run; the message's own loop does.
        {"inbox shows its message, Exit", "inboxFrames", "exit"},
        {"about box closed, Exit", "about", "exit"},
        {"measurement ended, Exit", "measurementEnd", "exit"},
        {"setup redraws on a click (no events run), Exit after it", "setup", "exit"},
    };
    for (const auto& c : casi)
        QTest::newRow(c[0]) << QString::fromLatin1(c[1]) << QString::fromLatin1(c[2]);
}

void TestFrmMain::clickWhileEventsRun() {
    // No window goes while a handler beneath the click still runs; Exit closes the program once that
    // handler has returned; a second test start while the first is opening its inbox is ignored, so
    // one inbox is open and its confirmation starts the measurement.
    QFETCH(QString, dove);
    QFETCH(QString, clic);
    Stato& s = stato();
    // Enough names that the listings pump events many times.
    ModoAccettazione(40);
    dir_->write("DIR_FAR/24031599.acc", "[Prenotazione]\r\n");
    qputenv("LAMPAVISTA_COM1", dir_->file(QStringLiteral("no-instrument")).toLocal8Bit());
    frmComm::ImpostaScalaTempo(0.01);
    main_->setAttribute(Qt::WA_DeleteOnClose); // as the program runs it
    frmMain* main = main_;
    MessaggiCatturati messaggi;

    QPointer<frmMctcO> inbox;
    if (QStringList{"inboxPoll", "inboxFrames", "measurementEnd"}.contains(dove)) {
        QTest::mouseClick(main->cmdMnu[frmMain::menuTest], Qt::LeftButton);
        inbox = qobject_cast<frmMctcO*>(main->formMctcO.data());
        QVERIFY(inbox && inbox->isVisible());
        inbox->tmrLst->stop(); // ticked by hand below
    }

    // The windows open when the click is handled, which must outlive the handler beneath it (one that
    // has closed itself may go once its own handlers are done, as an answered message does).
    QList<QPointer<QWidget>> vive;
    auto clicca = [&] {
        vive = {main};
        for (QWidget* w : FinestreCaricate())
            if (w->isVisible() && !qobject_cast<frmMsg*>(w))
                vive << w;
        for (const QString& c : clic.split(QLatin1Char(' '))) {
            QWidget* bottone = c == QLatin1String("exit")   ? main->cmdMnu[frmMain::menuExit]
                               : c == QLatin1String("test") ? main->cmdMnu[frmMain::menuTest]
                                                            : inbox->cmd[frmMctcO::buttonExit];
            QTest::mouseClick(bottone, Qt::LeftButton);
        }
    };
    auto nessunaInbox = [] {
        for (QWidget* w : FinestreCaricate())
            if (qobject_cast<frmMctcO*>(w))
                return false;
        return true;
    };

    std::function<bool()> quando;
    std::function<void()> gestore; // the operator's action whose handler lets events run
    QPointer<frmComm> comm;
    QPointer<QWidget> setup;
    bool aboutVisto = false;
    if (dove == QLatin1String("start")) {
        s.StatoCiclo = 0;
        quando = [&] { return s.StatoCiclo == cicloDatiVeicolo && nessunaInbox(); };
        gestore = [&] { QTest::mouseClick(main->cmdMnu[frmMain::menuTest], Qt::LeftButton); };
    } else if (dove == QLatin1String("inboxLoad")) {
        quando = [&] {
            const QList<QWidget*> w = FinestreCaricate();
            return !w.isEmpty() && qobject_cast<frmMctcO*>(w.last()) && !w.last()->isVisible();
        };
        gestore = [&] { QTest::mouseClick(main->cmdMnu[frmMain::menuTest], Qt::LeftButton); };
    } else if (dove == QLatin1String("inboxPoll")) {
        quando = [&] { return inbox && !inbox->lstAuto->isVisible(); };
        gestore = [&] { inbox->tmrLst_Timer(); };
    } else if (dove == QLatin1String("inboxFrames")) {
        // While the message shows, or once it is answered with the inbox's handler still beneath.
        quando = [&] {
            return (frmMsg::Corrente() && frmMsg::Corrente()->isVisible()) ||
                   (messaggi.testi.size() == 1 && EventsBeneath::running());
        };
        gestore = [&] { ScegliRiga(inbox, inbox->lstAuto->count() - 1); };
    } else if (dove == QLatin1String("about")) {
        quando = [&] {
            if (auto* a = qobject_cast<frmAbout*>(QApplication::activeModalWidget()); a && !aboutVisto) {
                aboutVisto = true;
                QTest::mouseClick(a->cmd, Qt::LeftButton);
            }
            return aboutVisto && !QApplication::activeModalWidget();
        };
        gestore = [&] { QTest::mouseClick(main->cmdMnu[frmMain::menuAbout], Qt::LeftButton); };
    } else if (dove == QLatin1String("measurementEnd")) {
        // The instrument window has unloaded (its exchange timer stopped) and reports to the main window.
        quando = [&] {
            comm = qobject_cast<frmComm*>(main->formComm.data());
            return comm && comm->isVisible() && !comm->tmrComm->isActive() &&
                   !QApplication::activePopupWidget();
        };
        gestore = [&] {
            ScegliRiga(inbox, 0);
            QVERIFY(inbox->cmd[frmMctcO::buttonProceed]->isEnabled());
            QTest::mouseClick(inbox->cmd[frmMctcO::buttonProceed], Qt::LeftButton);
            QPointer<frmMctc2> scheda = inbox->formMctc2b;
            QVERIFY(scheda && QTest::qWaitForWindowActive(scheda));
            QTest::mouseClick(scheda->cmd[0], Qt::LeftButton);
        };
    } else if (dove == QLatin1String("setup")) {
        QTest::mouseClick(main->cmdMnu[frmMain::menuSetup], Qt::LeftButton);
        setup = main->formSetup;
        QVERIFY(setup && QTest::qWaitForWindowExposed(setup));
        quando = [] { return true; };
        gestore = [&] { QTest::mouseClick(setup, Qt::LeftButton, {}, QPoint(setup->width() - 5, 5)); };
    }

    AlMomento momento(quando, clicca);
    gestore();
    // The setup window's redraw lets no events run: the Exit queued behind its click is handled once
    // the handler has returned.
    if (dove == QLatin1String("setup"))
        QVERIFY2(!momento.fatto(), "the click was handled beneath the setup window's redraw");
    else
        QVERIFY2(momento.fatto(), "the click was not handled beneath the handler");
    for (const QPointer<QWidget>& w : std::as_const(vive))
        QVERIFY2(w, "a window went while a handler beneath the click still ran");

    if (clic == QLatin1String("exit")) {
        // The program ends once the handler has returned: every window unloaded.
        QTRY_VERIFY(!main_);
        QVERIFY(FinestreCaricate().isEmpty());
        return;
    }
    if (clic == QLatin1String("inboxExit")) {
        QTRY_VERIFY(InboxAperte().isEmpty());
        QTest::mouseClick(main->cmdMnu[frmMain::menuTest], Qt::LeftButton);
    }
    // One inbox open, the one the main window listens to: its confirmation starts the measurement.
    const QList<frmMctcO*> aperte = InboxAperte();
    QCOMPARE(aperte.size(), 1);
    inbox = aperte.first();
    QVERIFY(QTest::qWaitForWindowExposed(inbox));
    ScegliRiga(inbox, 0);
    QVERIFY(inbox->cmd[frmMctcO::buttonProceed]->isEnabled());
    QTest::mouseClick(inbox->cmd[frmMctcO::buttonProceed], Qt::LeftButton);
    QPointer<frmMctc2> scheda = inbox->formMctc2b;
    QVERIFY(scheda && QTest::qWaitForWindowActive(scheda));
    QCOMPARE(s.StatoCiclo, short(cicloDatiVeicolo));
    QTest::mouseClick(scheda->cmd[0], Qt::LeftButton);
    QCOMPARE(s.StatoCiclo, short(cicloMisura));
    QTRY_VERIFY(!scheda);
}

namespace {

// The inboxes and vehicle-data screens on screen.
QList<QWidget*> FinestreProvaAperte() {
    QList<QWidget*> aperte;
    for (QWidget* w : FinestreCaricate())
        if ((qobject_cast<frmMctcO*>(w) || qobject_cast<frmMctc2*>(w)) && w->isVisible())
            aperte << w;
    return aperte;
}

} // namespace

void TestFrmMain::startWhileTestOnScreen_data() {
    // What stands on screen when the rest of the operator's clicks on "Prova fari" reaches the menu: they
    // were queued behind the first click, and are handled once its handler has returned.
    QTest::addColumn<QString>("aperta");
    QTest::addColumn<int>("accodati"); // clicks after the first
    QTest::newRow("inbox, double click") << "inbox" << 1;
    QTest::newRow("inbox, three clicks") << "inbox" << 2;
    QTest::newRow("vehicle-data screen, double click") << "dati" << 1;
    QTest::newRow("the inbox's vehicle-data screen") << "datiInbox" << 1;
    // An inbox closed at its exit stays only to relay: it holds no test back.
    QTest::newRow("inbox closed at its exit") << "inboxChiusa" << 1;
}

void TestFrmMain::startWhileTestOnScreen() {
    // A press of "Prova fari" while the test's windows are on screen opens nothing more: the one window
    // of the test stays, and a test confirmed from it reaches the measurement.
    QFETCH(QString, aperta);
    QFETCH(int, accodati);
    Stato& s = stato();
    ModoAccettazione(aperta == QLatin1String("dati") ? 0 : 4);
    qputenv("LAMPAVISTA_COM1", dir_->file(QStringLiteral("no-instrument")).toLocal8Bit());
    frmComm::ImpostaScalaTempo(0.01);
    MessaggiCatturati messaggi;
    QPushButton* prova = main_->cmdMnu[frmMain::menuTest];
    QSignalSpy premuto(prova, &QPushButton::clicked);

    AccodaClic(prova);
    QTRY_COMPARE(premuto.count(), 1);
    const QPointer<QWidget> prima =
        aperta == QLatin1String("dati") ? main_->formMctc2.data() : main_->formMctcO.data();
    QVERIFY(prima && QTest::qWaitForWindowExposed(prima));
    // The window the operator confirms the test from.
    QPointer<QWidget> conferma = prima;
    auto* inbox = qobject_cast<frmMctcO*>(prima.data());
    if (aperta == QLatin1String("datiInbox")) {
        ScegliRiga(inbox, 0);
        QVERIFY(inbox->cmd[frmMctcO::buttonProceed]->isEnabled());
        QTest::mouseClick(inbox->cmd[frmMctcO::buttonProceed], Qt::LeftButton);
        conferma = inbox->formMctc2b;
        QVERIFY(conferma && QTest::qWaitForWindowActive(conferma));
    } else if (aperta == QLatin1String("inboxChiusa")) {
        QTest::mouseClick(inbox->cmd[frmMctcO::buttonExit], Qt::LeftButton);
        QTRY_VERIFY(InboxAperte().isEmpty());
    }

    // A window manager raises the main window at the click.
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_));
    for (int i = 0; i < accodati; ++i)
        AccodaClic(prova);
    QTRY_COMPARE(premuto.count(), 1 + accodati);
    if (aperta == QLatin1String("inboxChiusa")) {
        // A new test: its inbox.
        conferma = main_->formMctcO.data();
        QVERIFY(conferma && conferma != prima && QTest::qWaitForWindowExposed(conferma));
    }
    const qsizetype aperte = FinestreProvaAperte().size();
    // The test on screen is in front, not left behind the menu.
    const bool davanti = QTest::qWaitFor([&] { return conferma && conferma->isActiveWindow(); });

    AlPrimoModale<frmComm> strumento([](frmComm*) {});
    QPointer<frmMctc2> scheda = qobject_cast<frmMctc2*>(conferma.data());
    if (auto* daInbox = qobject_cast<frmMctcO*>(conferma.data())) {
        ScegliRiga(daInbox, 0);
        QVERIFY(daInbox->cmd[frmMctcO::buttonProceed]->isEnabled());
        QTest::mouseClick(daInbox->cmd[frmMctcO::buttonProceed], Qt::LeftButton);
        scheda = daInbox->formMctc2b;
    }
    QVERIFY(scheda && QTest::qWaitForWindowActive(scheda));
    QCOMPARE(s.StatoCiclo, short(cicloDatiVeicolo));
    QTest::mouseClick(scheda->cmd[0], Qt::LeftButton);
    const bool misurato = s.StatoCiclo == cicloMisura && strumento.visto();
    QVERIFY2(
        aperte == 1 && misurato,
        qPrintable(QStringLiteral("%1 windows of the test on screen; the test confirmed from the first %2")
                       .arg(aperte)
                       .arg(misurato ? "was measured" : "started nothing")));
    QVERIFY2(davanti, "the test's window was left behind the menu");
    QTRY_VERIFY(!scheda);
}

void TestFrmMain::setupDoubleClick() {
    // The rest of a double click on "Setup" reaches the menu once the setup window is open: no second
    // window opens, and a language picked in the one on screen recaptions the menu.
    WriteBytes(stato().FileIni, "[IMPOSTAZIONI]\r\nLingua=it\r\n");
    QDir().mkpath(stato().PathDati);
    QPushButton* setupMenu = main_->cmdMnu[frmMain::menuSetup];
    QSignalSpy premuto(setupMenu, &QPushButton::clicked);
    AccodaClic(setupMenu);
    QTRY_COMPARE(premuto.count(), 1);
    QPointer<frmSetupO> setup = qobject_cast<frmSetupO*>(main_->formSetup.data());
    QVERIFY(setup && QTest::qWaitForWindowExposed(setup));
    // A window manager raises the main window at the click.
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_));
    AccodaClic(setupMenu);
    QTRY_COMPARE(premuto.count(), 2);
    int aperti = 0;
    for (QWidget* w : FinestreCaricate())
        aperti += qobject_cast<frmSetupO*>(w) && w->isVisible();
    const bool davanti = QTest::qWaitFor([&] { return setup->isActiveWindow(); });

    QCOMPARE(main_->cmdMnu[frmMain::menuExit]->text(), QStringLiteral("Esci"));
    ScegliVoce(setup->ctl->cbo[setup->DescSetup[rigaLingua].IndiceCtl], 2);
    const bool ricaptionato = main_->cmdMnu[frmMain::menuExit]->text() != QLatin1String("Esci");
    QVERIFY2(aperti == 1 && ricaptionato,
             qPrintable(QStringLiteral("%1 setup windows on screen; a language picked in the first %2")
                            .arg(aperti)
                            .arg(ricaptionato ? "recaptioned the menu" : "reached nobody")));
    QVERIFY2(davanti, "the setup window was left behind the menu");
    QCOMPARE(main_->cmdMnu[frmMain::menuExit]->text(), TestoMctc(frmMain::menuExit));
}

void TestFrmMain::acceptanceFolderUnreadable_data() {
    // An acceptance folder that cannot be looked up or listed may hold bookings: the operator is told
    // which folder and why, then the vehicle-data screen opens as when none waits. A missing folder
    // holds none, and says nothing.
    QTest::addColumn<QString>("guasto");
    QTest::addColumn<int>("errore"); // the cause the operator reads; 0: no message
    QTest::newRow("a share gone stale") << "shareLookup" << ESTALE;
    QTest::newRow("a share whose listing fails") << "shareList" << EIO;
    QTest::newRow("a loop of links") << "loop" << ELOOP;
    QTest::newRow("a folder of its path is a file") << "file" << ENOTDIR;
    QTest::newRow("a folder of its path may not be searched") << "noSearch" << EACCES;
    QTest::newRow("found but may not be listed") << "noList" << EACCES;
    QTest::newRow("found but no descriptor left to list it") << "noDescriptor" << EMFILE;
    QTest::newRow("missing") << "missing" << 0;
}

void TestFrmMain::acceptanceFolderUnreadable() {
    QFETCH(QString, guasto);
    QFETCH(int, errore);
    Stato& s = stato();
    s.gIniFile = true;
    const QString mctc = dir_->file(QStringLiteral("MCTC"));
    const QString cartella = mctc + QStringLiteral("/DIR_FAR");
    s.gCartellaAcc = cartella + QLatin1Char('/');
    const QByteArray prenotazione = ReadBytes(SourceFile("tests/fixtures/24031501.acc"));
    const bool permessi = guasto == QLatin1String("noSearch") || guasto == QLatin1String("noList");
    if (permessi && geteuid() == 0)
        QSKIP("root searches and lists every folder whatever its permissions: none is refused here");

    // The share, mounted for its rows, goes with the test whatever its end.
    std::unique_ptr<TestShare> share;
    if (guasto.startsWith(QLatin1String("share"))) {
        const QString contenuto = dir_->file(QStringLiteral("contenuto"));
        WriteBytes(contenuto, prenotazione);
        share = std::make_unique<TestShare>(cartella, contenuto, QStringList{QStringLiteral("24031501.acc")},
                                            guasto == QLatin1String("shareLookup") ? QStringLiteral("lookup")
                                                                                   : QStringLiteral("list"));
        if (!share->cannotHere().isEmpty())
            QSKIP(qPrintable(share->cannotHere()));
        QVERIFY2(share->mounted(), qPrintable(share->error()));
    } else if (guasto == QLatin1String("loop")) {
        QVERIFY(QDir().mkpath(mctc));
        QString nonQui;
        MakeUnreadable(cartella, guasto, {}, nonQui);
        QVERIFY2(nonQui.isEmpty(), qPrintable(nonQui));
    } else if (guasto == QLatin1String("file")) {
        WriteBytes(mctc, "not a folder");
    } else if (guasto != QLatin1String("missing")) {
        WriteBytes(cartella + QStringLiteral("/24031501.acc"), prenotazione);
    }
    const QString chiusa = guasto == QLatin1String("noSearch") ? mctc : cartella;
    if (permessi)
        QVERIFY(::chmod(QFile::encodeName(chiusa).constData(),
                        guasto == QLatin1String("noList") ? 0300 : 0) == 0);
    auto riapri = qScopeGuard([&] {
        if (permessi)
            ::chmod(QFile::encodeName(chiusa).constData(), 0700);
    });

    // The message is taken, and the program's descriptors given back, as soon as the box shows.
    struct rlimit descrittori {};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &descrittori) == 0);
    bool limitato = false;
    QStringList messaggi;
    QPointer<frmMsg> visto;
    QTimer guardia;
    guardia.setInterval(0);
    connect(&guardia, &QTimer::timeout, this, [&] {
        frmMsg* box = frmMsg::Corrente();
        if (!box || !box->isVisible() || box == visto)
            return;
        visto = box;
        if (limitato)
            limitato = ::setrlimit(RLIMIT_NOFILE, &descrittori) != 0;
        messaggi << box->Messaggio;
        box->accept();
    });
    guardia.start();
    if (guasto == QLatin1String("noDescriptor")) {
        // The box's fonts are found and loaded beforehand: it opens with no descriptor to spare.
        MostraMsg(kMsgATempo, kMsgNonModale, false, kColoreSfondo, 30000, TestoMctc(109) + s.gCartellaAcc);
        QVERIFY(frmMsg::Corrente());
        frmMsg::Corrente()->grab();
        delete frmMsg::Corrente();
        // Every descriptor from the lowest free one on is refused: the folder can be looked up, not opened.
        const int libero = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        QVERIFY(libero >= 0);
        ::close(libero);
        struct rlimit stretto = descrittori;
        stretto.rlim_cur = rlim_t(libero);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &stretto) == 0);
        limitato = true;
    }
    QTest::mouseClick(main_->cmdMnu[frmMain::menuTest], Qt::LeftButton);
    if (limitato)
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &descrittori) == 0);

    const QStringList attesi = errore == 0
                                   ? QStringList{}
                                   : QStringList{TestoMctc(109) + QStringLiteral("\r\n") + s.gCartellaAcc +
                                                 QStringLiteral("\r\n") + qt_error_string(errore)};
    QCOMPARE(messaggi, attesi);
    QVERIFY(errore == 0 || !TestoMctc(109).isEmpty());
    QVERIFY(!main_->formMctcO);
    auto* dati = qobject_cast<frmMctc2*>(main_->formMctc2.data());
    QVERIFY(dati && dati->isVisible());
    QCOMPARE(s.StatoCiclo, short(cicloDatiVeicolo));
}

QTEST_MAIN(TestFrmMain)
#include "tst_frmMain.moc"
