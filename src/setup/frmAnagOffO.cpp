#include "setup/frmAnagOffO.h"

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

// Designed geometry, twips.
constexpr short kLblSx = 240;
constexpr int kLblLargh = 3495, kLblAlto = 255;
constexpr int kTxtLargh = 5775, kTxtAlto = 285;
constexpr int kCmdLargh = 1410, kCmdAlto = 690;

// The rows 700 twips apart, each label 250 twips above its box.
constexpr RowSpec Row(short label, const char* key, short top) {
    return {label, tipoTesto, "OFFICINA", key, true, kLblSx, top, -1, kLblSx, short(top - 250)};
}
constexpr RowSpec kRows[frmAnagOffO::kUltimaRiga + 1] = {
    Row(9, "Denominazione", 400), Row(10, "Indirizzo", 1100), Row(11, "Localita", 1800),
    Row(52, "TelFax", 2500),      Row(13, "Web", 3200),
};

} // namespace

frmAnagOffO::frmAnagOffO(QWidget* parent) : DataWindow(parent, kUltimaRiga, OnClose::Delete) {
    setObjectName(QStringLiteral("frmAnagOffO"));
    // A fixed single border with a caption; it stays above the full-screen main window it belongs to.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    RegistraFinestra(this);
    setFixedSize(Px(kLarghezza), Px(kAltezza));

    // The design: element 0 of each control array and the two buttons.
    ctl->lbl[0]->setGeometry(RectTw(kLblSx, 0, kLblLargh, kLblAlto));
    ctl->lbl[0]->setFont(Arial(9.75, true));
    ctl->txt[0]->setGeometry(RectTw(0, 0, kTxtLargh, kTxtAlto));
    ctl->txt[0]->setFont(Arial(9.75, false));
    ctl->txt_Validate = [this](int i, bool& c) { txt_Validate(i, c); };

    for (Icona icona : {Icona::Conferma, Icona::Annulla})
        AddButton(DisegnaIcona(icona, 32), QSize(16, 16), Arial(9.75, true))
            ->resize(Px(kCmdLargh), Px(kCmdAlto));

    // The check-levels viewer has no place in any window's layout: a key combination reaches it.
    auto* livelli = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    livelli->setObjectName(QStringLiteral("scLivelli"));
    livelli->setContext(Qt::WindowShortcut);
    connect(livelli, &QShortcut::activated, this, &frmAnagOffO::MostraLivelli);

    Form_Load();
}

frmAnagOffO::~frmAnagOffO() = default;

void frmAnagOffO::Form_Load() {
    LoadRows(IniSnapshot(stato().FileIni), [this] { ImpostaCampi(); });

    CentraSulloSchermo(this, QSize(Px(LarghezzaEsterna()), Px(AltezzaEsterna())));
}

void frmAnagOffO::ImpostaCampi() {
    setWindowTitle(TestoMctc(5));
    FillRows(DescAnagOff, kRows, stato().FileIni, Scaling::None);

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

void frmAnagOffO::txt_Validate(int Index, bool& Cancel) {
    Q_UNUSED(Cancel);
    QLineEdit* box = ctl->txt.value(Index);
    const int r = RigaDi(box);
    if (!box || r < 0 || r > kUltimaRiga)
        return;
    // Characters the settings file cannot hold were refused before this check.
    DescAnagOff[r].Valore = box->text();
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
    // A registry opened earlier, still on screen, would otherwise put back what a later one stored. A
    // row this save has written counts as loaded, for an Ok tried again after a later row failed.
    const IniSnapshot ora(s.FileIni);
    for (tCampo& c : DescAnagOff) {
        if (!rowToWrite(c, ora))
            continue;
        if (!scrivi(c.Sezione, c.Chiave, c.Valore))
            return;
        storedByWindow(c, c.Valore);
    }
    if (!scrivi(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Lingua"), s.LinguaSel.toUpper()))
        return;
    Scarica();
}

void frmAnagOffO::MostraLivelli() {
    auto* viewer = new frmControlliMctc(this);
    viewer->show();
}
