#include "setup/frmAnagOffO.h"

#include "base/ansi.h"
#include "base/ini.h"
#include "base/state.h"
#include "setup/frmControlliMctc.h"
#include "widgets/fields.h"
#include "widgets/frmMsg.h"
#include "widgets/icons.h"
#include "widgets/screen.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace {

struct Riga {
    short etichetta;
    const char* chiave;
};

const Riga kRighe[frmAnagOffO::kUltimaRiga + 1] = {
    {9, "Denominazione"}, {10, "Indirizzo"}, {11, "Localita"}, {52, "TelFax"}, {13, "Web"},
};

// Designed geometry, twips.
constexpr int kLblSx = 240, kLblLargh = 3495, kLblAlto = 255;
constexpr int kTxtLargh = 5775, kTxtAlto = 285;
constexpr int kCmdLargh = 1410, kCmdAlto = 690;

} // namespace

frmAnagOffO::frmAnagOffO(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmAnagOffO"));
    // A fixed single border with a caption; it stays above the full-screen main window it belongs to.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    RegistraFinestra(this);
    setFixedSize(Px(kLarghezza), Px(kAltezza));

    // The design: element 0 of each control array and the two buttons.
    ctl = new Controlli(this);
    ctl->lbl[0]->setGeometry(RectTw(kLblSx, 0, kLblLargh, kLblAlto));
    ctl->lbl[0]->setFont(Arial(9.75, true));
    ctl->txt[0]->setGeometry(RectTw(0, 0, kTxtLargh, kTxtAlto));
    ctl->txt[0]->setFont(Arial(9.75, false));
    ctl->txt_KeyPress = [this](int i, int& k) { txt_KeyPress(i, k); };
    ctl->txt_Validate = [this](int i, bool& c) { txt_Validate(i, c); };

    const Icona icone[2] = {Icona::Conferma, Icona::Annulla};
    for (int i = 0; i < 2; ++i) {
        QPushButton* b = PulsanteConIcona(this, QStringLiteral("cmd_%1").arg(i), icone[i]);
        b->setFont(Arial(9.75, true));
        b->resize(Px(kCmdLargh), Px(kCmdAlto));
        connect(b, &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
        cmd.append(b);
    }

    // The check-levels viewer has no place in any window's layout: a key combination reaches it.
    auto* livelli = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    livelli->setObjectName(QStringLiteral("scLivelli"));
    livelli->setContext(Qt::WindowShortcut);
    connect(livelli, &QShortcut::activated, this, &frmAnagOffO::MostraLivelli);

    Form_Load();
}

frmAnagOffO::~frmAnagOffO() = default;

void frmAnagOffO::Form_Load() {
    InitCampi(DescAnagOff, kUltimaRiga);
    ImpostaCampi();
    CreaControlli(DescAnagOff, kUltimaRiga, *ctl);
    CaricaValori(DescAnagOff, kUltimaRiga, *ctl);

    CentraSulloSchermo(this, QSize(Px(LarghezzaEsterna()), Px(AltezzaEsterna())));
}

void frmAnagOffO::ImpostaCampi() {
    const Stato& s = stato();
    setWindowTitle(TestoMctc(5));

    for (int i = 0; i <= kUltimaRiga; ++i) {
        tCampo& c = DescAnagOff[i];
        c.Etichetta = kRighe[i].etichetta;
        c.Tipo = tipoTesto;
        c.Sezione = QStringLiteral("OFFICINA");
        c.Chiave = QLatin1String(kRighe[i].chiave);
        c.FileOrigine = s.FileIni;
        c.Modificabile = true;
        c.Sx = kLblSx;
        c.Alto = short(400 + 700 * i);
        c.EtSx = c.Sx;
        c.EtAlto = short(c.Alto - 250);
    }

    const int W = LarghezzaEsterna(), H = AltezzaEsterna();
    cmd[0]->move(Px(W - 4000), Px(H - 1200));
    cmd[0]->setText(QStringLiteral("Ok"));
    cmd[1]->move(Px(W - 1800), Px(H - 1200));
    cmd[1]->setText(TestoMctc(kTxtAnnulla));
}

void frmAnagOffO::Form_Resize() {
    CancellaCornici(this);
    DisegnaCornice(this, 100, 100, LarghezzaEsterna() - 200, AltezzaEsterna() - 1250);
}

void frmAnagOffO::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmAnagOffO::txt_KeyPress(int Index, int& KeyAscii) {
    const int r = RigaDi(ctl->txt.value(Index));
    if (r >= 0 && r <= kUltimaRiga && !DescAnagOff[r].Modificabile)
        KeyAscii = 0;
}

void frmAnagOffO::txt_Validate(int Index, bool& Cancel) {
    QLineEdit* box = ctl->txt.value(Index);
    const int r = RigaDi(box);
    if (!box || r < 0 || r > kUltimaRiga)
        return;
    const QString testo = box->text();
    // The settings file holds Windows-1252 text: a character it cannot hold would be stored as "?".
    // The operator is told which characters, and the box keeps the focus.
    const QString esclusi = NonAnsi(testo);
    if (!esclusi.isEmpty()) {
        MostraMsg(kMsgATempo, kMsgModale, false, kColoreSfondo, kMsgDurata,
                  TestoMctc(kTxtValoreNonValido) + QLatin1Char('\n') + esclusi);
        Cancel = true;
        return;
    }
    DescAnagOff[r].Valore = testo;
    DescAnagOff[r].Modificato = true;
}

void frmAnagOffO::cmd_Click(int Index) {
    switch (Index) {
    case 0:
        Salva();
        break;
    case 1:
        Scarica();
        break;
    default:
        break;
    }
}

void frmAnagOffO::Salva() {
    Stato& s = stato();
    // A write that fails stops the save and is reported; the window stays open with the operator's
    // values, to try again or to close.
    const auto scrivi = [&s](const QString& sezione, const QString& chiave, const QString& valore) {
        return WriteIniOrWarn(s.FileIni, sezione, chiave, valore);
    };
    for (const tCampo& c : DescAnagOff) {
        if (c.Modificato && !c.Sezione.isEmpty() && !scrivi(c.Sezione, c.Chiave, c.Valore))
            return;
    }
    if (!scrivi(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Lingua"), s.LinguaSel.toUpper()))
        return;
    Scarica();
}

void frmAnagOffO::MostraLivelli() {
    auto* viewer = new frmControlliMctc(this);
    viewer->show();
}

void frmAnagOffO::Scarica() {
    close();
}

void frmAnagOffO::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
    deleteLater();
}

void frmAnagOffO::Form_Unload() {
    if (scaricato_)
        return;
    scaricato_ = true;
    ScaricaControlli(*ctl);
}
