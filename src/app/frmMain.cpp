#include "app/frmMain.h"

#include "app/frmAbout.h"
#include "base/files.h"
#include "base/ini.h"
#include "base/limits.h"
#include "base/measurement.h"
#include "base/password.h"
#include "base/state.h"
#include "base/utils.h"
#include "mctc/frmMctcO.h"
#include "mctc/resultsFile.h"
#include "setup/frmAnagOffO.h"
#include "setup/frmSetupO.h"
#include "setup/frmVerPerO.h"
#include "testrun/frmComm.h"
#include "testrun/frmEsito.h"
#include "testrun/frmMctc2.h"
#include "testrun/printTables.h"
#include "widgets/dlgPwd.h"
#include "widgets/frmMsg.h"
#include "widgets/screen.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>

#include <cstdlib>

namespace {

// A window already on screen, brought in front of the menu a window manager may have raised over it.
void PortaDavanti(QWidget* finestra) {
    finestra->raise();
    finestra->activateWindow();
}

} // namespace

frmMain::frmMain(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    RegistraFinestra(this);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setAlignment(Qt::AlignCenter);

    auto* first = new QPushButton(this);
    first->setObjectName(QStringLiteral("cmdMnu_0"));
    // "Arial Black" falls back to a regular face where it is missing; the black weight keeps its look.
    first->setFont(QFont(QStringLiteral("Arial Black"), -1, QFont::Black));
    cmdMnu.append(first);
    connect(first, &QPushButton::clicked, this, [this] { cmdMnu_Click(0); });

    Form_Load();
}

frmMain::~frmMain() = default;

void frmMain::Form_Load() {
    MostraLogo(stato().SplashFile.isEmpty() ? QString() : stato().PathDati + stato().SplashFile);
    ImpostaMenu();
    DisabilitaPulsanti();
}

void frmMain::MostraLogo(const QString& file) {
    // A missing or unreadable picture leaves the area empty; a picture is fitted into the area
    // keeping its proportions.
    QPixmap pm;
    if (!file.isEmpty())
        pm.load(file);
    imgLogo->setProperty("picture", file);
    if (pm.isNull()) {
        imgLogo->clear();
        return;
    }
    imgLogo->setPixmap(
        pm.scaled(imgLogo->size().expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void frmMain::ImpostaMenu() {
    const Stato& s = stato();
    const short h = short(ScaleY(1050));
    const int top = s.ScreenH - 3 * h;
    const int w = s.ScreenW / 3;

    imgLogo->setGeometry(RectTw(ScaleX(100), ScaleY(100), s.ScreenW - 200, top - 200));
    // The picture shown at load is fitted again, now that its area has its size.
    MostraLogo(imgLogo->property("picture").toString());

    QFont font = cmdMnu[0]->font();
    font.setPointSize(std::max(1, ScaleX(20)));
    cmdMnu[0]->setFont(font);
    for (int k = int(cmdMnu.size()); k <= menuHidden; ++k) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("cmdMnu_%1").arg(k));
        b->setFont(font);
        connect(b, &QPushButton::clicked, this, [this, k] { cmdMnu_Click(k); });
        cmdMnu.append(b);
    }
    for (int k = 0; k <= menuHidden; ++k) {
        cmdMnu[k]->setFont(font);
        cmdMnu[k]->setGeometry(RectTw((k % 3) * w, top + (k / 3) * h, w, h));
        cmdMnu[k]->setVisible(true);
    }
    cmdMnu[menuHidden]->setVisible(false);
    AggiornaCaption();
    QString pwd;
    LeggiIni(s.FileIni, QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Pwd"), pwd);
    limiti().PwdSetup = DecodificaPwd(pwd);
}

void frmMain::AggiornaCaption() {
    for (int i = 0; i < cmdMnu.size(); ++i)
        cmdMnu[i]->setText(TestoMctc(i));
}

void frmMain::DisabilitaPulsanti() {
    cmdMnu[menuUnused0]->setEnabled(false);
    cmdMnu[menuUnused3]->setEnabled(false);
}

void frmMain::cmdMnu_Click(int Index) {
    switch (Index) {
    case menuSetup:
        ApriSetup();
        break;
    case menuTest:
        AvviaProva();
        break;
    case menuVerification: {
        // The periodic verification only behind the setup password.
        EventsBeneath eventi;
        RichiediPassword(limiti().PwdSetup);
        if (EsitoPwd == dlgPwd::pwdCorretta)
            frmVerPerO::MostraModale(this);
        break;
    }
    case menuRegistry: {
        // A new registry each time, modeless; an earlier one stays open on its own.
        auto* registro = new frmAnagOffO(this);
        formAnagOff = registro;
        registro->show();
        break;
    }
    case menuAbout:
        MostraAbout();
        break;
    case menuExit:
        close();
        break;
    default:
        // The unused buttons are disabled, the last hidden.
        break;
    }
}

void frmMain::ApriSetup() {
    // The setup window on screen is the one the operator pressed for: the rest of a double click
    // reaches this window once it is open, and a second one would leave the first, still on screen,
    // telling nobody of a language or mode it changes. It comes to the front instead, as a window
    // manager may have raised this window over it at the click.
    if (formSetup && formSetup->isVisible()) {
        PortaDavanti(formSetup);
        return;
    }
    // A new setup window replaces the member: only the newer window's events reach this one.
    if (formSetup)
        disconnect(formSetup, nullptr, this, nullptr);
    auto* setup = new frmSetupO;
    formSetup = setup;
    connect(setup, &frmSetupO::Notifica, this, &frmMain::formSetup_Notifica, Qt::DirectConnection);
    setup->show();
}

QWidget* frmMain::FinestraProva() const {
    // The inbox closes as it opens its vehicle-data screen, and stays to relay that screen's confirmation.
    const auto* inbox = qobject_cast<const frmMctcO*>(formMctcO.data());
    // The later a window comes in a test, the nearer the front it stands.
    const QList<QWidget*> finestre = {formEsito, formComm, inbox ? inbox->formMctc2b.data() : nullptr,
                                      formMctc2, formMctcO};
    for (QWidget* w : finestre)
        if (w && w->isVisible())
            return w;
    return nullptr;
}

void frmMain::AvviaProva() {
    // A test starting, or one whose windows are on screen, is the test the operator pressed for: the
    // rest of a double click reaches this window after the first press has opened the inbox, and a
    // second inbox would leave the first one, still on screen, relaying to nobody. A test on screen
    // comes to the front instead, as a window manager may have raised this window over it at the click.
    if (avviaProvaInCorso_)
        return;
    if (QWidget* aperta = FinestraProva()) {
        PortaDavanti(aperta);
        return;
    }
    const QScopedValueRollback inCorso(avviaProvaInCorso_, true);
    EventsBeneath eventi; // the folder is listed, the inbox lists it again as it loads
    Stato& s = stato();
    s.StatoCiclo = cicloDatiVeicolo;
    s.gFileAcc.clear();
    // The acceptance inbox opens when acceptance mode is on and a booking waits; otherwise the
    // vehicle-data screen opens directly.
    bool inbox = false;
    if (s.gIniFile) {
        // A folder that is not there holds no booking. One that cannot be looked up or listed (an I/O
        // error, a stale share) may hold some: the operator learns that its bookings are out of reach,
        // then the test goes on without them.
        QString causa;
        if (PathPresence(s.gCartellaAcc, &causa) == Presence::Present) {
            QString folder = s.gCartellaAcc;
            QStringList list;
            inbox = ElencoFile(folder, QStringLiteral("*.acc"), list, false, true, &causa) >= 0;
        }
        if (!causa.isEmpty())
            CartellaNonLeggibile(s.gCartellaAcc, causa);
    }
    if (inbox) {
        // A new inbox replaces the previous one: only the newer inbox's relay reaches this window.
        if (QWidget* vecchio = formMctcO) {
            disconnect(vecchio, nullptr, this, nullptr);
            if (!vecchio->isVisible())
                vecchio->deleteLater();
        }
        auto* finestra = new frmMctcO;
        formMctcO = finestra;
        connect(finestra, &frmMctcO::Notifica, this, &frmMain::formMctcO_Notifica, Qt::DirectConnection);
        finestra->show();
        return;
    }
    // A newer screen replaces the member: only its confirmation reaches this window.
    if (formMctc2)
        disconnect(formMctc2, nullptr, this, nullptr);
    auto* screen = new frmMctc2;
    formMctc2 = screen;
    connect(screen, &frmMctc2::Notifica, this, &frmMain::formMctc2_Notifica, Qt::DirectConnection);
    screen->show();
}

void frmMain::RichiediPassword(const QString& pwd) {
    EventsBeneath eventi;
    auto* dlg = dlgPwd::PerAzioneProtetta(this, pwd);
    frmPwd = dlg;
    connect(dlg, &dlgPwd::PwdReady, this, &frmMain::frmPwd_PwdReady, Qt::DirectConnection);
    dlg->exec();
}

void frmMain::MostraAbout() {
    EventsBeneath eventi;
    auto* about = new frmAbout(this);
    about->exec();
    QCoreApplication::processEvents();
}

void frmMain::AvviaMisura() {
    Stato& s = stato();
    CaricaLingua(s.FileLingue, s.LinguaSel, 67, s.strLingua);
    if (!EsistePercorso(s.PathDati, kAttrCartella)) {
        MostraMsg(kMsgATempo, kMsgModale, false, kColoreSfondo, kMsgDurata, TestoGen(4));
        std::_Exit(1);
    }
    // The measurement mode is the window's default.
    auto* comm = new frmComm(this);
    formComm = comm;
    connect(comm, &frmComm::Notifica, this, &frmMain::formComm_Notifica, Qt::DirectConnection);
    comm->exec();
}

void frmMain::CompilaEsitoFar() {
    // The report's vehicle values are taken now: a local-mode test deletes its acceptance file below.
    CatturaDatiVeicolo();
    CompilaCampiFar(misura().gAltezzaAnab, tabelleStampa().StpGenerale[14], QDateTime::currentDateTime());
    const EsitoFileFar esito = SalvaEsitoFar();
    // A results file that could not be written leaves the acceptance file in place; the operator learns
    // which file and why, and the outcome is still shown.
    const QString messaggio = MessaggioEsitoFar(esito);
    if (!messaggio.isEmpty())
        MostraMsg(kMsgConOk, kMsgModale, true, kColoreSfondo, 0, messaggio);
}

void frmMain::MostraEsito() {
    // Without an owner window; this handler goes on when the operator has closed it.
    auto* esito = new frmEsito;
    formEsito = esito;
    esito->exec();
}

void frmMain::frmPwd_PwdReady(quint8& newReturn) {
    EsitoPwd = newReturn;
}

void frmMain::formSetup_Notifica(short& codice, const QVariant& param) {
    Q_UNUSED(param);
    switch (codice) {
    case frmSetupO::ntfChiusura:
        formSetup.clear();
        break;
    case frmSetupO::ntfCambioLingua:
        CaricaLingua(stato().FileLingueMctc, stato().LinguaSel, 159, stato().strLinguaMctc);
        AggiornaCaption();
        break;
    case frmSetupO::ntfCambioMctc:
        MostraLogo(stato().PathDati + QStringLiteral("splash_qb_net.jpg"));
        DisabilitaPulsanti();
        break;
    default:
        break;
    }
}

void frmMain::formMctcO_Notifica(short& codice, const QVariant& param) {
    if (codice == frmMctcO::ntfAvvioMisura) {
        EventsBeneath eventi; // the whole measurement runs here
        stato().StatoCiclo = short(param.toInt());
        AvviaMisura();
    }
}

// The inbox relays the vehicle-data screen's confirmation under the screen's own code.
static_assert(short(frmMctcO::ntfAvvioMisura) == short(frmMctc2::ntfAvvioMisura));

void frmMain::formMctc2_Notifica(short& codice, const QVariant& param) {
    formMctcO_Notifica(codice, param);
}

void frmMain::formComm_Notifica(short& codice, const QVariant& param) {
    Q_UNUSED(param);
    EventsBeneath eventi;
    if (codice == ntfCommOk) {
        stato().StatoCiclo = cicloMisura;
        CompilaEsitoFar();
        MostraEsito();
    }
    QCoreApplication::processEvents();
    Form_Resize();
    QCoreApplication::processEvents();
}

void frmMain::Form_Resize() {
    // The main window always covers the screen, also where no window manager maximises it.
    if (resizing_)
        return;
    resizing_ = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    CopriSchermo(this);
    resizing_ = false;
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Closing deletes every loaded window. A close handled while a handler lets events run (Exit
    // pressed while a test start lists the acceptance folder) would delete windows, and with them this
    // one, under that handler: it waits until the handler has returned, then happens.
    if (EventsBeneath::running()) {
        event->ignore();
        if (!chiusuraInAttesa_) {
            chiusuraInAttesa_ = true;
            EventsBeneath::whenNoneRuns(this, [this] {
                chiusuraInAttesa_ = false;
                close();
            });
        }
        return;
    }
    Form_Unload();
    event->accept();
    QCoreApplication::quit();
}

void frmMain::Form_Unload() {
    while (cmdMnu.size() > 1)
        delete cmdMnu.takeLast();
    // Every other loaded window goes, the most recent first.
    for (;;) {
        QList<QWidget*> loaded = FinestreCaricate();
        loaded.removeAll(this);
        if (loaded.isEmpty())
            break;
        QWidget* last = loaded.last();
        last->close();
        delete last;
    }
}
