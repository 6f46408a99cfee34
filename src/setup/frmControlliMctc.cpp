#include "setup/frmControlliMctc.h"

#include "base/state.h"
#include "base/utils.h"
#include "widgets/fields.h"
#include "widgets/icons.h"
#include "widgets/screen.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

struct Riga {
    const char* chiave;
    quint8 tipo;
    short alto;
    short largh;
};

// Every row stands at left 1200; the nine combo boxes offer MCTC texts 112 and 141.
const Riga kRighe[frmControlliMctc::kUltimaRiga + 1] = {
    {"NomeFile", tipoCombo, 100, 800},      {"SezDuplicate", tipoCombo, 600, 800},
    {"SezEstranee", tipoCombo, 1100, 800},  {"SezMancanti", tipoCombo, 1600, 800},
    {"KeyDuplicate", tipoCombo, 2100, 800}, {"KeyEstranee", tipoCombo, 2600, 800},
    {"KeyMancanti", tipoCombo, 3100, 800},  {"Spazi", tipoCombo, 3600, 800},
    {"Dati", tipoCombo, 4100, 800},         {"Data", tipoTesto, 4600, 2000},
    {"Versione", tipoTesto, 5100, 2000},
};
constexpr short kRigheSx = 1200;

// Designed geometry of the other controls, twips.
constexpr short kLblLargh = 1000, kLblAltezza = 255;
constexpr short kTxtAltezza = 285, kCboAltezza = 315;
constexpr short kTitoloSx = 3600, kTitoloAlto = 100, kTitoloLargh = 2700, kTitoloAltezza = 600;
// The two buttons one above the other in the right-hand column, below the heading.
constexpr short kCmdSx = 3600, kCmdLargh = 2700, kCmdAltezza = 690;
constexpr short kCmdAlto[2] = {3810, 4710};

// Fonts follow the screen like the positions: the window keeps its proportions on any screen.
QFont ArialScalato(bool grassetto) {
    return Arial(ScaleX(975) / 100.0, grassetto);
}

QRect Scalato(short sx, short alto, short largh, short altezza) {
    return RectTw(ScaleX(sx), ScaleY(alto), ScaleX(largh), ScaleY(altezza));
}

} // namespace

frmControlliMctc::frmControlliMctc(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmControlliMctc"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    RegistraFinestra(this);
    setFixedSize(Px(ScaleX(kLarghezza)), Px(ScaleY(kAltezza)));

    ctl = new Controlli(this);
    ctl->lbl[0]->setGeometry(Scalato(kLblSx, kLblAlto, kLblLargh, kLblAltezza));
    ctl->lbl[0]->setFont(ArialScalato(true));
    ctl->txt[0]->setGeometry(Scalato(0, 0, 2000, kTxtAltezza));
    ctl->txt[0]->setFont(ArialScalato(false));
    ctl->cbo[0]->setGeometry(Scalato(0, 0, 800, kCboAltezza));
    ctl->cbo[0]->setFont(ArialScalato(false));

    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setGeometry(Scalato(kTitoloSx, kTitoloAlto, kTitoloLargh, kTitoloAltezza));
    lbl1->setFont(ArialScalato(true));
    lbl1->setWordWrap(true);
    lbl1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const Icona icone[2] = {Icona::Conferma, Icona::Annulla};
    for (int i = 0; i < 2; ++i) {
        QPushButton* b = PulsanteConIcona(this, QStringLiteral("cmd_%1").arg(i), icone[i]);
        b->setFont(ArialScalato(true));
        b->setGeometry(Scalato(kCmdSx, kCmdAlto[i], kCmdLargh, kCmdAltezza));
        connect(b, &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
        cmd.append(b);
    }

    Form_Load();
}

frmControlliMctc::~frmControlliMctc() = default;

void frmControlliMctc::Form_Load() {
    InitCampi(DescControlli, kUltimaRiga);
    ImpostaCampi();
    CreaControlli(DescControlli, kUltimaRiga, *ctl);
    CaricaValori(DescControlli, kUltimaRiga, *ctl);
    // On a screen smaller than the design one the scaled width would cut the longer choices
    // ("Nein"): a combo box is never narrower than its choices need.
    for (QComboBox* box : ctl->cbo)
        box->resize(std::max(box->width(), box->sizeHint().width()), box->height());

    // Its frame is not known before it is shown: the client area is centred.
    CentraSulloSchermo(this, size());
}

void frmControlliMctc::ImpostaCampi() {
    const Stato& s = stato();
    setWindowTitle(TestoMctc(158));
    lbl1->setText(TestoMctc(158));
    cmd[0]->setText(QStringLiteral("Ok"));
    cmd[1]->setText(TestoMctc(kTxtAnnulla));

    const QStringList scelte = {TestoMctc(112), TestoMctc(141)};
    for (int i = 0; i <= kUltimaRiga; ++i) {
        tCampo& c = DescControlli[i];
        const Riga& d = kRighe[i];
        c.Etichetta = 159;
        c.Tipo = d.tipo;
        c.Sezione = QStringLiteral("LivelliMctc");
        c.Chiave = QLatin1String(d.chiave);
        c.FileOrigine = s.FileIni;
        c.Sx = short(ScaleX(kRigheSx));
        c.Alto = short(ScaleY(d.alto));
        c.Largh = short(ScaleX(d.largh));
        if (d.tipo == tipoCombo)
            c.Lista = scelte;
        // Each label stands beside its own row, at the first label's left: left where the first label
        // is designed, the eleven would be drawn over one another.
        c.EtSx = short(ScaleX(kLblSx));
        c.EtAlto = c.Alto;
    }
}

void frmControlliMctc::cmd_Click(int Index) {
    if (Index == 0 || Index == 1)
        close();
}

void frmControlliMctc::closeEvent(QCloseEvent* event) {
    // Nothing is written: what was edited here goes with the window.
    event->accept();
    deleteLater();
}
