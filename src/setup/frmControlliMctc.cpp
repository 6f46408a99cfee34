#include "setup/frmControlliMctc.h"

#include "base/ini.h"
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

// Every row stands at left 1200 and its label, MCTC text 159, beside it at the first label's left (left
// where the first label is designed, the eleven would be drawn over one another). The nine combo boxes
// offer MCTC texts 112 and 141.
constexpr RowSpec Row(const char* key, quint8 kind, short top, short width) {
    return {159, kind, "LivelliMctc", key, true, 1200, top, width, frmControlliMctc::kLblSx, top};
}
constexpr RowSpec kRows[frmControlliMctc::kUltimaRiga + 1] = {
    Row("NomeFile", tipoCombo, 100, 800),      Row("SezDuplicate", tipoCombo, 600, 800),
    Row("SezEstranee", tipoCombo, 1100, 800),  Row("SezMancanti", tipoCombo, 1600, 800),
    Row("KeyDuplicate", tipoCombo, 2100, 800), Row("KeyEstranee", tipoCombo, 2600, 800),
    Row("KeyMancanti", tipoCombo, 3100, 800),  Row("Spazi", tipoCombo, 3600, 800),
    Row("Dati", tipoCombo, 4100, 800),         Row("Data", tipoTesto, 4600, 2000),
    Row("Versione", tipoTesto, 5100, 2000),
};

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

frmControlliMctc::frmControlliMctc(QWidget* parent) : DataWindow(parent, kUltimaRiga, OnClose::Delete) {
    setObjectName(QStringLiteral("frmControlliMctc"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    RegistraFinestra(this);
    setFixedSize(Px(ScaleX(kLarghezza)), Px(ScaleY(kAltezza)));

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
    for (int i = 0; i < 2; ++i)
        AddButton(DisegnaIcona(icone[i], 32), QSize(16, 16), ArialScalato(true))
            ->setGeometry(Scalato(kCmdSx, kCmdAlto[i], kCmdLargh, kCmdAltezza));

    Form_Load();
}

frmControlliMctc::~frmControlliMctc() = default;

void frmControlliMctc::Form_Load() {
    LoadRows(IniSnapshot(stato().FileIni), [this] { ImpostaCampi(); });
    // On a screen smaller than the design one the scaled width would cut the longer choices
    // ("Nein"): a combo box is never narrower than its choices need.
    for (QComboBox* box : ctl->cbo)
        box->resize(std::max(box->width(), box->sizeHint().width()), box->height());

    // Its frame is not known before it is shown: the client area is centred.
    CentraSulloSchermo(this, size());
}

void frmControlliMctc::ImpostaCampi() {
    setWindowTitle(TestoMctc(158));
    lbl1->setText(TestoMctc(158));
    cmd[0]->setText(QStringLiteral("Ok"));
    cmd[1]->setText(TestoMctc(kTxtAnnulla));

    FillRows(DescControlli, kRows, stato().FileIni, Scaling::Screen);
    const QStringList scelte = {TestoMctc(112), TestoMctc(141)};
    for (tCampo& c : DescControlli)
        if (c.Tipo == tipoCombo)
            c.Lista = scelte;
}

void frmControlliMctc::cmd_Click(int Index) {
    // Nothing is written: what was edited here goes with the window.
    if (Index == 0 || Index == 1)
        Scarica();
}
