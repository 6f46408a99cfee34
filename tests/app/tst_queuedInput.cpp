// Clicks the operator makes in one burst, queued behind a handler of a window as a busy machine queues
// them: a click on the setup window's background, a pick in one of its lists, its password dialog
// cancelled, a resize of the vehicle-data screen or of the inbox, each followed by the click that
// closes the window. No window, and no control of it, goes while that handler is still on the stack;
// where the handler only redraws, the queued click is handled once it has returned. A window closed
// while the acceptance folder is listed, events running after each name, goes once the listing is
// done.
//
// Every press and release enters the toolkit where the window system's events do (a modal window
// blocks it, an open list takes it). The handler's own event comes from a timer, as the event loop
// delivers input, with the clicks behind it queued just before; the handler is on the stack exactly
// while that event is being delivered. The burst runs in an event loop, as the program's does.
#define QTEST_QPA_MOUSE_HANDLING
#include "base/state.h"
#include "base/utils.h"
#include "mctc/frmMctcO.h"
#include "setup/frmAnagOffO.h"
#include "setup/frmSetupO.h"
#include "setup/frmVerPerO.h"
#include "setup/setupRows.h"
#include "support/guisupport.h"
#include "support/queuedInput.h"
#include "support/testsupport.h"
#include "testrun/frmComm.h"
#include "testrun/frmMctc2.h"
#include "testrun/simProcess.h"
#include "widgets/dlgPwd.h"
#include "widgets/windows.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

const QByteArray kIni =
    "[IMPOSTAZIONI]\r\nLingua=it\r\nPwd=\r\nAltezzaFaro=75\r\n"
    "[MCTC]\r\nIniFile=1\r\nModalita=0\r\nReteDati=/rete/dati/\r\nReteRisultati=/rete/ris/\r\n" +
    kIniSimulatore;

enum class Caso {
    SetupBackground,   // a click on the setup window's background redraws its frames
    SetupPortPick,     // a pick in the serial-port list redraws them
    SetupUnlockCancel, // the unlock box asks the password, cancelled, then redraws
    SetupVerifyCancel, // the periodic-verification button asks the password, cancelled, then redraws
    VehicleDataResize, // the vehicle-data screen redraws its frames on a resize
    InboxResize,       // the inbox redraws its frames on a resize
    // Not a handler of the window's own: the acceptance folder listed, as a test start lists it, with
    // events running after each name; the workshop registry is cancelled meanwhile.
    RegistryUnderListing,
};

} // namespace

Q_DECLARE_METATYPE(Caso)

class TestQueuedInput : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void clickBehindHandler_data();
    void clickBehindHandler();
    void acceptedIdentityKept();

private:
    std::unique_ptr<ProgramFolder> folder_;
};

void TestQueuedInput::init() {
    ResetSharedState();
    folder_ = std::make_unique<ProgramFolder>(kIni);
    ImpostaFinestraDati();
    Stato& s = stato();
    s.gCartellaAcc = folder_->file(QStringLiteral("DIR_FAR/"));
    QDir().mkpath(s.gCartellaAcc);
    s.gModelloAcc = SourceFile(QStringLiteral("dati/ModelloAcc.acc"));
}

void TestQueuedInput::cleanup() {
    ChiudiFinestre();
    folder_.reset();
}

void TestQueuedInput::clickBehindHandler_data() {
    QTest::addColumn<Caso>("caso");
    // Whether the handler only redraws: then the queued click is handled after it has returned. A
    // handler that shows a modal dialog lets the click run inside it, once the dialog has gone.
    QTest::addColumn<bool>("soloRidisegno");
    QTest::newRow("setup background, then Ok") << Caso::SetupBackground << true;
    QTest::newRow("setup serial-port pick, then Ok") << Caso::SetupPortPick << true;
    QTest::newRow("setup unlock box, password cancelled, then Ok") << Caso::SetupUnlockCancel << false;
    QTest::newRow("setup verification, password cancelled, then Ok") << Caso::SetupVerifyCancel << false;
    QTest::newRow("vehicle-data screen resized, then its close") << Caso::VehicleDataResize << true;
    QTest::newRow("inbox resized, then its cancel") << Caso::InboxResize << true;
    QTest::newRow("folder listed, registry cancelled meanwhile") << Caso::RegistryUnderListing << false;
}

void TestQueuedInput::clickBehindHandler() {
    QFETCH(Caso, caso);
    QFETCH(bool, soloRidisegno);

    QWidget* finestra = nullptr;
    QPushButton* chiudi = nullptr; // the button the burst ends on
    DataWindowRows* righe = nullptr;
    switch (caso) {
    case Caso::SetupBackground:
    case Caso::SetupPortPick:
    case Caso::SetupUnlockCancel:
    case Caso::SetupVerifyCancel: {
        auto* f = new frmSetupO;
        finestra = f;
        righe = f;
        chiudi = f->cmd[0];
        break;
    }
    case Caso::VehicleDataResize: {
        auto* f = new frmMctc2;
        finestra = f;
        righe = f;
        chiudi = f->cmd[frmMctc2::buttonClose];
        break;
    }
    case Caso::InboxResize: {
        auto* f = new frmMctcO;
        f->tmrLst->stop();
        finestra = f;
        righe = f;
        chiudi = f->cmd[frmMctcO::buttonExit];
        break;
    }
    case Caso::RegistryUnderListing: {
        auto* f = new frmAnagOffO;
        finestra = f;
        righe = f;
        chiudi = f->cmd[1];
        break;
    }
    }
    QPointer<QWidget> w(finestra);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));

    // The window and every control of it, the ones its unload removes included.
    Coda coda;
    QStringList distruttiNelGestore;
    const QString nomeFinestra = w->objectName();
    QList<QWidget*> sorvegliati = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    sorvegliati << w.data();
    for (QWidget* o : std::as_const(sorvegliati)) {
        if (o->objectName().isEmpty())
            continue;
        connect(o, &QObject::destroyed, &coda, [&coda, &distruttiNelGestore, nome = o->objectName()] {
            if (coda.inGestore())
                distruttiNelGestore << nome;
        });
    }

    // The window's state once the handler has returned.
    bool apertaDopo = false;
    const auto dopo = [&] { apertaDopo = w && w->isVisible(); };
    std::unique_ptr<QObject> risposta;
    const auto nulla = [] {};
    switch (caso) {
    case Caso::SetupBackground: {
        const QPoint sfondo(w->width() - 5, 5);
        coda.poi(Coda::mouse(w, QEvent::MouseButtonRelease, sfondo));
        coda.click(chiudi);
        coda.avvia(nulla, Coda::mouse(w, QEvent::MouseButtonPress, sfondo), dopo);
        break;
    }
    case Caso::SetupPortPick: {
        // The list opened by the operator's earlier click; the pick's release raises the handler.
        QComboBox* lista = righe->ctl->cbo[righe->rows[rigaPorta].IndiceCtl];
        QTest::mouseClick(lista, Qt::LeftButton);
        QAbstractItemView* vista = lista->view();
        QTRY_VERIFY(vista->isVisible());
        // The list takes no release as a pick right after it opened.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        const QPoint voce = vista->visualRect(vista->model()->index(3, 0)).center();
        coda.click(chiudi);
        coda.avvia(Coda::mouse(vista->viewport(), QEvent::MouseButtonPress, voce),
                   Coda::mouse(vista->viewport(), QEvent::MouseButtonRelease, voce), dopo);
        break;
    }
    case Caso::SetupUnlockCancel:
    case Caso::SetupVerifyCancel: {
        // The dialog cancelled and Ok clicked in one burst, once the dialog shows.
        risposta = std::make_unique<AlPrimoModale<dlgPwd>>([&coda, chiudi](dlgPwd* d) {
            coda.click(d->cmd[1]);
            coda.click(chiudi);
        });
        QWidget* bottone = caso == Caso::SetupUnlockCancel
                               ? static_cast<QWidget*>(righe->ctl->chk[righe->rows[rigaSblocco].IndiceCtl])
                               : righe->cmd[1];
        coda.avvia(Coda::mouse(bottone, QEvent::MouseButtonPress),
                   Coda::mouse(bottone, QEvent::MouseButtonRelease), dopo);
        break;
    }
    case Caso::VehicleDataResize:
    case Caso::InboxResize:
        coda.click(chiudi);
        coda.avvia(
            nulla, [&] { w->resize(w->width() - 40, w->height() - 30); }, dopo);
        break;
    case Caso::RegistryUnderListing:
        for (const char* nome : {"A.acc", "B.acc", "C.acc", "D.acc"})
            folder_->write(QStringLiteral("DIR_FAR/") + QLatin1String(nome), "[Prenotazione]\r\n");
        coda.click(chiudi);
        coda.avvia(
            nulla,
            [] {
                EventsBeneath eventi;
                QString cartella = stato().gCartellaAcc;
                QStringList nomi;
                QCOMPARE(ElencoFile(cartella, QStringLiteral("*.acc"), nomi, false, true), 3);
            },
            dopo);
        break;
    }

    // The burst runs in the event loop, as the program's own loop runs the operator's input.
    QEventLoop ciclo;
    QTimer controllo;
    controllo.setInterval(10);
    connect(&controllo, &QTimer::timeout, &ciclo, [&] {
        if (!w || !w->isVisible())
            ciclo.quit();
    });
    controllo.start();
    QTimer::singleShot(5000, &ciclo, &QEventLoop::quit);
    ciclo.exec();
    QVERIFY2(!w || !w->isVisible(), "the burst did not close the window");
    QVERIFY2(distruttiNelGestore.isEmpty(),
             qPrintable(QStringLiteral("destroyed while the handler ran: %1%2 of its controls")
                            .arg(distruttiNelGestore.contains(nomeFinestra) ? "the window and " : "")
                            .arg(distruttiNelGestore.size() - distruttiNelGestore.count(nomeFinestra))));
    if (soloRidisegno)
        QVERIFY2(apertaDopo, "the queued click was handled inside the handler");
    // The window closed: it goes once every handler has returned (the inbox stays, hidden, for its
    // holder).
    if (caso == Caso::InboxResize)
        QVERIFY(w);
    else
        QTRY_VERIFY(!w);
}

void TestQueuedInput::acceptedIdentityKept() {
    // The instrument accepts the periodic verification's identity. The operator closes the instrument
    // window as it shows so and clicks the verification's Cancel in the same burst: the close hides the
    // instrument window, which then blocks nothing, and the Cancel is handled before its modal show has
    // returned. The instrument holds the new identity, so the settings file keeps it too.
    SimProcess sim;
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    frmVerPerO::ImpostaOrologio([] { return QDate(2026, 3, 15); });
    auto ripristina = qScopeGuard([] { frmVerPerO::ImpostaOrologio({}); });
    QPointer<frmVerPerO> w = new frmVerPerO;
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::mouseClick(w->cmd[frmVerPerO::cmdScadenza], Qt::LeftButton);

    Coda coda;
    short esito = 0;
    AlPrimoModale<frmComm> strumento([&](frmComm* comm) {
        connect(comm->exchange(), &Exchange::terminato, &coda, [&, comm](short e) {
            esito = e;
            coda.click(comm->cmd);
            coda.click(w->cmd[frmVerPerO::cmdAnnulla]);
            coda.avvia();
        });
    });
    // The exchange runs modal inside the click.
    QTest::mouseClick(w->cmd[frmVerPerO::cmdOk], Qt::LeftButton);
    QVERIFY(strumento.visto());
    QCOMPARE(esito, short(ntfCommOk));
    // The identity with the new expiry was written and acknowledged.
    QTRY_VERIFY(
        sim.wire().contains("RX 02414243604B54351741636D65174F4D311753391731352F30332F32303237173803"));
    QCOMPARE(sim.wire().value(3), QStringLiteral("TX 02414243FF3903"));
    QString scadenza;
    LeggiIni(stato().FileIni, QStringLiteral("LAMPAVISTA"), QStringLiteral("Comm_ScadRevisione"), scadenza);
    QCOMPARE(scadenza, QStringLiteral("15/03/2027"));
    QTRY_VERIFY(!w);
}

QTEST_MAIN(TestQueuedInput)
#include "tst_queuedInput.moc"
