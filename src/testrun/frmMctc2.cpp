#include "testrun/frmMctc2.h"

#include "base/ini.h"
#include "base/measurement.h"
#include "base/state.h"
#include "base/utils.h"
#include "testrun/printTables.h"
#include "testrun/vehicledata.h"
#include "widgets/fields.h"
#include "widgets/frmMsg.h"
#include "widgets/icons.h"
#include "widgets/screen.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// The rows after the vehicle and customer data: headlamp height, inclination and the symmetric beam.
constexpr int kRigaAltezza = 12, kRigaInclinazione = 13, kRigaSimmetrico = 14;

// Where a place is measured from: the screen's left or top edge, or its middle.
enum class Origin : quint8 { Edge, Middle };

// One row: its label and control, where its value lives, and its place in design twips. The vehicle and
// customer rows read the settings file's VEICOLO in manual mode and the acceptance file when a booking
// is being tested; the other rows always read the settings file. A label stands at labelLeft less
// labelInset, each scaled on its own.
struct Row {
    short label;
    quint8 kind;
    const char* section; // the settings file
    const char* key;
    const char* acceptanceSection; // nullptr: read from the settings file in either mode
    const char* acceptanceKey;
    Origin leftFrom;
    short left;
    Origin topFrom;
    short top;
    short width; // -1 keeps the designed width (rows 1-11 take row 0's)
    short labelLeft, labelInset;
};

constexpr const char* V = "VEICOLO";
constexpr const char* I = "IMPOSTAZIONI";
constexpr const char* D = "DatiLibrettoVeicolo";
constexpr const char* P = "Prenotazione";
constexpr Origin E = Origin::Edge, M = Origin::Middle;

// clang-format off
constexpr Row kRows[] = {
    // The vehicle, below the middle of the screen at the left.
    {58,  tipoTesto, V, "Marca",        D, "Fabbrica",             E, 2890, M, 1400, 4000, 240,  100},
    {45,  tipoTesto, V, "Modello",      D, "Tipo",                 E, 2890, M, 2100, -1,   240,  100},
    {60,  tipoTesto, V, "Allestimento", D, "TipoMotore",           E, 2890, M, 2800, -1,   240,  100},
    {37,  tipoTesto, V, "Targa",        D, "Targa",                E, 2890, M, 3500, -1,   240,  100},
    {57,  tipoTesto, V, "Telaio",       D, "Telaio",               E, 2890, M, 4200, -1,   240,  100},
    {62,  tipoTesto, V, "AnnoImm",      D, "AnnoPrimaImm",         E, 2890, M, 4900, -1,   240,  100},
    // The customer, beside it.
    {47,  tipoTesto, V, "NomeCliente",  P, "CognomeDenominazione", E, 9635, M, 1400, -1,   7385, 100},
    {10,  tipoTesto, V, "Indirizzo",    P, "Indirizzo",            E, 9635, M, 2100, -1,   7385, 100},
    {51,  tipoTesto, V, "Citta",        P, "Citta",                E, 9635, M, 2800, -1,   7385, 100},
    {52,  tipoTesto, V, "Telefono",     P, "Telefono",             E, 9635, M, 3500, -1,   7385, 100},
    {142, tipoTesto, V, "Operatore",    P, "Operatore",            E, 9635, M, 4200, -1,   7385, 100},
    {53,  tipoTesto, V, "Note",         P, "Note",                 E, 9635, M, 4900, -1,   7385, 100},
    // The headlamp, in the upper frames.
    {118, tipoTesto, I, "AltezzaFaro",      nullptr, nullptr,      E, 2890, E, 2750, 1500, 240,  50},
    {119, tipoTesto, I, "InclinazioneFaro", nullptr, nullptr,      E, 4215, E, 3500, 1500, 240,  50},
    {140, tipoCheck, I, "Simmetrico",       nullptr, nullptr,      M, 2650, E, 2950, -1,   0,    0},
};
// clang-format on
static_assert(std::size(kRows) == kRigaSimmetrico + 1);

// An 800 x 600 screen, in twips: its buttons keep their designed height.
constexpr int kLarghezza800 = 800 * kTwipsPerPixel;

// Designed geometry, twips.
constexpr int kLblSx = 240, kLblLargh = 3975, kLblAlto = 255;
constexpr int kTxtLargh = 4095, kTxtAlto = 285;
constexpr int kChkLato = 255;
constexpr int kPicLargh = 820, kPicAlto = 810;
constexpr int kFaroLargh = 2175, kFaroAlto = 375;

} // namespace

frmMctc2::frmMctc2(QWidget* parent) : DataWindow(parent, kUltimaRiga, OnClose::Delete) {
    setObjectName(QStringLiteral("frmMctc2"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    RegistraFinestra(this);

    // The design: element 0 of each control array, the buttons, the picture and its caption.
    ctl->lbl[0]->setGeometry(RectTw(kLblSx, 0, kLblLargh, kLblAlto));
    ctl->lbl[0]->setFont(Arial(9.75, true));
    ctl->txt[0]->setGeometry(RectTw(0, 0, kTxtLargh, kTxtAlto));
    ctl->txt[0]->setFont(Arial(9.75, true));
    ctl->chk[0]->setGeometry(RectTw(0, 0, kChkLato, kChkLato));
    ctl->txt_Validate = [this](int i, bool& c) { txt_Validate(i, c); };
    ctl->chk_Click = [this](int i) { chk_Click(i); };

    for (Icona icona : {Icona::Conferma, Icona::Neutra, Icona::Chiudi})
        AddButton(DisegnaIcona(icona), QSize(50, 50), Arial(9.75, false));
    picSim = new QLabel(this);
    picSim->setObjectName(QStringLiteral("picSim"));
    picSim->setScaledContents(true);
    picSim->resize(Px(kPicLargh), Px(kPicAlto));
    lblFaro = new QLabel(this);
    lblFaro->setObjectName(QStringLiteral("lblFaro"));
    lblFaro->setFont(Arial(9.75, true));
    lblFaro->resize(Px(kFaroLargh), Px(kFaroAlto));

    Form_Load();
}

frmMctc2::~frmMctc2() = default;

void frmMctc2::Form_Load() {
    Stato& s = stato();
    setWindowState(windowState() | Qt::WindowMaximized);
    CopriSchermo(this);

    // The settings file is read once for the whole load.
    const IniSnapshot impostazioni(s.FileIni);
    LoadRows(impostazioni, [&] { ImpostaCampi(impostazioni); });
    for (int i = kRigaAltezza; i <= kRigaSimmetrico; ++i)
        ctl->lbl[i]->resize(Px(2000), ctl->lbl[i]->height());

    // The inclination is asked afresh for every test.
    ctl->txt[DescMctc2[kRigaInclinazione].IndiceCtl]->clear();
    if (WriteIniOrWarn(s.FileIni, QLatin1String(I), QStringLiteral("InclinazioneFaro"), QString()))
        storedByWindow(DescMctc2[kRigaInclinazione], QString());

    for (QLabel* l : ctl->lbl)
        l->resize(l->width(), Px(ScaleY(Tw16(Tw(l->height())))));
}

void frmMctc2::ImpostaCampi(const IniSnapshot& impostazioni) {
    Stato& s = stato();

    QFont font = ctl->lbl[0]->font();
    font.setPointSize(std::max(1, ScaleX(10)));
    ctl->lbl[0]->setFont(font);

    const double W = s.ScreenW, H = s.ScreenH;
    const bool accettazione = s.gIniFile && s.StatoCiclo == cicloDatiVeicolo;
    const auto da = [](Origin o, double lato) { return o == Origin::Middle ? lato / 2 : 0.0; };
    for (int r = 0; r <= kRigaSimmetrico; ++r) {
        const Row& d = kRows[r];
        tCampo& c = DescMctc2[r];
        c.Etichetta = d.label;
        c.Tipo = d.kind;
        const bool dalFileAcc = accettazione && d.acceptanceSection;
        c.Sezione = QLatin1String(dalFileAcc ? d.acceptanceSection : d.section);
        c.Chiave = QLatin1String(dalFileAcc ? d.acceptanceKey : d.key);
        c.FileOrigine = dalFileAcc ? s.gFileAcc : s.FileIni;
        c.Modificabile = !dalFileAcc;
        c.Sx = Tw16(da(d.leftFrom, W) + ScaleX(d.left));
        c.Alto = Tw16(da(d.topFrom, H) + ScaleY(d.top));
        c.Largh = d.width < 0 ? short(-1) : Tw16(ScaleX(d.width));
        c.EtSx = Tw16(da(d.leftFrom, W) + ScaleX(d.labelLeft) - ScaleX(d.labelInset));
        c.EtAlto = c.Alto;
    }
    // A height set automatically is locked, and its label greyed with it.
    tCampo& altezza = DescMctc2[kRigaAltezza];
    altezza.Modificabile = !s.gAltezzaFaroAuto;
    altezza.EtichettaSegue = 1;

    tCampo& simmetrico = DescMctc2[kRigaSimmetrico];
    QString memorizzato;
    impostazioni.Leggi(QLatin1String(I), QStringLiteral("Simmetrico"), memorizzato);
    simmetrico.Predefinito = SimmetricoPredefinito(memorizzato);
    MostraFaro(simmetrico.Predefinito == 1);

    // The fixed controls.
    lblFaro->move(Px(Tw16(2 * W / 3 + ScaleX(1800))), Px(ScaleY(2350)));
    lblFaro->resize(lblFaro->width(), Px(ScaleY(kFaroAlto)));
    QFont faro = lblFaro->font();
    faro.setPointSize(std::max(1, ScaleX(10)));
    lblFaro->setFont(faro);
    picSim->move(Px(Tw16(2 * W / 3 + ScaleX(2000))), Px(ScaleY(2750)));

    const int altezzaPulsanti = s.ScreenW == kLarghezza800 ? 1000 : ScaleY(1170);
    QFont fontPulsanti = cmd[buttonConfirm]->font();
    fontPulsanti.setPointSize(std::max(1, ScaleX(14)));
    for (int i : {buttonConfirm, buttonUnused, buttonClose}) {
        cmd[i]->setGeometry(RectTw(Tw16(i * W / 3), Tw16(H / 2 - ScaleY(500)), Tw16(W / 3), altezzaPulsanti));
        cmd[i]->setFont(fontPulsanti);
    }
    cmd[buttonConfirm]->setText(TestoMctc(113));
    cmd[buttonUnused]->setText(TestoMctc(114));
    cmd[buttonUnused]->setEnabled(false);
    cmd[buttonClose]->setText(TestoMctc(7));
}

void frmMctc2::MostraFaro(bool simmetrico) {
    // A missing picture leaves the area empty.
    const QString file =
        stato().PathDati + (simmetrico ? QStringLiteral("faro1.jpg") : QStringLiteral("faro0.jpg"));
    QPixmap pm;
    pm.load(file);
    picSim->setProperty("picture", file);
    if (pm.isNull())
        picSim->clear();
    else
        picSim->setPixmap(pm);
    lblFaro->setText(TestoMctc(simmetrico ? 120 : 121));
}

void frmMctc2::Form_Resize() {
    CancellaCornici(this);
    DisegnaCornice(this, ScaleX(100), ScaleY(2000), ScaleX(7000), ScaleY(4500));
    DisegnaCornice(this, ScaleX(7500), ScaleY(2000), ScaleX(15000), ScaleY(4500));
}

void frmMctc2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmMctc2::cmd_Click(int Index) {
    switch (Index) {
    case buttonConfirm:
        Conferma();
        break;
    case buttonClose:
        Scarica();
        break;
    default:
        break;
    }
}

void frmMctc2::Conferma() {
    Stato& s = stato();
    // The measurement needs a height: a confirm without a usable one (never typed, and the stored
    // value missing or not a number) is refused like a bad height typed into the field, before
    // anything is saved.
    QString altezza;
    if (DescMctc2[kRigaAltezza].Modificato)
        altezza = DescMctc2[kRigaAltezza].Valore;
    else
        LeggiIni(s.FileIni, QLatin1String(I), QStringLiteral("AltezzaFaro"), altezza);
    double valore = 0;
    if (!NumeroLocale(altezza, &valore)) {
        MostraMsg(kMsgATempo, kMsgModale, false, kColoreSfondo, kMsgDurata, TestoMctc(kTxtValoreNonValido));
        return;
    }

    // Only rows read from the settings file go back to it; an acceptance file is never written. A row
    // that cannot be saved stops the confirm: the results re-read the beam type from the settings file,
    // so measuring now would judge the test with a setting the operator did not choose.
    // A row the operator left as loaded does not put back what the setup stored meanwhile (the
    // operator's name). A row this confirm has written counts as loaded, for a confirm tried again.
    const IniSnapshot ora(s.FileIni);
    for (tCampo& c : DescMctc2) {
        if (c.FileOrigine != s.FileIni || !rowToWrite(c, ora))
            continue;
        if (!WriteIniOrWarn(s.FileIni, c.Sezione, c.Chiave, c.Valore))
            return;
        storedByWindow(c, c.Valore);
    }
    // The report names the car shown here, whatever the files hold by the time the results are computed.
    ConfermaVeicolo({DescMctc2[0].Valore, DescMctc2[1].Valore, DescMctc2[3].Valore, DescMctc2[4].Valore,
                     DescMctc2[5].Valore});
    misura().gAltezzaAnab = float(valore);

    QPointer<frmMctc2> self(this);
    short codice = ntfAvvioMisura;
    // The holder sets StatoCiclo to the value carried.
    emit Notifica(codice, QVariant(int(cicloMisura)));
    if (self)
        Scarica();
}

void frmMctc2::txt_Validate(int Index, bool& Cancel) {
    QLineEdit* box = ctl->txt.value(Index);
    const int r = RigaDi(box);
    if (!box || r < 0 || r >= DescMctc2.size())
        return;
    const QString t = box->text();
    // A locked height (set automatically) is not checked: the operator could not correct it, and
    // the focus must be able to leave it.
    if (r == kRigaAltezza && DescMctc2[kRigaAltezza].Modificabile && !AltezzaValida(t)) {
        MostraMsg(kMsgATempo, kMsgModale, false, kColoreSfondo, kMsgDurata, TestoMctc(kTxtValoreNonValido));
        Cancel = true;
        return;
    }
    DescMctc2[r].Modificato = true;
    DescMctc2[r].Valore = t;
}

void frmMctc2::chk_Click(int Index) {
    QCheckBox* box = ctl->chk.value(Index);
    const int r = RigaDi(box);
    if (!box || r < 0 || r >= DescMctc2.size())
        return;
    DescMctc2[r].Valore = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    DescMctc2[r].Modificato = true;
    if (r == kRigaSimmetrico)
        MostraFaro(box->isChecked());
}
