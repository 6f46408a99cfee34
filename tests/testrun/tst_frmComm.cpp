// The instrument window as a real widget against the instrument simulator on a pseudo-terminal: each
// exchange mode with the exact frames on the wire, the layout, the print tables stamped at load, the
// close button, debug mode, a port that does not open, the "Err Rs232" boxes, and a faulty instrument:
// a flood of random bytes, an overlong reply with its box left open, a line that goes away.
#include "base/ini.h"
#include "base/measurement.h"
#include "base/state.h"
#include "support/testsupport.h"
#include "testrun/commSettings.h"
#include "testrun/frmComm.h"
#include "testrun/printTables.h"
#include "testrun/serialLink.h"
#include "testrun/simProcess.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <ctime>
#include <functional>

namespace {

const QByteArray kIni = kIniSimulatore;

// Frames as they appear on the wire, worked out from the frame rule (STX "ABC" body CHK ETX).
const QString kPoll = QStringLiteral("02414243103603");
const QString kLeggiMisura = QStringLiteral("02414243203203");
const QString kLeggiIdentita = QStringLiteral("02414243503403");
const QString kLeggiCalibrazione = QStringLiteral("02414243903803");
const QString kStato1 = QStringLiteral("02414243313903");
const QString kStato2 = QStringLiteral("02414243323003");
const QString kStato4 = QStringLiteral("02414243343203");
const QString kAck = QStringLiteral("02414243FF3903");
// The simulator's default beams 0600OO, 1200OO, 0600OO, 1200OO.
const QString kMisura = QStringLiteral("02414243303630304F4F313230304F4F303630304F4F313230304F4F3203");
// Its default identity KT5, Lampavista Sim, OM-0001, SIM00001, 31/12/2030.
const QString kIdentita =
    QStringLiteral("02414243554B5435174C616D706176697374612053696D174F4D2D303030311753494D303030"
                   "30311733312F31322F32303330173303");
// Its default calibration 950, 50, 100 ... 800.
const QString kCalibrazione =
    QStringLiteral("0241424339353017353017313030173230301733303017343030173530301736303017373030"
                   "17383030173503");

QString Rx(const QString& hex) {
    return QStringLiteral("RX ") + hex;
}
QString Tx(const QString& hex) {
    return QStringLiteral("TX ") + hex;
}

// CPU time this process has used, in seconds: the window runs in it.
double TempoCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Clicks OK on every "Err Rs232" box that shows up and keeps its text.
class ChiudiBox : public QObject {
public:
    // `quando`: click only once it holds. `invio`: press Enter on the box instead.
    explicit ChiudiBox(std::function<bool()> quando = {}, bool invio = false) {
        connect(&poll_, &QTimer::timeout, this, [this, quando, invio] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->windowTitle() != QLatin1String("Err Rs232"))
                return;
            aperto = true;
            if (quando && !quando())
                return;
            testi << box->text();
            if (invio)
                QTest::keyClick(box, Qt::Key_Return);
            else
                box->button(QMessageBox::Ok)->click();
        });
        poll_.start(10);
    }
    QStringList testi;
    // A box has been seen open.
    bool aperto = false;

private:
    QTimer poll_;
};

// A window and what it reported.
struct Finestra {
    QPointer<frmComm> w;
    QList<short> codici;
    bool portaApertaAllaNotifica = true;
    bool visibileAllaNotifica = false;
    QString testoAllaNotifica;

    explicit Finestra(quint8 modo) {
        w = new frmComm;
        w->ModeService = modo;
        QObject::connect(w, &frmComm::Notifica, w, [this](short& codice, const QVariant& param) {
            codici << codice;
            QCOMPARE(param.toInt(), 0);
            portaApertaAllaNotifica = w->commApp->isOpen();
            visibileAllaNotifica = w->isVisible();
            testoAllaNotifica = w->lbl->text();
        });
    }
    ~Finestra() { delete w; }
};

} // namespace

class TestFrmComm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void scambioSulFilo_data();
    void scambioSulFilo();
    void disposizioneEStampa();
    void schermoPiccolo();
    void chiusuraDuranteLoScambio();
    void modalitaDebug();
    void portaNonAperta_data();
    void portaNonAperta();
    void frameTroppoLungo();
    void lineaPersa_data();
    void lineaPersa();
    void guasti_data();
    void guasti();
    void diluvio();
    void diluvioSenzaFine();
    void rispostaTroppoLungaConBoxAperto();
    void eliminazioneRinviata_data();
    void eliminazioneRinviata();

private:
    ProgramFolder* dir_ = nullptr;
};

void TestFrmComm::init() {
    ResetSharedState();
    dir_ = new ProgramFolder(kIni);
    stato().LinguaSel = QStringLiteral("IT");
    CaricaLingua(stato().FileLingueMctc, stato().LinguaSel, 159, stato().strLinguaMctc);
    MisuraSchermo();
    qunsetenv("LAMPAVISTA_COM1");
    // Ticks of 50 ms instead of 200: a silent instrument is resent to after 550 ms.
    frmComm::ImpostaScalaTempo(0.25);
}

void TestFrmComm::cleanup() {
    frmComm::ImpostaScalaTempo(1.0);
    delete dir_;
}

void TestFrmComm::scambioSulFilo_data() {
    QTest::addColumn<quint8>("modo");
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QStringList>("filo");

    QTest::newRow("measurement, status 2, 1, 4")
        << quint8(msMisura) << QStringList{"--status", "2,1,4"}
        << QStringList{Rx(kPoll), Tx(kStato2), Rx(kPoll),        Tx(kStato1),
                       Rx(kPoll), Tx(kStato4), Rx(kLeggiMisura), Tx(kMisura)};
    QTest::newRow("read instrument") << quint8(msLeggiStrumento) << QStringList{}
                                     << QStringList{Rx(kPoll),
                                                    Tx(kStato1),
                                                    Rx(kLeggiIdentita),
                                                    Tx(kIdentita),
                                                    Rx(kLeggiCalibrazione),
                                                    Tx(kCalibrazione)};
    QTest::newRow("write identity and operator")
        << quint8(msScriviIdentita) << QStringList{}
        << QStringList{Rx(kPoll),
                       Tx(kStato1),
                       Rx("02414243604B54361741636D65174F4D2D3917534E2D311730312F30322F32303331173603"),
                       Tx(kAck),
                       Rx("0241424380526F73736917003103"),
                       Tx(kAck)};
    QTest::newRow("write back the defaults")
        << quint8(msScriviDefault) << QStringList{}
        << QStringList{Rx("02414243604B54351741636D65174F4D311753391733312F31322F32303330173003"),
                       Tx(kAck),
                       Rx("02414243804269616E63686917003303"),
                       Tx(kAck),
                       Rx("02414243A0391731173130173230173330173430173530173630173730173830173003"),
                       Tx(kAck)};
}

void TestFrmComm::scambioSulFilo() {
    QFETCH(quint8, modo);
    QFETCH(QStringList, argomenti);
    QFETCH(QStringList, filo);
    SimProcess sim(argomenti);
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    if (modo == msScriviIdentita)
        misura().DatiStrumento = {"KT6", "Acme", "OM-9", "SN-1", "01/02/2031", "Rossi"};

    Finestra f(modo);
    // Shown modal as the holders do: the result arrives before the modal show returns.
    f.w->exec();
    QCOMPARE(f.codici, QList<short>{ntfCommOk});
    QVERIFY(f.visibileAllaNotifica);
    QVERIFY(!f.portaApertaAllaNotifica);
    QTRY_VERIFY(f.w.isNull());
    QCOMPARE(sim.wire(), filo);

    const Misura& m = misura();
    switch (modo) {
    case msMisura:
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(m.RisultatiFasci[k].Lux, k % 2 == 0 ? 600 : 1200);
            QCOMPARE(m.RisultatiFasci[k].EsitoVert, QStringLiteral("O"));
            QCOMPARE(m.RisultatiFasci[k].EsitoOriz, QStringLiteral("O"));
        }
        break;
    case msLeggiStrumento:
        QCOMPARE(m.DatiStrumento.mid(0, 5),
                 (QStringList{"KT5", "Lampavista Sim", "OM-0001", "SIM00001", "31/12/2030"}));
        QCOMPARE(m.DatiStrumento.size(), 6);
        QCOMPARE(m.DatiCalibrazione.size(), 11);
        QCOMPARE(m.DatiCalibrazione.at(9), QStringLiteral("800"));
        break;
    case msScriviDefault:
        QCOMPARE(m.DatiStrumento, (QStringList{"KT5", "Acme", "OM1", "S9", "31/12/2030", "Bianchi"}));
        QCOMPARE(m.DatiCalibrazione.at(0), QStringLiteral("9"));
        break;
    default:
        break;
    }
}

void TestFrmComm::disposizioneEStampa() {
    SimProcess sim({"--silence", "1000"});
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    tabelleStampa().StpGenerale[5] = QStringLiteral("45000");
    tabelleStampa().StpOfficina[0] = QStringLiteral("Officina");

    Finestra f(msMisura);
    f.w->show();
    frmComm* w = f.w;
    // 8000 x 4000 twips centred on the 15360 x 11520 screen.
    QCOMPARE(w->geometry(), RectTw(3680, 3760, 8000, 4000));
    QCOMPARE(w->Shape1->geometry(), w->rect());
    // The status line spans the top band beside the lamp, centred on the window.
    QCOMPARE(w->lbl->y(), 0);
    QVERIFY(!w->lbl->geometry().intersects(w->shaComm->geometry()));
    QCOMPARE(w->lbl->x(), w->width() - 1 - w->lbl->geometry().right());
    QVERIFY(w->lbl->width() >= w->width() - 2 * Px(400));
    QCOMPARE(w->lblTx->geometry(), RectTw(120, 600, 7215, 255));
    QCOMPARE(w->lblRx->geometry(), RectTw(120, 840, 7215, 255));
    QCOMPARE(w->lstDbg->geometry(), RectTw(5040, 1200, 1815, 2160));
    QCOMPARE(w->cmd->geometry(), RectTw(5040, 3480, 1815, 375));
    QCOMPARE(w->Shape2->geometry(), RectTw(0, 1080, 4815, 3015));
    QCOMPARE(w->lblTx->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(w->lblTx->font().pointSizeF(), 8.25);
    QCOMPARE(w->lblRx->font().pointSizeF(), 8.25);
    QCOMPARE(w->lbl->font().pointSize(), 24);
    QVERIFY(w->lbl->font().bold());
    QCOMPARE(w->cmd->text(), TestoGen(18));
    QCOMPARE(w->cmd->text(), QStringLiteral("Chiudi"));
    QCOMPARE(w->lbl->text(), TestoMctc(152));
    QCOMPARE(w->lblTx->text(), kPoll);
    QCOMPARE(w->bytStsRx(), quint8(0));

    // Every print cell reset, the date and time of this load stamped.
    const TabelleStampa& t = tabelleStampa();
    QCOMPARE(t.StpGenerale[5], QStringLiteral("-"));
    QCOMPARE(t.StpOfficina[0], QStringLiteral("-"));
    QCOMPARE(t.StpGenerale[13], QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    QVERIFY(
        QRegularExpression(QStringLiteral("^\\d\\d\\D\\d\\d\\D\\d\\d$")).match(t.StpGenerale[14]).hasMatch());

    // Silent instrument: the lamp blinks and the poll is resent.
    QTRY_COMPARE(w->shaComm->stato(), Lampada::Rossa);
    QTRY_VERIFY(sim.wire().size() >= 2);
    QCOMPARE(sim.wire().mid(0, 2), (QStringList{Rx(kPoll), Rx(kPoll)}));
    QCOMPARE(w->tmrComm->interval(), 50);
}

void TestFrmComm::schermoPiccolo() {
    // On an 800 x 600 screen the window keeps its designed 8000 x 4000 twips, centred, so the close
    // button, in its designed place, stays inside it; on the design screen it is exactly that size.
    SimProcess sim({"--silence", "1000"});
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    stato().ScreenW = 12000;
    stato().ScreenH = 9000;
    Finestra f(msMisura);
    f.w->show();
    QCOMPARE(f.w->geometry(), RectTw(2000, 2500, 8000, 4000));
    QVERIFY(f.w->rect().contains(f.w->cmd->geometry()));
}

void TestFrmComm::chiusuraDuranteLoScambio() {
    SimProcess sim({"--silence", "1000"});
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    Finestra f(msMisura);
    f.w->show();
    QTRY_VERIFY(!sim.wire().isEmpty());
    QTest::mouseClick(f.w->cmd, Qt::LeftButton);
    QCOMPARE(f.codici, QList<short>{ntfCommFallito});
    QVERIFY(!f.portaApertaAllaNotifica);
    QTRY_VERIFY(f.w.isNull());
    // Escape after the close changes nothing: one window, one Notifica.
    QCOMPARE(f.codici.size(), 1);
}

void TestFrmComm::modalitaDebug() {
    stato().DebugMode = true;
    SimProcess sim;
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    Finestra f(msMisura);
    f.w->show();
    QTRY_COMPARE(f.w->lbl->text(), TestoMctc(156));
    // The tick after the final text stops the timer and leaves the window open.
    QTRY_VERIFY(!f.w->tmrComm->isActive());
    QVERIFY(f.w->isVisible());
    QVERIFY(f.codici.isEmpty());
    QCOMPARE(f.w->lstDbg->count(), 12);
    QCOMPARE(f.w->lstDbg->item(0)->text(), QStringLiteral("O3=O"));
    QCOMPARE(f.w->lstDbg->item(2)->text(), QStringLiteral("L3=1200"));
    QCOMPARE(f.w->lstDbg->item(11)->text(), QStringLiteral("L0=600"));
    QCOMPARE(f.w->lblTx->text(), kLeggiMisura);
    QCOMPARE(f.w->lblRx->text(), kMisura);
    QCOMPARE(f.w->shaComm->stato(), Lampada::Verde);
    QTest::mouseClick(f.w->cmd, Qt::LeftButton);
    QCOMPARE(f.codici, QList<short>{ntfCommOk});
}

void TestFrmComm::portaNonAperta_data() {
    QTest::addColumn<QByteArray>("comm");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QStringList>("nelMotivo");
    QTest::newRow("missing device") << QByteArray(
                                           "Num=1\r\nBaud=9600\r\nParity=N\r\nDataBit=8\r\nStopBit=1\r\n")
                                    << "/nonexistent/tty-lampavista"
                                    << QStringList{"COM1", "/nonexistent/tty-lampavista"};
    QTest::newRow("port number missing") << QByteArray("Baud=9600\r\nParity=N\r\nDataBit=8\r\nStopBit=1\r\n")
                                         << "" << QStringList{"Porta seriale", "Num"};
}

void TestFrmComm::portaNonAperta() {
    QFETCH(QByteArray, comm);
    QFETCH(QString, device);
    QFETCH(QStringList, nelMotivo);
    dir_->write(QStringLiteral("lampavista.ini"), "[COMM]\r\n" + comm);
    if (!device.isEmpty())
        qputenv("LAMPAVISTA_COM1", device.toLocal8Bit());
    Finestra f(msMisura);
    f.w->show();
    // The reason stays for 4000 ms (here scaled to 1000), nothing was sent, the result is 7.
    for (const QString& parte : nelMotivo)
        QVERIFY2(f.w->lbl->text().contains(parte), qPrintable(f.w->lbl->text()));
    QCOMPARE(f.w->tmrComm->interval(), 1000);
    QCOMPARE(f.w->lblTx->text(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(f.codici, QList<short>{ntfCommFallito}, 5000);
}

void TestFrmComm::frameTroppoLungo() {
    SimProcess sim({"--overlong", "120"});
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    ChiudiBox box;
    Finestra f(msMisura);
    f.w->show();
    // The overlong reply is reported and dropped; the resent poll gets a normal answer.
    QTRY_COMPARE_WITH_TIMEOUT(f.codici, QList<short>{ntfCommOk}, 10000);
    QCOMPARE(box.testi, QStringList{QStringLiteral("Auto sts: 1\nFrame più lungo di 106 byte: scartato")});
}

void TestFrmComm::lineaPersa_data() {
    QTest::addColumn<bool>("boxApertoAllaFine");
    QTest::newRow("box dismissed at once") << false;
    QTest::newRow("box still open when the window would close") << true;
}

void TestFrmComm::lineaPersa() {
    QFETCH(bool, boxApertoAllaFine);
    frmComm::ImpostaScalaTempo(0.05);
    SimProcess sim({"--silence", "1000"});
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    Finestra f(msMisura);
    // The operator may leave the box open past the final text and its last tick: the window then
    // waits for the box before it unloads.
    ChiudiBox box([&] {
        return !boxApertoAllaFine || (f.w && f.w->lbl->text() == TestoMctc(153) && !f.w->tmrComm->isActive());
    });
    f.w->show();
    QTRY_VERIFY(!sim.wire().isEmpty());
    sim.stop();
    const double cpu0 = TempoCpu();
    QElapsedTimer orologio;
    orologio.start();
    // The receive error is reported; the exchange goes on and ends for want of a reply.
    QTRY_COMPARE_WITH_TIMEOUT(f.codici, QList<short>{ntfCommFallito}, 15000);
    // A port left open on a vanished device signals without end; this one was closed at once.
    QVERIFY2(TempoCpu() - cpu0 < 0.5 * double(orologio.elapsed()) / 1000.0, "busy after the line went away");
    QCOMPARE(box.testi.size(), 1);
    QVERIFY2(box.testi.first().startsWith(QStringLiteral("Rec sts: 13\n")), qPrintable(box.testi.first()));
    QTRY_VERIFY(f.w.isNull());
    QCOMPARE(f.codici.size(), 1);
}

void TestFrmComm::guasti_data() {
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<short>("codice");
    QTest::addColumn<int>("testoFinale");
    QTest::addColumn<QString>("box"); // the start of each box's text; "" for none

    const QString autoSts = QStringLiteral("Auto sts: 1\n");
    QTest::newRow("noise before STX") << QStringList{"--garbage", "FF0341030017"} << ntfCommOk << 156 << "";
    QTest::newRow("replies one byte at a time") << QStringList{"--trickle", "1"} << ntfCommOk << 156 << "";
    QTest::newRow("noise, then a reply one byte at a time")
        << QStringList{"--garbage", "000341FF", "--trickle", "1"} << ntfCommOk << 156 << "";
    QTest::newRow("measurement reply of 107 bytes, then valid")
        << QStringList{"--overlong", "107:20"} << ntfCommOk << 156 << autoSts;
    QTest::newRow("status reply of 300 bytes, one byte at a time, then valid")
        << QStringList{"--overlong", "300", "--trickle", "1"} << ntfCommOk << 156 << autoSts;
    QTest::newRow("a short flood after the first status")
        << QStringList{"--status", "1,3", "--flood", "200000"} << ntfCommFallito << 154 << autoSts;
    QTest::newRow("line closed after the first status")
        << QStringList{"--close-after", "1"} << ntfCommFallito << 153 << "Rec sts: 13\n";
}

// Whatever the instrument sends, the exchange ends by its own rules: the outcome of a valid measurement,
// or result 7 with its text; every box is one cause, and the window goes once it has reported.
void TestFrmComm::guasti() {
    QFETCH(QStringList, argomenti);
    QFETCH(short, codice);
    QFETCH(int, testoFinale);
    QFETCH(QString, box);
    frmComm::ImpostaScalaTempo(0.05);
    SimProcess sim(argomenti);
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    ChiudiBox boxes;
    Finestra f(msMisura);
    f.w->show();
    QTRY_COMPARE_WITH_TIMEOUT(f.codici.size(), 1, 20000);
    QCOMPARE(f.codici.first(), codice);
    QCOMPARE(f.testoAllaNotifica, TestoMctc(testoFinale));
    QTRY_VERIFY(f.w.isNull());
    QCOMPARE(f.codici.size(), 1);
    if (box.isEmpty()) {
        QCOMPARE(boxes.testi, QStringList());
    } else {
        QVERIFY(!boxes.testi.isEmpty());
        for (const QString& testo : std::as_const(boxes.testi))
            QVERIFY2(testo.startsWith(box), qPrintable(testo));
    }
    if (codice == ntfCommOk) {
        for (int k = 0; k < 4; ++k)
            QCOMPARE(misura().RisultatiFasci[k].Lux, k % 2 == 0 ? 600 : 1200);
    }
}

void TestFrmComm::diluvio() {
    // The instrument answers the first poll, then sends 4 MB of random bytes at full speed; later polls
    // get the status "3".
    SimProcess sim({"--status", "1,3", "--flood", "4000000"});
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    Finestra f(msMisura);
    auto fineDiluvio = [&] { return sim.lines().contains(QStringLiteral("# flood done")); };
    // The first box stays open through the whole flood: meanwhile the port keeps being read (nothing
    // piles up in it) and the frames of the flood are judged. Then Enter closes it.
    ChiudiBox boxes(
        [&] {
            return f.w && fineDiluvio() && f.w->commApp->seriale().bytesAvailable() == 0 &&
                   f.w->lbl->text() == TestoMctc(154);
        },
        true);
    const double cpu0 = TempoCpu();
    QElapsedTimer orologio;
    orologio.start();
    f.w->show();
    QTRY_VERIFY_WITH_TIMEOUT(fineDiluvio(), 60000);
    QVERIFY(sim.lines().contains(QStringLiteral("# flood of 4000000 bytes")));
    QVERIFY(boxes.aperto);
    const double cpuDiluvio = TempoCpu() - cpu0;
    const qint64 msDiluvio = orologio.elapsed();
    QTRY_COMPARE_WITH_TIMEOUT(f.codici.size(), 1, 30000);
    const double cpu = TempoCpu() - cpu0;
    const qint64 ms = orologio.elapsed();
    // Reading and judging the flood costs what its bytes cost; waiting, with the box open and the line
    // quiet, costs next to nothing. A loop that spins (on a port that keeps signalling, or on a call
    // that keeps requeueing itself) would use the whole of the waiting time.
    qInfo("flood: %.3f s CPU in %lld ms; the window's whole life: %.3f s CPU in %lld ms", cpuDiluvio,
          msDiluvio, cpu, ms);
    QVERIFY2(cpu - cpuDiluvio < 0.5 * double(ms - msDiluvio) / 1000.0, "busy while waiting");

    QCOMPARE(f.codici.first(), ntfCommFallito);
    QCOMPARE(f.testoAllaNotifica, TestoMctc(154));
    QTRY_VERIFY(f.w.isNull());
    QCOMPARE(f.codici.size(), 1);
    QVERIFY(!boxes.testi.isEmpty());
    for (const QString& testo : std::as_const(boxes.testi))
        QCOMPARE(testo, TestoFrameTroppoLungo());
}

void TestFrmComm::diluvioSenzaFine() {
    // An instrument that never stops sending random bytes: the overlong frames are reported once, and
    // after that box the operator reaches the close button, which ends the exchange with result 7.
    SimProcess sim({"--status", "1,3", "--flood", "2000000000"});
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    Finestra f(msMisura);
    ChiudiBox boxes;
    f.w->show();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.testi.size(), 1, 20000);
    QCOMPARE(boxes.testi.first(), TestoFrameTroppoLungo());
    // More overlong frames arrive, and no further box opens for them.
    QTest::qWait(500);
    QVERIFY(!sim.lines().contains(QStringLiteral("# flood done")));
    QVERIFY(f.w);
    QCOMPARE(boxes.testi.size(), 1);
    f.w->cmd->click();
    QTRY_COMPARE_WITH_TIMEOUT(f.codici, QList<short>{ntfCommFallito}, 5000);
    QTRY_VERIFY(f.w.isNull());
    QCOMPARE(boxes.testi.size(), 1);
}

void TestFrmComm::rispostaTroppoLungaConBoxAperto() {
    // The measurement reply arrives 107 bytes long; the operator leaves its box open.
    SimProcess sim({"--status", "4", "--overlong", "107:20"});
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    Finestra f(msMisura);
    bool completoConBoxAperto = false;
    ChiudiBox boxes([&] {
        // The reply to the resend is judged and the exchange completes while the box is open.
        completoConBoxAperto = f.w && f.w->lbl->text() == TestoMctc(156) && f.codici.isEmpty() &&
                               f.w->lstDbg->count() == 12 && f.w->isVisible();
        return completoConBoxAperto;
    });
    f.w->show();
    QTRY_COMPARE_WITH_TIMEOUT(f.codici, QList<short>{ntfCommOk}, 20000);
    QVERIFY(completoConBoxAperto);
    QCOMPARE(boxes.testi, QStringList{TestoFrameTroppoLungo()});
    // One resend, answered, judged: no further resends while the box stood open.
    QCOMPARE(sim.wire().mid(0, 5),
             (QStringList{Rx(kPoll), Tx(kStato4), Rx(kLeggiMisura), sim.wire().value(3), Rx(kLeggiMisura)}));
    QVERIFY(sim.wire().value(3).size() == 3 + 2 * 107);
    QCOMPARE(sim.wire().mid(5), QStringList{Tx(kMisura)});
    QCOMPARE(misura().RisultatiFasci[3].Lux, 1200);
    QTRY_VERIFY(f.w.isNull());
}

void TestFrmComm::eliminazioneRinviata_data() {
    QTest::addColumn<bool>("nelBox");
    QTest::newRow("while its Err Rs232 box is open") << true;
    QTest::newRow("while the holder's handler runs a window of its own") << false;
}

// A deleteLater of the window while one of its nested loops runs (and the deferred deletions that loop
// delivers) leaves it alive; it goes once that loop has returned.
void TestFrmComm::eliminazioneRinviata() {
    QFETCH(bool, nelBox);
    SimProcess sim({"--overlong", "120"});
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    Finestra f(msMisura);
    bool vivaNelCiclo = false;
    auto eliminaOra = [&] {
        f.w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        vivaNelCiclo = !f.w.isNull();
    };
    ChiudiBox boxes([&] {
        if (nelBox)
            eliminaOra();
        return true;
    });
    if (!nelBox) {
        // The holder runs a modal window inside the Notifica, as the main window runs the outcome screen.
        QObject::connect(f.w, &frmComm::Notifica, f.w, [&] {
            QDialog esito;
            QTimer::singleShot(0, &esito, [&] {
                eliminaOra();
                esito.accept();
            });
            esito.exec();
        });
    }
    f.w->show();
    QTRY_VERIFY_WITH_TIMEOUT(nelBox ? !boxes.testi.isEmpty() : !f.codici.isEmpty(), 10000);
    QVERIFY(vivaNelCiclo);
    QTRY_VERIFY(f.w.isNull());
}

QTEST_MAIN(TestFrmComm)
#include "tst_frmComm.moc"
