#include "setup/frmVerPerO.h"

#include "base/ini.h"
#include "base/measurement.h"
#include "base/state.h"
#include "testrun/frmComm.h"
#include "widgets/fields.h"
#include "widgets/frmMsg.h"
#include "widgets/screen.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

std::function<QDate()> g_oggi;

// Rows 0..4 in order, 700 twips apart from the first box's top; each label 200 twips above its box.
constexpr RowSpec Row(short label, const char* key, short top) {
    return {label, tipoTesto, "LAMPAVISTA", key, true, 100, top, -1, 100, short(top - 200)};
}
constexpr RowSpec kRows[frmVerPerO::kUltimaRiga + 1] = {
    Row(14, "Comm_Modello", 400), Row(15, "Comm_Marca", 1100),         Row(16, "Comm_NOmologazione", 1800),
    Row(17, "Comm_NSerie", 2500), Row(18, "Comm_ScadRevisione", 3200),
};

// Designed sizes, twips.
constexpr int kCasellaLargh = 5800, kCasellaAlto = 285;
constexpr int kLblLargh = 5800, kLblAlto = 195;
constexpr int kCmdLargh = 1455, kCmdAlto = 975;

} // namespace

void frmVerPerO::ImpostaOrologio(std::function<QDate()> oggi) {
    g_oggi = std::move(oggi);
}

void frmVerPerO::MostraModale(QWidget* parent) {
    // The window deletes itself when it closes; the holder beneath this modal show is not deleted meanwhile.
    auto* finestra = new frmVerPerO(parent);
    EventsBeneath eventi;
    finestra->exec();
}

frmVerPerO::frmVerPerO(QWidget* parent) : DataWindow(parent, kUltimaRiga, OnClose::Delete) {
    setObjectName(QStringLiteral("frmVerPerO"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    RegistraFinestra(this);
    setFixedSize(Px(kLarghezza), Px(kAltezza));
    // Centred on the screen from its own size, with or without a window manager.
    CentraSulloSchermo(this);

    // The design: element 0 of each control array, then the four buttons.
    ctl->txt[0]->setGeometry(RectTw(0, 0, kCasellaLargh, kCasellaAlto));
    ctl->txt[0]->setFont(Arial(8.25, false));
    ctl->lbl[0]->setGeometry(RectTw(0, 0, kLblLargh, kLblAlto));
    ctl->lbl[0]->setFont(Arial(8.25, false));
    ctl->txt_Validate = [this](int i, bool& c) { txt_Validate(i, c); };

    // Caption-only buttons.
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = AddButton(QPixmap(), QSize(), Arial(8.25, false));
        b->resize(Px(kCmdLargh), Px(kCmdAlto));
        // Enter in a box must not press a button past the box's check.
        b->setAutoDefault(false);
    }

    Form_Load();
}

frmVerPerO::~frmVerPerO() = default;

void frmVerPerO::Form_Load() {
    LoadRows(IniSnapshot(stato().FileIni), [this] { ImpostaCampi(); });
}

void frmVerPerO::ImpostaCampi() {
    setWindowTitle(TestoMctc(4));
    FillRows(DescVerPer, kRows, stato().FileIni, Scaling::None);

    const int W = int(std::lround(Tw(width()))), H = int(std::lround(Tw(height())));
    const struct {
        int sx;
        QString testo;
    } pulsanti[4] = {
        {W - 3200, QStringLiteral("Ok")},
        {W - 1600, TestoMctc(kTxtAnnulla)},
        {1700, TestoMctc(128)},
        {100, QStringLiteral("Default")},
    };
    for (int i = 0; i < 4; ++i) {
        cmd[i]->move(Px(pulsanti[i].sx), Px(H - 1200));
        cmd[i]->setText(pulsanti[i].testo);
    }
}

void frmVerPerO::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmVerPerO::Form_Resize() {
    // A frame around the rows, ending above the buttons.
    const int W = int(std::lround(Tw(width()))), H = int(std::lround(Tw(height())));
    CancellaCornici(this);
    DisegnaCornice(this, 40, 70, W - 350, H - 1300);
}

void frmVerPerO::cmd_Click(int Index) {
    switch (Index) {
    case cmdOk:
        Ok();
        break;
    case cmdAnnulla:
        done(QDialog::Rejected);
        break;
    case cmdScadenza:
        ScadenzaTraUnAnno();
        break;
    case cmdDefault:
        // The instrument gets the values stored in the settings file, whatever the boxes hold; the
        // window stays open.
        Scambia(msScriviDefault);
        break;
    default:
        break;
    }
}

void frmVerPerO::Ok() {
    // The five values of the boxes; the verification writes no operator.
    QStringList& dati = misura().DatiStrumento;
    dati.clear();
    for (int r = 0; r <= kUltimaRiga; ++r)
        dati << DescVerPer[r].Valore;
    // Only this exchange's own result counts.
    bCommOk = false;
    QPointer<frmVerPerO> self(this);
    Scambia(msScriviIdentita);
    if (!self)
        return;
    // What the instrument accepted is kept, also when the window was closed while the exchange ended
    // (a Cancel clicked as the instrument window went): its rows stay until this handler has returned.
    if (bCommOk)
        Salva();
    if (!unloaded())
        done(QDialog::Accepted);
}

void frmVerPerO::Scambia(quint8 modo) {
    auto* comm = new frmComm(this);
    formComm = comm;
    connect(comm, &frmComm::Notifica, this, &frmVerPerO::formComm_Notifica, Qt::DirectConnection);
    comm->ModeService = modo;
    // The result reaches formComm_Notifica before the modal show returns. A close handled meanwhile
    // (Cancel clicked as the exchange ended) leaves the window unloaded, not deleted.
    comm->exec();
}

void frmVerPerO::formComm_Notifica(short& codice, const QVariant& param) {
    Q_UNUSED(param);
    if (codice == ntfCommOk)
        bCommOk = true;
    else if (codice == ntfCommFallito)
        bCommOk = false;
}

void frmVerPerO::Salva() {
    const Stato& s = stato();
    // A key the settings file cannot take is reported; the keys after it are not tried (the operator
    // hears of the failure once).
    for (int r = 0; r <= kUltimaRiga; ++r) {
        const tCampo& c = DescVerPer[r];
        if (c.Modificato && !c.Sezione.isEmpty() && !WriteIniOrWarn(s.FileIni, c.Sezione, c.Chiave, c.Valore))
            return;
    }
    WriteIniOrWarn(s.FileIni, QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Lingua"), s.LinguaSel);
}

void frmVerPerO::ScadenzaTraUnAnno() {
    const QDate oggi = g_oggi ? g_oggi() : QDate::currentDate();
    const QString ddmmyyyy = oggi.toString(QStringLiteral("ddMMyyyy"));
    const int anno = ddmmyyyy.mid(4, 4).toInt() + 1;
    // Day and month stay as they are: 29/02 becomes 29/02 of a year that may have none, kept as text.
    tCampo& c = DescVerPer[kUltimaRiga];
    c.Valore =
        ddmmyyyy.mid(0, 2) + QLatin1Char('/') + ddmmyyyy.mid(2, 2) + QLatin1Char('/') + QString::number(anno);
    c.Modificato = true;
    if (QLineEdit* box = ctl->txt.value(c.IndiceCtl))
        box->setText(c.Valore);
}

void frmVerPerO::txt_Validate(int Index, bool& Cancel) {
    QLineEdit* box = ctl->txt.value(Index);
    const int r = RigaDi(box);
    if (!box || r < 0 || r >= DescVerPer.size())
        return;
    if (box->text().isEmpty()) {
        MostraMsg(kMsgATempo, kMsgModale, false, kColoreSfondo, kMsgDurata, TestoMctc(kTxtValoreNonValido));
        Cancel = true;
        return;
    }
    DescVerPer[r].Modificato = true;
    DescVerPer[r].Valore = box->text();
}
