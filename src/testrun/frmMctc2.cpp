#include "testrun/frmMctc2.h"

#include "base/ini.h"
#include "base/measurement.h"
#include "base/state.h"
#include "base/utils.h"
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

const QString kImpostazioni = QStringLiteral("IMPOSTAZIONI");

// The rows after the vehicle and customer data: headlamp height, inclination and the symmetric beam.
constexpr int kRigaAltezza = 12, kRigaInclinazione = 13, kRigaSimmetrico = 14;
// The last vehicle row; the customer rows follow it.
constexpr int kUltimaRigaVeicolo = 5;

struct Riga {
    short etichetta;
    const char* chiaveManuale; // VEICOLO
    const char* sezioneAcc;    // acceptance file
    const char* chiaveAcc;
};

// Rows 0..11: the vehicle (0-5) and customer (6-11) data.
const Riga kRighe[kRigaAltezza] = {
    {58, "Marca", "DatiLibrettoVeicolo", "Fabbrica"},
    {45, "Modello", "DatiLibrettoVeicolo", "Tipo"},
    {60, "Allestimento", "DatiLibrettoVeicolo", "TipoMotore"},
    {37, "Targa", "DatiLibrettoVeicolo", "Targa"},
    {57, "Telaio", "DatiLibrettoVeicolo", "Telaio"},
    {62, "AnnoImm", "DatiLibrettoVeicolo", "AnnoPrimaImm"},
    {47, "NomeCliente", "Prenotazione", "CognomeDenominazione"},
    {10, "Indirizzo", "Prenotazione", "Indirizzo"},
    {51, "Citta", "Prenotazione", "Citta"},
    {52, "Telefono", "Prenotazione", "Telefono"},
    {142, "Operatore", "Prenotazione", "Operatore"},
    {53, "Note", "Prenotazione", "Note"},
};

// An 800 x 600 screen, in twips: its buttons keep their designed height.
constexpr int kLarghezza800 = 800 * kTwipsPerPixel;

// Designed geometry, twips.
constexpr int kLblSx = 240, kLblLargh = 3975, kLblAlto = 255;
constexpr int kTxtLargh = 4095, kTxtAlto = 285;
constexpr int kChkLato = 255;
constexpr int kPicLargh = 820, kPicAlto = 810;
constexpr int kFaroLargh = 2175, kFaroAlto = 375;

} // namespace

frmMctc2::frmMctc2(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMctc2"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    RegistraFinestra(this);

    // The design: element 0 of each control array, the buttons, the picture and its caption.
    ctl = new Controlli(this);
    ctl->lbl[0]->setGeometry(RectTw(kLblSx, 0, kLblLargh, kLblAlto));
    ctl->lbl[0]->setFont(Arial(9.75, true));
    ctl->txt[0]->setGeometry(RectTw(0, 0, kTxtLargh, kTxtAlto));
    ctl->txt[0]->setFont(Arial(9.75, true));
    ctl->chk[0]->setGeometry(RectTw(0, 0, kChkLato, kChkLato));
    ctl->txt_KeyPress = [this](int i, int& k) { txt_KeyPress(i, k); };
    ctl->txt_Validate = [this](int i, bool& c) { txt_Validate(i, c); };
    ctl->chk_Click = [this](int i) { chk_Click(i); };

    const Icona icone[3] = {Icona::Conferma, Icona::Neutra, Icona::Chiudi};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("cmd_%1").arg(i));
        b->setFont(Arial(9.75, false));
        b->setIcon(QIcon(DisegnaIcona(icone[i])));
        b->setIconSize(QSize(50, 50));
        connect(b, &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
        cmd.append(b);
    }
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

    InitCampi(DescMctc2, kUltimaRiga);
    ImpostaCampi();
    CreaControlli(DescMctc2, kUltimaRiga, *ctl);
    for (int i = kRigaAltezza; i <= kRigaSimmetrico; ++i)
        ctl->lbl[i]->resize(Px(2000), ctl->lbl[i]->height());
    CaricaValori(DescMctc2, kUltimaRiga, *ctl, IniSnapshot(s.FileIni));

    // The inclination is asked afresh for every test.
    ctl->txt[DescMctc2[kRigaInclinazione].IndiceCtl]->clear();
    WriteIniOrWarn(s.FileIni, kImpostazioni, QStringLiteral("InclinazioneFaro"), QString());

    for (QLabel* l : ctl->lbl)
        l->resize(l->width(), Px(ScaleY(Tw16(Tw(l->height())))));
}

void frmMctc2::ImpostaCampi() {
    Stato& s = stato();
    statoCampi().bCaricaCampi = true;

    QFont font = ctl->lbl[0]->font();
    font.setPointSize(std::max(1, ScaleX(10)));
    ctl->lbl[0]->setFont(font);

    const double W = s.ScreenW, H = s.ScreenH;
    const bool accettazione = s.gIniFile && s.StatoCiclo == cicloDatiVeicolo;

    for (int r = 0; r < kRigaAltezza; ++r) {
        tCampo& c = DescMctc2[r];
        const Riga& d = kRighe[r];
        c.Etichetta = d.etichetta;
        c.Tipo = tipoTesto;
        if (accettazione) {
            c.Sezione = QLatin1String(d.sezioneAcc);
            c.Chiave = QLatin1String(d.chiaveAcc);
            c.FileOrigine = s.gFileAcc;
            c.Modificabile = false;
        } else {
            c.Sezione = QStringLiteral("VEICOLO");
            c.Chiave = QLatin1String(d.chiaveManuale);
            c.FileOrigine = s.FileIni;
            c.Modificabile = true;
        }
        if (r <= kUltimaRigaVeicolo) {
            c.Sx = Tw16(ScaleX(2890));
            c.Alto = Tw16(H / 2 + ScaleY(short(700 * (r + 2))));
            c.EtSx = Tw16(ScaleX(240) - ScaleX(100));
        } else {
            c.Sx = Tw16(ScaleX(9635));
            c.Alto = Tw16(H / 2 + ScaleY(short(700 * (r - 4))));
            c.EtSx = Tw16(ScaleX(7385) - ScaleX(100));
        }
        c.EtAlto = c.Alto;
    }
    // Rows 1..11 take the first box's width when they are created.
    DescMctc2[0].Largh = Tw16(ScaleX(4000));

    tCampo& altezza = DescMctc2[kRigaAltezza];
    altezza.Etichetta = 118;
    altezza.Tipo = tipoTesto;
    altezza.Sezione = kImpostazioni;
    altezza.Chiave = QStringLiteral("AltezzaFaro");
    altezza.FileOrigine = s.FileIni;
    altezza.Modificabile = !s.gAltezzaFaroAuto;
    altezza.EtichettaSegue = 1;
    altezza.Sx = Tw16(ScaleX(2890));
    altezza.Alto = Tw16(ScaleY(2750));
    altezza.Largh = Tw16(ScaleX(1500));
    altezza.EtSx = Tw16(ScaleX(240) - ScaleX(50));
    altezza.EtAlto = altezza.Alto;

    tCampo& inclinazione = DescMctc2[kRigaInclinazione];
    inclinazione.Etichetta = 119;
    inclinazione.Tipo = tipoTesto;
    inclinazione.Sezione = kImpostazioni;
    inclinazione.Chiave = QStringLiteral("InclinazioneFaro");
    inclinazione.FileOrigine = s.FileIni;
    inclinazione.Sx = Tw16(ScaleX(4215));
    inclinazione.Alto = Tw16(ScaleY(3500));
    inclinazione.Largh = Tw16(ScaleX(1500));
    inclinazione.EtSx = Tw16(ScaleX(240) - ScaleX(50));
    inclinazione.EtAlto = inclinazione.Alto;

    tCampo& simmetrico = DescMctc2[kRigaSimmetrico];
    simmetrico.Etichetta = 140;
    simmetrico.Tipo = tipoCheck;
    simmetrico.Sezione = kImpostazioni;
    simmetrico.Chiave = QStringLiteral("Simmetrico");
    simmetrico.FileOrigine = s.FileIni;
    simmetrico.Sx = Tw16(W / 2 + ScaleX(2650));
    simmetrico.Alto = Tw16(ScaleY(2950));
    simmetrico.EtSx = Tw16(W / 2);
    simmetrico.EtAlto = simmetrico.Alto;

    QString memorizzato;
    LeggiIni(s.FileIni, kImpostazioni, QStringLiteral("Simmetrico"), memorizzato);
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
    for (int i = 0; i < 3; ++i) {
        cmd[i]->setGeometry(RectTw(Tw16(i * W / 3), Tw16(H / 2 - ScaleY(500)), Tw16(W / 3), altezzaPulsanti));
        cmd[i]->setFont(fontPulsanti);
    }
    cmd[buttonConfirm]->setText(TestoMctc(113));
    cmd[buttonUnused]->setText(TestoMctc(114));
    cmd[buttonUnused]->setEnabled(false);
    cmd[buttonClose]->setText(TestoMctc(7));

    statoCampi().bCaricaCampi = false;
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
    RidisegnaCornici(this, ridimensionando_, [this] {
        DisegnaCornice(this, ScaleX(100), ScaleY(2000), ScaleX(7000), ScaleY(4500));
        DisegnaCornice(this, ScaleX(7500), ScaleY(2000), ScaleX(15000), ScaleY(4500));
    });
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
        LeggiIni(s.FileIni, kImpostazioni, QStringLiteral("AltezzaFaro"), altezza);
    double valore = 0;
    if (!NumeroLocale(altezza, &valore)) {
        MostraMsg(kMsgATempo, kMsgModale, false, kColoreSfondo, kMsgDurata, TestoMctc(kTxtValoreNonValido));
        return;
    }

    // Only rows read from the settings file go back to it; an acceptance file is never written. A row
    // that cannot be saved stops the confirm: the results re-read the beam type from the settings file,
    // so measuring now would judge the test with a setting the operator did not choose.
    for (const tCampo& c : DescMctc2) {
        if (c.Modificato && !c.Sezione.isEmpty() && c.FileOrigine == s.FileIni &&
            !WriteIniOrWarn(s.FileIni, c.Sezione, c.Chiave, c.Valore))
            return;
    }
    misura().gAltezzaAnab = float(valore);

    QPointer<frmMctc2> self(this);
    short codice = ntfAvvioMisura;
    // The holder sets StatoCiclo to the value carried.
    emit Notifica(codice, QVariant(int(cicloMisura)));
    if (self)
        Scarica();
}

void frmMctc2::txt_KeyPress(int Index, int& KeyAscii) {
    const int r = RigaDi(ctl->txt.value(Index));
    if (r >= 0 && r < DescMctc2.size() && !DescMctc2[r].Modificabile)
        KeyAscii = 0;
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
    if (statoCampi().bCaricaCampi) {
        statoCampi().bCaricaCampi = false;
        return;
    }
    QCheckBox* box = ctl->chk.value(Index);
    const int r = RigaDi(box);
    if (!box || r < 0 || r >= DescMctc2.size())
        return;
    DescMctc2[r].Valore = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    DescMctc2[r].Modificato = true;
    if (r == kRigaSimmetrico)
        MostraFaro(box->isChecked());
}

void frmMctc2::Scarica() {
    close();
    deleteLater();
}

void frmMctc2::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

void frmMctc2::Form_Unload() {
    if (scaricato_)
        return;
    scaricato_ = true;
    ScaricaControlli(*ctl);
}
