#include "testrun/frmComm.h"

#include "base/ini.h"
#include "base/state.h"
#include "testrun/commSettings.h"
#include "testrun/printTables.h"
#include "testrun/receiver.h"
#include "testrun/serialLink.h"
#include "widgets/screen.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include <cmath>

namespace {

double g_scalaTempo = 1.0;

// Design places, twips.
constexpr int kAltezzaTitolo = 600;
const QRect kTx(120, 600, 7215, 255);
const QRect kRx(120, 840, 7215, 255);
const QRect kLista(5040, 1200, 1815, 2160);
const QRect kChiudi(5040, 3480, 1815, 375);
const QRect kPannello(0, 1080, 4815, 3015);
const QRect kImmagine(120, 1200, 4575, 2775);
constexpr int kLampada = 240;
constexpr int kPuntiTitolo = 24;
// The smallest size a long status shrinks to before it is shortened.
constexpr int kPuntiMinimi = 8;

QRect PxRect(const QRect& tw) {
    return RectTw(tw.x(), tw.y(), tw.width(), tw.height());
}

// The window's picture: a headlamp casting its beam on the aiming screen.
QPixmap Immagine(QSize size) {
    QPixmap pm(size.expandedTo(QSize(1, 1)));
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = pm.width(), h = pm.height();
    const QPointF lampada(w * 0.2, h * 0.55);
    const double r = std::min(w, h) * 0.16;

    QPainterPath fascio;
    fascio.moveTo(lampada + QPointF(0, -r * 0.8));
    fascio.lineTo(w * 0.92, h * 0.2);
    fascio.lineTo(w * 0.92, h * 0.78);
    fascio.lineTo(lampada + QPointF(0, r * 0.8));
    fascio.closeSubpath();
    QLinearGradient luce(lampada, QPointF(w * 0.92, lampada.y()));
    luce.setColorAt(0, QColor(255, 240, 150, 220));
    luce.setColorAt(1, QColor(255, 240, 150, 40));
    p.fillPath(fascio, luce);

    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.drawLine(QPointF(w * 0.92, h * 0.12), QPointF(w * 0.92, h * 0.86));
    p.setPen(QPen(QColor(60, 60, 60), 1, Qt::DashLine));
    p.drawLine(QPointF(w * 0.86, h * 0.49), QPointF(w * 0.98, h * 0.49));

    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(200, 205, 215));
    p.drawEllipse(lampada, r, r);
    p.setBrush(QColor(255, 250, 210));
    p.drawEllipse(lampada, r * 0.55, r * 0.55);
    return pm;
}

} // namespace

LampadaComm::LampadaComm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shaComm"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LampadaComm::imposta(Lampada l) {
    if (l == lampada_)
        return;
    lampada_ = l;
    update();
}

QColor LampadaComm::colore() const {
    switch (lampada_) {
    case Lampada::Bianca:
        return QColor(255, 255, 255);
    case Lampada::Rossa:
        return QColor(255, 0, 0);
    case Lampada::Verde:
        return QColor(0, 255, 0);
    case Lampada::Spenta:
        break;
    }
    return QColor(128, 128, 128);
}

void LampadaComm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colore());
    p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}

void frmComm::ImpostaScalaTempo(double scala) {
    g_scalaTempo = scala > 0 ? scala : 1.0;
}

double frmComm::ScalaTempo() {
    return g_scalaTempo;
}

frmComm::frmComm(QWidget* parent) : QDialog(parent), scala_(g_scalaTempo) {
    setObjectName(QStringLiteral("frmComm"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    RegistraFinestra(this);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);

    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFrameShape(QFrame::Box);
    Shape2->setGeometry(PxRect(kPannello));
    Shape2->setAttribute(Qt::WA_TransparentForMouseEvents);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(PxRect(kImmagine));
    Image1->setPixmap(Immagine(Image1->size()));

    lbl = new QLabel(this);
    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setFont(QFont(QStringLiteral("MS Sans Serif"), kPuntiTitolo, QFont::Bold));
    lbl->setAlignment(Qt::AlignCenter);
    lbl->setVisible(false);

    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSizeF(8.25);
    lblTx = new QLabel(this);
    lblTx->setObjectName(QStringLiteral("lblTx"));
    lblTx->setFont(courier);
    lblTx->setGeometry(PxRect(kTx));
    lblRx = new QLabel(this);
    lblRx->setObjectName(QStringLiteral("lblRx"));
    lblRx->setFont(courier);
    lblRx->setGeometry(PxRect(kRx));

    lstDbg = new QListWidget(this);
    lstDbg->setObjectName(QStringLiteral("lstDbg"));
    lstDbg->setFont(courier);
    lstDbg->setGeometry(PxRect(kLista));

    cmd = new QPushButton(this);
    cmd->setObjectName(QStringLiteral("cmd"));
    cmd->setGeometry(PxRect(kChiudi));
    connect(cmd, &QPushButton::clicked, this, &frmComm::cmd_Click);

    shaComm = new LampadaComm(this);
    shaComm->setGeometry(PxRect(QRect(60, 60, kLampada, kLampada)));

    tmrComm = new QTimer(this);
    tmrComm->setObjectName(QStringLiteral("tmrComm"));
    // The pacing is the exchange's own: no coarse timer slack added to it.
    tmrComm->setTimerType(Qt::PreciseTimer);
    connect(tmrComm, &QTimer::timeout, this, &frmComm::tmrComm_Timer);

    commApp = new SerialLink(this);
    connect(commApp, &SerialLink::bytesReceived, this, &frmComm::OnBytes);
    connect(commApp, &SerialLink::lineError, this, &frmComm::OnErroreLinea);

    cicli_ = new NestedLoops(this);
}

int frmComm::exec() {
    NestedLoops::Scope ciclo(*cicli_);
    return QDialog::exec();
}

frmComm::~frmComm() {
    ChiudiPorta(*commApp);
}

short frmComm::mEsito() const {
    return exchange_ ? exchange_->mEsito() : ntfCommFallito;
}

quint8 frmComm::bytStsRx() const {
    return exchange_ ? exchange_->ricevitore().bytStsRx() : 0;
}

void frmComm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!caricata_) {
        caricata_ = true;
        Form_Load();
    }
}

void frmComm::Form_Load() {
    Stato& s = stato();
    // Both sides from the horizontal scale, so the window keeps its 2 : 1 shape on any screen. Its
    // controls keep their designed places, so on a screen smaller than the design it keeps its designed
    // size: shrunk with the screen it would leave the close button outside it.
    const int w = std::max(ScaleX(8000), 8000), h = std::max(ScaleX(4000), 4000);
    QRect area = QRect(0, 0, Px(s.ScreenW), Px(s.ScreenH));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        area.moveTopLeft(screen->geometry().topLeft());
    setGeometry(RectTw(Tw(area.x()) + (s.ScreenW - w) / 2, Tw(area.y()) + (s.ScreenH - h) / 2, w, h));

    Shape1->setGeometry(rect());
    Shape1->lower();
    Shape2->lower();
    // The status line spans the top band beside the lamp, as far from the right edge as from the left,
    // so that a short title stays centred on the window and a long one never runs over the lamp.
    const int margine = shaComm->geometry().right() + 1 + shaComm->x();
    lbl->setGeometry(margine, 0, width() - 2 * margine, Px(kAltezzaTitolo));

    CaricaLingua(s.FileLingue, s.LinguaSel, 67, s.strLingua);
    // The start of this exchange is stamped for the report and the results.
    PreparaStampa(0);
    PreparaStampa(1);

    cmd->setText(TestoGen(18));

    exchange_ = new Exchange(ModeService, this);
    connect(exchange_, &Exchange::mostra, this, &frmComm::Aggiorna);
    connect(exchange_, &Exchange::timerCambiato, this, &frmComm::OnTimerCambiato);
    connect(exchange_, &Exchange::invia, this,
            [this](const QByteArray& frame) { InviaBuffer(*commApp, frame); });
    connect(exchange_, &Exchange::chiusura, this, &frmComm::ChiusuraRichiesta);
    exchange_->Carica();
    lbl->setVisible(true);

    const bool impostazioni = LeggiImpostazioniComm(s.FileIni);
    const bool aperta = ApriPorta(*commApp);
    QString motivo;
    if (!aperta)
        motivo = impostazioni ? commApp->errore() : TestoMctc(157) + QStringLiteral(": ") + commApp->errore();
    exchange_->Avvia(aperta, motivo);
}

void frmComm::Aggiorna() {
    if (!exchange_)
        return;
    if (testoStato_ != exchange_->testo()) {
        testoStato_ = exchange_->testo();
        AdattaTitolo();
    }
    lblTx->setText(exchange_->hexTx());
    lblRx->setText(exchange_->hexRx());
    shaComm->imposta(exchange_->lampada());
    const QStringList& righe = exchange_->righeDebug();
    // The list only grows, at the top.
    for (int i = int(righe.size() - lstDbg->count()) - 1; i >= 0; --i)
        lstDbg->insertItem(0, righe.at(i));
}

void frmComm::AdattaTitolo() {
    // A long text (the reason a port did not open) wraps and shrinks until it fits the title band; one
    // that does not fit even then (a device name of no real device) loses its middle.
    const QString& testo = testoStato_;
    const int larghezza = lbl->width() - 8;
    const auto entra = [&](const QFont& f, const QString& t, bool aCapo) {
        const QFontMetrics fm(f);
        const QRect r = fm.boundingRect(QRect(0, 0, larghezza, 10000), aCapo ? Qt::TextWordWrap : 0, t);
        return r.width() <= larghezza && r.height() <= lbl->height();
    };
    QFont f = lbl->font();
    bool aCapo = false;
    bool entrato = false;
    for (int punti = kPuntiTitolo; punti >= kPuntiMinimi && !entrato; --punti) {
        f.setPointSize(punti);
        aCapo = !entra(f, testo, false);
        entrato = !aCapo || entra(f, testo, true);
    }
    QString mostrato = testo;
    if (!entrato) {
        const QFontMetrics fm(f);
        // As many characters as the lines hold, less a quarter of a line at each try.
        for (int spazio = larghezza * std::max(1, lbl->height() / fm.lineSpacing()); spazio > 0;
             spazio -= larghezza / 4) {
            mostrato = fm.elidedText(testo, Qt::ElideMiddle, spazio);
            if (entra(f, mostrato, true))
                break;
        }
    }
    lbl->setWordWrap(aCapo);
    lbl->setFont(f);
    lbl->setText(mostrato);
}

void frmComm::OnTimerCambiato(int intervallo, bool attivo) {
    if (attivo)
        tmrComm->start(std::max(1, int(std::lround(intervallo * scala_))));
    else
        tmrComm->stop();
}

void frmComm::tmrComm_Timer() {
    if (exchange_)
        exchange_->Tick();
}

void frmComm::OnBytes(const QByteArray& chunk) {
    if (!exchange_ || scaricata_)
        return;
    for (const QString& testo : exchange_->Ricevi(chunk))
        SegnalaErrore(testo);
}

void frmComm::OnErroreLinea(int evento, const QString& descrizione) {
    if (scaricata_)
        return;
    SegnalaErrore(TestoRecSts(evento, descrizione));
}

void frmComm::SegnalaErrore(const QString& testo) {
    // The port's notifications end here: a box opened inside one would hold back every further byte
    // until the operator closed it. The box opens from the event loop instead, and the bytes that
    // arrive meanwhile go on reaching the receiver.
    // Each cause is shown once in a window's life: an instrument that keeps sending overlong frames
    // gives one box, and once it is closed the operator can reach the close button.
    if (erroriMostrati_.contains(testo))
        return;
    erroriMostrati_.insert(testo);
    erroriInAttesa_ << testo;
    if (!mostraInArrivo_) {
        mostraInArrivo_ = true;
        QMetaObject::invokeMethod(this, &frmComm::MostraErrori, Qt::QueuedConnection);
    }
}

void frmComm::MostraErrori() {
    mostraInArrivo_ = false;
    // One box at a time: the loop below that shows the open one also shows what queued up meanwhile.
    if (!erroreAperto_.isEmpty())
        return;
    NestedLoops::Scope ciclo(*cicli_);
    while (!scaricata_ && !erroriInAttesa_.isEmpty()) {
        erroreAperto_ = erroriInAttesa_.takeFirst();
        MostraErrRs232(this, erroreAperto_);
        erroreAperto_.clear();
    }
    if (chiusuraInSospeso_ && !scaricata_) {
        chiusuraInSospeso_ = false;
        close();
    }
}

bool frmComm::BoxInCorso() const {
    return !erroreAperto_.isEmpty() || !erroriInAttesa_.isEmpty();
}

void frmComm::ChiusuraRichiesta() {
    // The timer keeps ticking while an "Err Rs232" box is open, and the exchange may end meanwhile: the
    // window unloads once the operator has seen every box.
    if (BoxInCorso()) {
        chiusuraInSospeso_ = true;
        return;
    }
    close();
}

void frmComm::cmd_Click() {
    close();
}

void frmComm::closeEvent(QCloseEvent* event) {
    // A close from elsewhere while an "Err Rs232" box is open waits for the box, as the exchange's own.
    if (!scaricata_ && !erroreAperto_.isEmpty()) {
        chiusuraInSospeso_ = true;
        event->ignore();
        return;
    }
    // Also a window closed while hidden reports its result.
    if (!scaricata_)
        Form_Unload();
    QDialog::closeEvent(event);
}

void frmComm::reject() {
    if (!scaricata_ && !erroreAperto_.isEmpty()) {
        chiusuraInSospeso_ = true;
        return;
    }
    if (!scaricata_)
        Form_Unload();
    QDialog::reject();
}

void frmComm::Form_Unload() {
    scaricata_ = true;
    erroriInAttesa_.clear();
    tmrComm->stop();
    if (exchange_)
        exchange_->Interrompi();
    ChiudiPorta(*commApp);
    short codice = mEsito();
    {
        // The holder's handler runs here, before the holder's modal show returns; in a measurement it
        // runs the whole outcome screen.
        NestedLoops::Scope ciclo(*cicli_);
        emit Notifica(codice, QVariant(0));
    }
    // Held back until the holder's modal show has returned.
    deleteLater();
}
