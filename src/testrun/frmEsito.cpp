/*
 * Builds and runs the outcome screen. The constructor creates element 0 of the field arrays, the
 * verdict band, the headings, the twelve cells, the four buttons and the beep timer, then calls
 * Form_Load. Form_Load maximizes the screen, fills the two shown rows of DescEsito, creates their
 * controls and fills every text through MostraRisultati. Each resize redraws the three frames.
 * Every way out passes through Form_Unload, which runs only once thanks to scaricato_, and then
 * through deleteLater.
 */
#include "testrun/frmEsito.h"

#include "base/ini.h"
#include "base/measurement.h"
#include "base/resultsRecord.h"
#include "base/state.h"
#include "base/utils.h"
#include "testrun/drawingSurface.h"
#include "testrun/outcome.h"
#include "testrun/outcomePictures.h"
#include "testrun/printTables.h"
#include "testrun/printer.h"
#include "testrun/report.h"
#include "widgets/fields.h"
#include "widgets/frmMsg.h"
#include "widgets/screen.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// DescEsito gets this many rows; ImpostaCampi sets only rows 0..kUltimaRiga.
constexpr int kRigheDesc = 16;
// The least size of the results record's gCampiFar; a longer vector is left as it is.
constexpr int kRigheFar = 30;
// Designed size of the grid's column and row headings, points.
constexpr double kPuntiIntestazioni = 12;

const QColor kVerde(0, 255, 0);
const QColor kRosso(255, 0, 0);

// Rounds to the nearest integer in the current rounding mode. With the default mode, halves go to
// the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Arrotonda(double v) {
    return int(std::nearbyint(v));
}

// Changes only the WindowText role, so a cell's text colour and not its background.
void ColoreTesto(QWidget* w, const QColor& colore) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colore);
    w->setPalette(p);
}

// Every label starts hidden; MostraRisultati places each one and shows it.
QLabel* Etichetta(QWidget* parent, const QString& nome, const QFont& font) {
    auto* l = new QLabel(parent);
    l->setObjectName(nome);
    l->setFont(font);
    l->hide();
    return l;
}

} // namespace

frmEsito::frmEsito(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEsito"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    RegistraFinestra(this);

    // The design: element 0 of the field arrays, the band, the headings, the cells, the buttons.
    ctl = new Controlli(this);
    ctl->txt[0]->resize(Px(1455), Px(375));
    ctl->txt[0]->setFont(Arial(9.75, true));
    ctl->lbl[0]->resize(Px(4000), Px(255));
    ctl->lbl[0]->setFont(Arial(9.75, true));
    // A caption sits at the top of its label: on a small screen the label reaches its box, and a
    // centred caption's descenders would run under it.
    ctl->lbl[0]->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lblTitolo = new QLabel(this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setFont(Arial(26.25, true));
    lblTitolo->setAlignment(Qt::AlignCenter);
    lblTitolo->setAutoFillBackground(true);

    for (int i = 0; i < 2; ++i) {
        QLabel* l = Etichetta(this, QStringLiteral("lblDes_%1").arg(i), Arial(14.25, true));
        l->resize(l->width(), Px(375));
        lblDes.append(l);
    }
    // Only heading 0 is created here; MostraRisultati adds headings 1..6 with this one's size.
    QLabel* par = Etichetta(this, QStringLiteral("lblPar_0"), Arial(kPuntiIntestazioni, true));
    par->resize(par->width(), Px(615));
    par->setWordWrap(true);
    lblPar.append(par);
    for (int k = 0; k < 12; ++k) {
        QLabel* l = Etichetta(this, QStringLiteral("lblTab_%1").arg(k), Arial(8.25, true));
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        l->setLineWidth(1);
        lblTab.append(l);
    }

    // Element i of this array is the figure for button i: close, print, then the hidden and the
    // disabled buttons.
    const FiguraEsito figure[4] = {FiguraEsito::PortaAperta, FiguraEsito::StampanteFoglio,
                                   FiguraEsito::Stampante, FiguraEsito::FrecciaSinistra};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("cmd_%1").arg(i));
        b->setIcon(QIcon(DisegnaFiguraEsito(figure[i])));
        b->setIconSize(QSize(50, 50));
        b->setAutoDefault(false);
        // The captured index lets one handler, cmd_Click, tell the four buttons apart.
        connect(b, &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
        cmd.append(b);
    }

    tmrBeep = new QTimer(this);
    tmrBeep->setObjectName(QStringLiteral("tmrBeep"));
    // One beep per second while the timer runs.
    tmrBeep->setInterval(1000);
    connect(tmrBeep, &QTimer::timeout, this, &frmEsito::tmrBeep_Timer);

    cicli_ = new NestedLoops(this);

    // Must come before Form_Load, because ImpostaCampi and CreaControlli index these rows.
    DescEsito.resize(kRigheDesc);
    Form_Load();
}

int frmEsito::exec() {
    NestedLoops::Scope ciclo(*cicli_);
    return QDialog::exec();
}

frmEsito::~frmEsito() = default;

void frmEsito::Form_Load() {
    setWindowState(windowState() | Qt::WindowMaximized);
    CopriSchermo(this);
    InitCampi(DescEsito, kUltimaRiga);
    ImpostaCampi();
    CreaControlli(DescEsito, kUltimaRiga, *ctl);
    // Its rows name no key: nothing is read.
    CaricaValori(DescEsito, kUltimaRiga, *ctl, IniSnapshot::DaDati({}));
    MostraRisultati();
}

void frmEsito::ImpostaCampi() {
    const Stato& s = stato();
    const double W = s.ScreenW, H = s.ScreenH;

    // Every button's top stands 1500 scaled twips above the bottom edge of the screen.
    const int alto = Tw16(H - ScaleY(1500));
    const int sinistre[4] = {Tw16(W - ScaleX(2500)), ScaleX(500), ScaleX(2500), Tw16(W - ScaleX(4500))};
    for (int i = 0; i < 4; ++i)
        cmd[i]->setGeometry(RectTw(sinistre[i], alto, ScaleX(1575), ScaleY(975)));
    // Buttons 2 and 3 are placed like the others but are never usable.
    cmd[buttonHidden]->hide();
    cmd[buttonDisabled]->setEnabled(false);

    lblTitolo->setGeometry(RectTw(0, 0, W, ScaleY(1000)));

    QVector<CampoFar>& campi = recordEsito().gCampiFar;
    // A shorter vector is grown here, so later code can index up to 29 without a bounds check.
    if (campi.size() < kRigheFar)
        campi.resize(kRigheFar);

    const bool regolare = EsitoRegolare();
    QPalette p = lblTitolo->palette();
    p.setColor(QPalette::Window, regolare ? kVerde : kRosso);
    lblTitolo->setPalette(p);
    lblTitolo->setText(TestoMctc(regolare ? 126 : 127));

    const short etichette[2] = {118, 121};
    // Each label stands 300 scaled twips above its field; EtAlto holds that offset.
    const short alti[2] = {short(ScaleY(2500)), short(ScaleY(3500))};
    for (int r = 0; r <= kUltimaRiga; ++r) {
        tCampo& c = DescEsito[r];
        c.Etichetta = etichette[r];
        c.Tipo = tipoTesto;
        c.Modificabile = false;
        c.Sx = short(ScaleX(500));
        c.Alto = alti[r];
        c.EtSx = short(ScaleX(500));
        c.EtAlto = short(alti[r] - ScaleY(300));
    }
}

void frmEsito::MostraRisultati() {
    const Stato& s = stato();
    const double W = s.ScreenW;

    // IndiceCtl maps a row to its control, so CreaControlli must have run first, as Form_Load
    // ensures.
    QLineEdit* altezza = ctl->txt[DescEsito[rowHeight].IndiceCtl];
    QLineEdit* fascio = ctl->txt[DescEsito[rowBeam].IndiceCtl];
    altezza->setText(NumeroInTesto(misura().gAltezzaAnab));
    fascio->setText(TestoMctc(FascioSimmetrico() ? 120 : 121));
    // A text longer than its box shows its beginning.
    altezza->setCursorPosition(0);
    fascio->setCursorPosition(0);

    lblDes[0]->setGeometry(RectTw(ScaleX(500), ScaleY(1500), ScaleX(4000), Tw(lblDes[0]->height())));
    lblDes[0]->setText(TestoMctc(130));
    lblDes[0]->show();

    // The beep runs only for a failed outcome when the alarm is set; only Form_Unload stops it.
    if (!EsitoRegolare() && s.gAllarmeAcustico)
        tmrBeep->start();

    lblDes[1]->setGeometry(RectTw(W / 2 + ScaleX(300), ScaleY(1450), ScaleX(4000), Tw(lblDes[1]->height())));
    lblDes[1]->setText(TestoMctc(129));
    lblDes[1]->show();

    const int CW = ScaleX(1300);
    const int CH = ScaleY(800);
    // The first row of cells lies one cell height below the grid heading's line at 1560.
    const int T0 = ScaleY(1560) + CH;
    QFont font = lblTab[0]->font();
    font.setPointSize(std::max(1, ScaleX(22)));
    for (int k = 0; k < 12; ++k) {
        lblTab[k]->setFont(font);
        // k % 4 gives the column and k / 4 the row. For example, k = 6 lands in column 2 and row
        // 1, at left W/2 + 2*CW and top T0 + CH.
        lblTab[k]->setGeometry(RectTw(W / 2 + (k % 4) * CW, T0 + (k / 4) * CH, CW, CH));
        lblTab[k]->show();
    }

    // The Italian column headings take two lines and sit lower; the others stand far enough below the
    // grid's heading to keep clear of its descenders.
    const int HT = s.LinguaSel == QLatin1String("IT") ? ScaleY(2000) : ScaleY(1920);
    // The column headings shrink with the columns on a smaller screen, as the figures in the cells do,
    // so neighbouring headings keep apart; the row headings keep the designed font.
    const QFont fontRighe = Arial(kPuntiIntestazioni, true);
    QFont fontColonne = fontRighe;
    fontColonne.setPointSize(std::max(1, ScaleX(short(kPuntiIntestazioni))));
    const short didascalie[7] = {132, 131, 134, 133, 135, 136, 137};
    for (int i = 0; i <= 6; ++i) {
        // Headings 1..6 are created on the first call only; any later call reuses them.
        if (i >= lblPar.size()) {
            QLabel* l = Etichetta(this, QStringLiteral("lblPar_%1").arg(i), fontRighe);
            l->resize(lblPar[0]->size());
            l->setWordWrap(true);
            lblPar.append(l);
        }
        QLabel* l = lblPar[i];
        // Headings 0..3 sit above the four cell columns. Headings 4..6 sit left of the grid, at
        // tops 2370, 3170 and 3970 before scaling.
        if (i < 4) {
            l->setFont(fontColonne);
            l->setGeometry(RectTw(W / 2 + i * CW, HT, ScaleX(1300), Tw(l->height())));
            l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        } else {
            l->setGeometry(RectTw(W / 2 - ScaleX(2000), ScaleY(short(2370 + (i - 4) * 800)), ScaleX(1800),
                                  Tw(l->height())));
        }
        l->setText(TestoMctc(didascalie[i]));
        l->show();
    }

    const auto celle = CelleEsito();
    for (int k = 0; k < 12; ++k) {
        // Cells that are neither green nor red keep their current text colour.
        if (celle[k].Colore == ColoreCella::Verde)
            ColoreTesto(lblTab[k], kVerde);
        else if (celle[k].Colore == ColoreCella::Rosso)
            ColoreTesto(lblTab[k], kRosso);
        lblTab[k]->setText(celle[k].Testo);
    }
}

void frmEsito::Form_Resize() {
    const Stato& s = stato();
    const double W = s.ScreenW, H = s.ScreenH;
    // Earlier frames are cleared first, so each resize draws the three frames afresh and does not
    // add to them.
    CancellaCornici(this);
    DisegnaCornice(this, ScaleX(100), ScaleY(1300), Arrotonda(W / 4 - ScaleX(500)),
                   Arrotonda(H / 2 - ScaleY(800)));
    DisegnaCornice(this, Arrotonda(W / 4 + ScaleX(500)), ScaleY(1300), Arrotonda(W - ScaleX(1000)),
                   Arrotonda(H / 2 - ScaleY(800)));
    // The lower edge adds a quarter of the screen's width, not of its height.
    DisegnaCornice(this, ScaleX(100), Arrotonda(H / 2 - ScaleY(300)), Arrotonda(W - ScaleX(100)),
                   Arrotonda(H / 2 + ScaleY(300) + W / 4 - ScaleY(900)));
}

void frmEsito::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmEsito::cmd_Click(int Index) {
    switch (Index) {
    case buttonClose:
        // Scarica calls close(), which leads to closeEvent and then to Form_Unload.
        Scarica();
        break;
    case buttonPrint:
        Stampa();
        break;
    default:
        break;
    }
}

void frmEsito::tmrBeep_Timer() {
    QApplication::beep();
    emit Beep();
}

// The printing surface lives only inside this function. The output is pointed at it before
// printing and set back to nullptr before it goes out of scope, so no later drawing reaches the
// destroyed surface.
bool StampaRefertoEsito() {
    if (!InitStampante())
        return false;
    SuperficieStampante superficie(statoStampante().StampanteSel);
    ImpostaUscita(&superficie);
    StatoUscita& u = statoUscita();
    StampaEsito(u.PagWidth, u.PagHeight);
    // FineDocumento's result decides the return value, so a print that never went out reports
    // false.
    const bool inviato = superficie.FineDocumento();
    ImpostaUscita(nullptr);
    return inviato;
}

void frmEsito::Stampa() {
    PreparaStampa(2);
    PreparaStampa(3);
    bool stampato = false;
    {
        // The Clessidra scope closes before the failure message is shown.
        Clessidra clessidra;
        stampato = StampaRefertoEsito();
    }
    // No printer, or no page came out: the operator is told, and the screen stays for another try.
    if (!stampato) {
        NestedLoops::Scope ciclo(*cicli_);
        MostraMsg(kMsgATempo, kMsgModale, false, kColoreSfondo, kMsgDurata, TestoGen(58));
    }
}

void frmEsito::Scarica() {
    close();
}

void frmEsito::reject() {
    // Unloads first and ends the modal loop next. deleteLater puts off the deletion, so the screen
    // is still alive when exec returns.
    Form_Unload();
    QDialog::reject();
    deleteLater();
}

void frmEsito::closeEvent(QCloseEvent* event) {
    // A shown dialog closes through reject().
    QDialog::closeEvent(event);
    // Unloads only when the close is accepted. Because Form_Unload runs once, reaching both this
    // path and reject does no harm.
    if (event->isAccepted()) {
        Form_Unload();
        deleteLater();
    }
}

void frmEsito::Form_Unload() {
    // The second and any later call returns here, so the timer stops and the controls unload only
    // once.
    if (scaricato_)
        return;
    scaricato_ = true;
    tmrBeep->stop();
    ScaricaControlli(*ctl);
}
