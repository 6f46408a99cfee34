// The periodic verification as a real window, its exchanges through the real instrument window against
// the instrument simulator on a pseudo-terminal: what it loads and where it stands, the revision-expiry
// button with a clock of the test's own, Ok saving only what an accepting instrument took, "Default"
// sending the stored values, and an emptied box.
// Clicks go through the window as the window system delivers them, so a box's check runs before them.
#define QTEST_QPA_MOUSE_HANDLING
#include "base/ini.h"
#include "base/measurement.h"
#include "base/state.h"
#include "setup/frmVerPerO.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "testrun/commSettings.h"
#include "testrun/frmComm.h"
#include "testrun/simProcess.h"
#include "widgets/fields.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

const QByteArray kIni = "[IMPOSTAZIONI]\r\nLingua=it\r\n" + kIniSimulatore;

// Frames on the wire, worked out by hand from the frame rule (STX "ABC" body CHK ETX).
const QString kPoll = QStringLiteral("RX 02414243103603");
const QString kStato1 = QStringLiteral("TX 02414243313903");
const QString kAck = QStringLiteral("TX 02414243FF3903");
// Identity KT5, Acme, OM1, S9 and the expiry named.
const QString kIdentita2030 =
    QStringLiteral("RX 02414243604B54351741636D65174F4D311753391733312F31322F32303330173003");
const QString kIdentita2027 =
    QStringLiteral("RX 02414243604B54351741636D65174F4D311753391731352F30332F32303237173803");
const QString kIdentita2029 =
    QStringLiteral("RX 02414243604B54351741636D65174F4D311753391732392F30322F32303239173403");
// The verification's operator write carries no operator.
const QString kOperatoreVuoto = QStringLiteral("RX 0241424380003203");

QByteArray ConChiave(QByteArray ini, const QByteArray& riga, const QByteArray& nuova) {
    return ini.replace(riga + "\r\n", nuova + "\r\n");
}

} // namespace

class TestFrmVerPerO : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void caricaEDisposizione();
    void scadenzaTraUnAnno_data();
    void scadenzaTraUnAnno();
    void ok_data();
    void ok();
    void defaultInviaIValoriSalvati();
    void casellaVuota();
    void salvataggioFallito();

private:
    frmVerPerO* Apri();

    ProgramFolder* dir_ = nullptr;
    QPointer<frmVerPerO> w_;
};

void TestFrmVerPerO::init() {
    ResetSharedState();
    dir_ = new ProgramFolder(kIni);
    ImpostaFinestraDati();
    qunsetenv("LAMPAVISTA_COM1");
    // Ticks of 50 ms instead of 200.
    frmComm::ImpostaScalaTempo(0.25);
    frmVerPerO::ImpostaOrologio({});
}

void TestFrmVerPerO::cleanup() {
    frmVerPerO::ImpostaOrologio({});
    frmComm::ImpostaScalaTempo(1.0);
    delete w_;
    delete dir_;
}

frmVerPerO* TestFrmVerPerO::Apri() {
    w_ = new frmVerPerO;
    w_->show();
    [&] { QVERIFY(QTest::qWaitForWindowActive(w_)); }();
    return w_;
}

void TestFrmVerPerO::caricaEDisposizione() {
    // A missing key loads as an empty box.
    dir_->write(QStringLiteral("lampavista.ini"), ConChiave(kIni, "Comm_NSerie=S9", ""));
    frmVerPerO* w = Apri();

    QCOMPARE(w->windowTitle(), TestoMctc(4));
    QCOMPARE(w->windowTitle(), QStringLiteral("Verifica periodica"));
    // 6405 x 4845 twips, not scaled, centred on the 15360 x 11520 screen.
    QCOMPARE(w->geometry(), QRect((1024 - 427) / 2, (768 - 323) / 2, 427, 323));

    const QStringList valori{"KT5", "Acme", "OM1", "", "31/12/2030"};
    for (int r = 0; r <= 4; ++r) {
        QLineEdit* box = w->ctl->txt[r];
        QCOMPARE(box->text(), valori[r]);
        QCOMPARE(box->pos(), QPoint(Px(100), Px(400 + 700 * r)));
        QVERIFY(!box->isReadOnly());
        QCOMPARE(box->property("Tag").toString(), QString::number(r));
        QCOMPARE(w->ctl->Lbl(r)->text(), TestoMctc(14 + r));
        QCOMPARE(w->ctl->Lbl(r)->pos(), QPoint(Px(100), Px(200 + 700 * r)));
        QVERIFY(!w->DescVerPer[r].Modificato);
    }
    const QStringList testi{"Ok", TestoMctc(kTxtAnnulla), TestoMctc(128), "Default"};
    const int sx[4] = {6405 - 3200, 6405 - 1600, 1700, 100};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(w->cmd[i]->text(), testi[i]);
        QCOMPARE(w->cmd[i]->pos(), QPoint(Px(sx[i]), Px(4845 - 1200)));
    }
    QCOMPARE(CorniciDisegnate(w), QList<QRect>{QRect(QPoint(40, 70), QPoint(6405 - 350, 4845 - 1300))});
    // The frame's lower line runs between the last box and the buttons, touching neither.
    const int linea = Px(4845 - 1300);
    QVERIFY(linea > w->ctl->txt[4]->geometry().bottom() + 1);
    QVERIFY(linea < w->cmd[0]->geometry().top() - 1);
}

void TestFrmVerPerO::scadenzaTraUnAnno_data() {
    QTest::addColumn<QDate>("oggi");
    QTest::addColumn<QString>("scadenza");
    QTest::newRow("15 March") << QDate(2026, 3, 15) << "15/03/2027";
    // No calendar date: kept as text all the same.
    QTest::newRow("29 February") << QDate(2028, 2, 29) << "29/02/2029";
    QTest::newRow("31 December") << QDate(2026, 12, 31) << "31/12/2027";
}

void TestFrmVerPerO::scadenzaTraUnAnno() {
    QFETCH(QDate, oggi);
    QFETCH(QString, scadenza);
    frmVerPerO::ImpostaOrologio([oggi] { return oggi; });
    frmVerPerO* w = Apri();
    QTest::mouseClick(w->cmd[frmVerPerO::cmdScadenza], Qt::LeftButton);
    QCOMPARE(w->ctl->txt[4]->text(), scadenza);
    QCOMPARE(w->DescVerPer[4].Valore, scadenza);
    QVERIFY(w->DescVerPer[4].Modificato);
    // Nothing is saved until an Ok the instrument accepts.
    QCOMPARE(dir_->read(QStringLiteral("lampavista.ini")), kIni);
    QVERIFY(w->isVisible());
}

void TestFrmVerPerO::ok_data() {
    QTest::addColumn<QDate>("oggi");
    QTest::addColumn<QStringList>("simulatore");
    QTest::addColumn<QStringList>("filo");
    QTest::addColumn<QByteArray>("salvato");

    // The language is stored even when no identity key changed.
    const QByteArray soloLingua = ConChiave(kIni, "Lingua=it", "Lingua=IT");
    QTest::newRow("unchanged identity, accepted")
        << QDate() << QStringList{} << QStringList{kPoll, kStato1, kIdentita2030, kAck, kOperatoreVuoto, kAck}
        << soloLingua;
    QTest::newRow("expiry +1 year on 15 March, accepted")
        << QDate(2026, 3, 15) << QStringList{}
        << QStringList{kPoll, kStato1, kIdentita2027, kAck, kOperatoreVuoto, kAck}
        << ConChiave(soloLingua, "Comm_ScadRevisione=31/12/2030", "Comm_ScadRevisione=15/03/2027");
    QTest::newRow("expiry +1 year on 29 February, accepted")
        << QDate(2028, 2, 29) << QStringList{}
        << QStringList{kPoll, kStato1, kIdentita2029, kAck, kOperatoreVuoto, kAck}
        << ConChiave(soloLingua, "Comm_ScadRevisione=31/12/2030", "Comm_ScadRevisione=29/02/2029");
    // The identity write answered without its acknowledgement: the instrument refused it.
    QTest::newRow("expiry +1 year, identity refused")
        << QDate(2026, 3, 15) << QStringList{"--reply", "60=41"}
        << QStringList{kPoll, kStato1, kIdentita2027, "TX 02414243413903"} << kIni;
    QTest::newRow("expiry +1 year, instrument busy") << QDate(2026, 3, 15) << QStringList{"--status", "3"}
                                                     << QStringList{kPoll, "TX 02414243333103"} << kIni;
}

void TestFrmVerPerO::ok() {
    QFETCH(QDate, oggi);
    QFETCH(QStringList, simulatore);
    QFETCH(QStringList, filo);
    QFETCH(QByteArray, salvato);
    SimProcess sim(simulatore);
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    frmVerPerO::ImpostaOrologio([oggi] { return oggi; });

    frmVerPerO* w = Apri();
    if (oggi.isValid())
        QTest::mouseClick(w->cmd[frmVerPerO::cmdScadenza], Qt::LeftButton);
    // The exchange runs modal inside the click: when the click returns, it has ended.
    QTest::mouseClick(w->cmd[frmVerPerO::cmdOk], Qt::LeftButton);

    QTRY_COMPARE(sim.wire(), filo);
    // The five values of the boxes, no operator.
    QCOMPARE(misura().DatiStrumento.size(), 5);
    QCOMPARE(dir_->read(QStringLiteral("lampavista.ini")), salvato);
    // The window closes whether or not it saved.
    QTRY_VERIFY(w_.isNull());
}

void TestFrmVerPerO::defaultInviaIValoriSalvati() {
    SimProcess sim;
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    frmVerPerO::ImpostaOrologio([] { return QDate(2026, 3, 15); });
    frmVerPerO* w = Apri();

    // Edits in the boxes: a new model typed and left, and the expiry moved.
    QLineEdit* modello = w->ctl->txt[0];
    modello->setFocus();
    QTRY_VERIFY(modello->hasFocus());
    modello->selectAll();
    QTest::keyClicks(modello, QStringLiteral("KT9"));
    QTest::keyClick(modello, Qt::Key_Tab);
    QTest::mouseClick(w->cmd[frmVerPerO::cmdScadenza], Qt::LeftButton);
    QCOMPARE(w->DescVerPer[0].Valore, QStringLiteral("KT9"));

    QTest::mouseClick(w->cmd[frmVerPerO::cmdDefault], Qt::LeftButton);
    // The stored identity and operator and the stored calibration, not the boxes' values.
    QTRY_COMPARE(
        sim.wire(),
        (QStringList{kIdentita2030, kAck, "RX 02414243804269616E63686917003303", kAck,
                     "RX 02414243A0391731173130173230173330173430173530173630173730173830173003", kAck}));
    QVERIFY(w->bCommOk);
    // Nothing saved, the window still open with its edits.
    QCOMPARE(dir_->read(QStringLiteral("lampavista.ini")), kIni);
    QVERIFY(!w_.isNull());
    QVERIFY(w->isVisible());
    QCOMPARE(modello->text(), QStringLiteral("KT9"));
    QCOMPARE(w->ctl->txt[4]->text(), QStringLiteral("15/03/2027"));

    // Closed by its cancel button, it saves nothing either.
    QTest::mouseClick(w->cmd[frmVerPerO::cmdAnnulla], Qt::LeftButton);
    QTRY_VERIFY(w_.isNull());
    QCOMPARE(dir_->read(QStringLiteral("lampavista.ini")), kIni);
}

void TestFrmVerPerO::casellaVuota() {
    // The instrument would accept anything: only the refused box keeps Ok from acting.
    SimProcess sim;
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    dir_->write(QStringLiteral("lampavista.ini"), ConChiave(kIni, "Comm_Marca=Acme", "Comm_Marca="));
    const QByteArray prima = dir_->read(QStringLiteral("lampavista.ini"));
    frmVerPerO* w = Apri();
    MessaggiCatturati messaggi;

    QLineEdit* marca = w->ctl->txt[1];
    QCOMPARE(marca->text(), QString());
    marca->setFocus();
    QTRY_VERIFY(marca->hasFocus());
    QTest::mouseClick(w->cmd[frmVerPerO::cmdOk], Qt::LeftButton);

    QCOMPARE(messaggi.testi, QStringList{TestoMctc(kTxtValoreNonValido)});
    QTRY_VERIFY(marca->hasFocus());
    QVERIFY(!w->DescVerPer[1].Modificato);
    // Ok would have run its exchange inside the click and closed the window.
    QVERIFY(!w_.isNull());
    QVERIFY(sim.wire().isEmpty());
    QCOMPARE(dir_->read(QStringLiteral("lampavista.ini")), prima);

    // A value typed there lets Ok act.
    QTest::keyClicks(marca, QStringLiteral("Acme"));
    QTest::mouseClick(w->cmd[frmVerPerO::cmdOk], Qt::LeftButton);
    QTRY_VERIFY(w_.isNull());
    QCOMPARE(dir_->read(QStringLiteral("lampavista.ini")), ConChiave(kIni, "Lingua=it", "Lingua=IT"));
}

void TestFrmVerPerO::salvataggioFallito() {
    SimProcess sim;
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    frmVerPerO::ImpostaOrologio([] { return QDate(2026, 3, 15); });
    frmVerPerO* w = Apri();
    MessaggiCatturati messaggi;
    QTest::mouseClick(w->cmd[frmVerPerO::cmdScadenza], Qt::LeftButton);

    // The program folder goes away while the instrument takes the identity: nothing can be saved. The
    // first key tried is the model's (its box had the focus, so its row counts as changed).
    const QString cartella = dir_->path().chopped(1);
    const QString altrove = cartella + QStringLiteral("-altrove");
    QuandoModale<frmComm>([&](frmComm*) { QVERIFY(QDir().rename(cartella, altrove)); });
    QTest::mouseClick(w->cmd[frmVerPerO::cmdOk], Qt::LeftButton);
    QVERIFY(QDir().rename(altrove, cartella));

    QTRY_COMPARE(sim.wire().size(), 6);
    // One message, naming the file and the first key that could not be saved, with the cause.
    QCOMPARE(messaggi.testi.size(), 1);
    const QString atteso = TestoMctc(111) + "\r\n" + stato().FileIni + "\r\n[LAMPAVISTA] Comm_Modello\r\n";
    QVERIFY2(messaggi.testi.first().startsWith(atteso), qPrintable(messaggi.testi.first()));
    QVERIFY(messaggi.testi.first().size() > atteso.size());
    QTRY_VERIFY(w_.isNull());
    QCOMPARE(dir_->read(QStringLiteral("lampavista.ini")), kIni);
}

QTEST_MAIN(TestFrmVerPerO)
#include "tst_frmVerPerO.moc"
