#include "setup/frmSetupO.h"

#include "base/files.h"
#include "base/ini.h"
#include "base/limits.h"
#include "base/measurement.h"
#include "base/state.h"
#include "base/utils.h"
#include "setup/frmVerPerO.h"
#include "setup/setupRows.h"
#include "setup/setupSave.h"
#include "testrun/exchange.h"
#include "testrun/frmComm.h"
#include "widgets/dlgPwd.h"
#include "widgets/fields.h"
#include "widgets/frmMsg.h"
#include "widgets/icons.h"
#include "widgets/screen.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <utility>

namespace {

const QString kLampavista = QStringLiteral("LAMPAVISTA");

// Designed sizes, twips.
constexpr int kTxtLargh = 2895, kTxtAlto = 285;
constexpr int kLblLargh = 3495, kLblAlto = 255;
constexpr int kChkLato = 255;
constexpr int kCboLargh = 2895;
constexpr double kPuntiProgetto = 9.75;

// Editable boxes in the window background colour, locked ones in the read-only colour; locked boxes
// still take the focus.
void Blocca(QLineEdit* box, bool modificabile) {
    QPalette pal = box->palette();
    const QPalette& win = box->window()->palette();
    pal.setColor(QPalette::Base, win.color(modificabile ? QPalette::Base : QPalette::Button));
    box->setPalette(pal);
    box->setReadOnly(!modificabile);
}

} // namespace

frmSetupO::frmSetupO(QWidget* parent) : DataWindow(parent, kUltimaRigaSetup, OnClose::Delete) {
    setObjectName(QStringLiteral("frmSetupO"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    RegistraFinestra(this);

    // The design: element 0 of each control array, the two buttons and the two headings.
    ctl->lbl[0]->setGeometry(RectTw(0, 0, kLblLargh, kLblAlto));
    ctl->lbl[0]->setFont(Arial(kPuntiProgetto, false));
    // A caption sits at the top of its label, clear of the box the label stands above.
    ctl->lbl[0]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ctl->txt[0]->setGeometry(RectTw(0, 0, kTxtLargh, kTxtAlto));
    ctl->txt[0]->setFont(Arial(kPuntiProgetto, false));
    ctl->cbo[0]->resize(Px(kCboLargh), ctl->cbo[0]->sizeHint().height());
    ctl->cbo[0]->setFont(Arial(kPuntiProgetto, false));
    ctl->chk[0]->setGeometry(RectTw(0, 0, kChkLato, kChkLato));
    ctl->cbo_KeyPress = [this](int i, int& k) { cbo_KeyPress(i, k); };
    ctl->txt_Validate = [this](int i, bool& c) { txt_Validate(i, c); };
    ctl->chk_Click = [this](int i) { chk_Click(i); };
    ctl->cbo_Click = [this](int i) { cbo_Click(i); };

    const Icona icone[2] = {Icona::Conferma, Icona::Verifica};
    for (int i = 0; i < 2; ++i) {
        AddButton(DisegnaIcona(icone[i]), QSize(24, 24), Arial(kPuntiProgetto, false),
                  ButtonCaption::Wrapped);

        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("lblDes_%1").arg(i));
        l->setFont(Arial(kPuntiProgetto, false));
        l->resize(Px(kTxtLargh), Px(kLblAlto));
        l->lower();
        lblDes.append(l);
    }

    Form_Load();
}

frmSetupO::~frmSetupO() = default;

void frmSetupO::Form_Load() {
    setWindowState(windowState() | Qt::WindowMaximized);
    CopriSchermo(this);

    // The settings file is read once for the whole load.
    const IniSnapshot ini(stato().FileIni);
    LoadRows(ini, [this, &ini] { ImpostaCampi(ini); });

    // The results folder always equals the data folder: its row stays hidden.
    ctl->lbl[rigaRisultati]->setVisible(false);
    ctl->txt[DescSetup[rigaRisultati].IndiceCtl]->setVisible(false);
    for (int r : {rigaModalita, rigaRisultati, rigaDati})
        ctl->lbl[r]->resize(Px(ScaleX(kLblLargh)), ctl->lbl[r]->height());
    for (QLabel* l : ctl->lbl)
        l->resize(l->width(), Px(ScaleY(Tw16(Tw(l->height())))));
    for (QLabel* l : lblDes)
        l->resize(l->width(), Px(ScaleY(Tw16(Tw(l->height())))));
    AggiornaDatiStrumento(ini);
}

void frmSetupO::ImpostaCampi(const IniSnapshot& ini) {
    Stato& s = stato();
    setWindowTitle(TestoMctc(1));

    QFont font = ctl->lbl[0]->font();
    font.setPointSize(std::max(1, ScaleX(10)));
    ctl->lbl[0]->setFont(font);

    const int X0 = ScaleX(200), Y0 = ScaleY(400);
    // A label above its box, ScaleY(200) higher, or as much higher as keeps a pixel between the box and
    // its caption's line, descenders included (the box is drawn over the label and would hide them).
    const int rigaTesto = QFontMetrics(font).ascent() + QFontMetrics(font).descent();
    const auto sopra = [rigaTesto](tCampo& c) {
        c.EtSx = c.Sx;
        c.EtAlto = Tw16(c.Alto - ScaleY(200));
        const int spazio = Px(c.Alto) - Px(c.EtAlto);
        if (rigaTesto >= spazio)
            c.EtAlto = Tw16(c.EtAlto - (rigaTesto - spazio + 1) * kTwipsPerPixel);
    };
    const auto accanto = [](tCampo& c) {
        c.EtSx = Tw16(c.Sx + ScaleX(400));
        c.EtAlto = c.Alto;
    };
    const ChiaviCartelle cartelle = ChiaviDiModalita(s.gModalita ? QStringLiteral("1") : QStringLiteral("0"));

    for (int r = 0; r <= kUltimaRigaSetup; ++r) {
        const RigaSetupFinestra& d = kRigheSetup[r];
        tCampo& c = DescSetup[r];
        c.FileOrigine = s.FileIni;
        c.Etichetta = d.etichetta;
        c.Tipo = d.tipo;
        c.Sezione = d.sezione ? QLatin1String(d.sezione) : QString();
        c.Chiave = d.chiave ? QLatin1String(d.chiave) : QString();
        c.Modificabile = d.modificabile;
        if (d.chiave && (r < rigaFileAcc || r > rigaCamReset))
            c.EtichettaSegue = 1;

        c.Sx = Tw16((d.inMargin ? X0 : 0) + ScaleX(d.left));
        c.Alto = Tw16(Y0 + ScaleY(d.top));
        if (d.width != -1)
            c.Largh = Tw16(ScaleX(d.width));
        switch (d.label) {
        case LabelPlace::Above:
            sopra(c);
            break;
        case LabelPlace::Beside:
            accanto(c);
            break;
        case LabelPlace::Margin:
            c.EtSx = Tw16(X0);
            c.EtAlto = c.Alto;
            break;
        case LabelPlace::None:
            break;
        }
    }

    tCampo& lingua = DescSetup[rigaLingua];
    lingua.Lista.clear();
    for (int i = 0; i < int(kCodiciLingua.size()); ++i)
        lingua.Lista << TestoMctc(kPrimoTestoLingua + i);
    lingua.Predefinito = IndiceLingua(s.LinguaSel);

    // The MCTC mode and folders are editable in acceptance-file mode; the folder keys are those of the
    // current mode.
    DescSetup[rigaRisultati].Chiave = cartelle.risultati;
    DescSetup[rigaDati].Chiave = cartelle.dati;
    for (int r = rigaModalita; r <= rigaDati; ++r)
        DescSetup[r].Modificabile = s.gIniFile;
    DescSetup[rigaModalita].Lista = QStringList{TestoMctc(91), TestoMctc(92)};
    DescSetup[rigaModalita].Predefinito = s.gModalita ? 1 : 0;

    // The stored flags give the boxes their first state.
    for (int r = rigaFileAcc; r <= rigaAltezzaAuto; ++r) {
        QString v;
        ini.Leggi(DescSetup[r].Sezione, DescSetup[r].Chiave, v);
        DescSetup[r].Predefinito = StatoSpunta(v);
    }

    tCampo& modello = DescSetup[rigaModello];
    modello.Lista = QStringList{QStringLiteral("KT5")};
    modello.Predefinito = 0;
    tCampo& porta = DescSetup[rigaPorta];
    porta.Lista.clear();
    for (int n = 1; n <= kPorte; ++n)
        porta.Lista << QStringLiteral("COM%1").arg(n);
    QString num;
    ini.Leggi(porta.Sezione, porta.Chiave, num);
    porta.Predefinito = IndicePorta(num);

    // The two buttons at the bottom of the screen.
    const int alto = s.ScreenH - ScaleY(1000);
    for (int i = 0; i < 2; ++i) {
        cmd[i]->setGeometry(RectTw(ScaleX(short(4080 + 5000 * i)), alto, ScaleX(2010), ScaleY(810)));
        if (s.ScreenW != 12000) {
            QFont f = cmd[i]->font();
            f.setPointSize(std::max(1, ScaleX(14)));
            cmd[i]->setFont(f);
        }
    }
    cmd[0]->setText(QStringLiteral("Ok"));
    cmd[1]->setText(TestoMctc(4));

    // The headings over the dipped-beam and main-beam columns, greyed like the locked parameters.
    for (int i = 0; i < 2; ++i) {
        QLabel* l = lblDes[i];
        l->move(Px(X0 + ScaleX(short(kLblLargh + 100 + 3400 * i))), Px(Y0 + ScaleY(5200)));
        QFont f = l->font();
        f.setPointSize(std::max(1, ScaleX(10)));
        l->setFont(f);
        l->setVisible(true);
        l->setEnabled(false);
    }
    lblDes[0]->setText(TestoMctc(32));
    lblDes[1]->setText(TestoMctc(31));
}

void frmSetupO::AggiornaDatiStrumento() {
    DisabilitaSpunte();
    // After an exchange every identity row, and the operator's, shows and holds what the settings file
    // holds now. The rows the exchange stored have been read again already: a name the operator typed
    // before a read that returned the operator gives way to the instrument's, as the read is his later
    // act. Only a row he typed in himself and the exchange left alone keeps his entry, on screen as Ok
    // will store it.
    QList<int> righe;
    for (int r : kRigheDatiStrumento) {
        if (!DescSetup[r].Edited)
            righe << r;
    }
    Rileggi(righe);
}

void frmSetupO::AggiornaDatiStrumento(const IniSnapshot& ini) {
    DisabilitaSpunte();
    // At load the rows hold what the boxes show.
    for (int r : kRigheDatiStrumento) {
        QString v;
        ini.Leggi(DescSetup[r].Sezione, DescSetup[r].Chiave, v);
        MostraRiga(r, v);
    }
}

void frmSetupO::DisabilitaSpunte() {
    for (int r : {rigaAlimentazione, rigaCamReset, rigaAltezzaAuto}) {
        ctl->chk[DescSetup[r].IndiceCtl]->setEnabled(false);
        ctl->lbl[r]->setEnabled(false);
    }
}

void frmSetupO::MostraRiga(int riga, const QString& testo) {
    if (QLineEdit* box = ctl->txt.value(DescSetup[riga].IndiceCtl))
        box->setText(testo);
}

void frmSetupO::Form_Resize() {
    CancellaCornici(this);
    const short cornici[6][4] = {{100, 100, 3500, 4500},     {100, 5000, 11000, 10000},
                                 {4500, 100, 9000, 4500},    {9500, 100, 13500, 4000},
                                 {11500, 6000, 15000, 7000}, {11500, 8000, 15000, 9000}};
    for (const auto& c : cornici)
        DisegnaCornice(this, ScaleX(c[0]), ScaleY(c[1]), ScaleX(c[2]), ScaleY(c[3]));
}

bool frmSetupO::Chiusa(const QPointer<frmSetupO>& self) const {
    return !self || unloaded();
}

void frmSetupO::Form_Click() {
    // The frames widget repaints on its own update: no event pump around the drawing. A click handled
    // in one would run the operator's Ok, and free the window, under the handler still running.
    Form_Resize();
}

void frmSetupO::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmSetupO::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    Form_Click();
}

void frmSetupO::cbo_KeyPress(int Index, int& KeyAscii) {
    Q_UNUSED(Index);
    // A combo row changes only through its list.
    KeyAscii = 0;
}

void frmSetupO::txt_Validate(int Index, bool& Cancel) {
    QLineEdit* box = ctl->txt.value(Index);
    const int r = RigaDi(box);
    if (!box || r < 0 || r >= DescSetup.size())
        return;
    QString testo = box->text();
    QString messaggio;

    // A locked parameter is not checked: the operator could not correct it, and the focus must be able
    // to leave it whatever the settings file holds.
    if (r >= rigaPrimoParametro && r <= rigaUltimoParametro && DescSetup[r].Modificabile &&
        !NumeroLocale(testo))
        messaggio = TestoMctc(kTxtValoreNonValido);

    if (r == rigaDati) {
        if (!testo.isEmpty() && !testo.endsWith(QLatin1Char('/'))) {
            testo += QLatin1Char('/');
            box->setText(testo);
        }
        // The folder may be on a network share.
        Clessidra clessidra;
        // A folder whose lookup fails for another reason than its absence (an I/O error, a share gone
        // stale, a loop of links) is a fact about the share, not a value the operator can correct: he
        // learns which folder and why, once, and it is then taken as a folder that is not there. A locked
        // row is not checked, as a locked parameter is not: the operator could not change it.
        QString causa;
        if (!testo.isEmpty() && PathPresence(testo, &causa) == Presence::Unknown) {
            if (DescSetup[r].Modificabile && PrimaVolta(QStringLiteral("folder\n") + testo + causa))
                CartellaNonLeggibile(testo, causa);
        } else if (EsisteFile(testo, kAttrCartella)) {
            // An existing folder is stored at once, as the data folder and as the results folder of the
            // mode the window shows; a folder that does not exist is not stored.
            const ChiaviCartelle chiavi = ChiaviDiModalita(DescSetup[rigaModalita].Valore);
            DescSetup[rigaDati].Chiave = chiavi.dati;
            DescSetup[rigaRisultati].Chiave = chiavi.risultati;
            if (Salva(QStringLiteral("MCTC"), chiavi.dati, testo)) {
                storedByWindow(DescSetup[rigaDati], testo);
                DescSetup[rigaRisultati].Valore = testo;
                if (Salva(QStringLiteral("MCTC"), chiavi.risultati, testo))
                    storedByWindow(DescSetup[rigaRisultati], testo);
            }
        }
    }

    if (!messaggio.isEmpty()) {
        MostraMsg(kMsgATempo, kMsgModale, false, kColoreSfondo, kMsgDurata, messaggio);
        Cancel = true;
        return;
    }
    DescSetup[r].Modificato = true;
    DescSetup[r].Valore = testo;
}

void frmSetupO::cmd_Click(int Index) {
    QPointer<frmSetupO> self(this);
    // The folder rows are checked first (an existing data folder is stored there); what they report
    // stops neither button.
    for (int r : {rigaRisultati, rigaDati}) {
        bool annulla = false;
        txt_Validate(DescSetup[r].IndiceCtl, annulla);
        if (Chiusa(self))
            return;
    }
    if (Index == 0) {
        Ok();
    } else if (Index == 1) {
        // The periodic verification, behind the setup password and modal; the setup stays open.
        RichiediPassword(limiti().PwdSetup);
        if (Chiusa(self))
            return;
        Form_Resize();
        if (EsitoPwd == dlgPwd::pwdCorretta) {
            frmVerPerO::MostraModale(this);
            // The verification stores the identity it wrote to the instrument behind this window's
            // copy.
            if (!Chiusa(self))
                Rileggi({0, 1, 2, 3, 4});
        }
        if (!self)
            return;
    }

    // Also after Ok has unloaded the window: its object lives until this handler returns.
    ImpostaPercorsiMctc();
}

void frmSetupO::Ok() {
    Stato& s = stato();
    QPointer<frmSetupO> self(this);
    // A setting that cannot be saved has been reported; the steps after it are not carried out, as
    // nothing may go on with values the settings file does not hold. The window still closes: it covers
    // the screen, and the operator cannot make the settings file writable from inside it.
    for (const OkStep& step : PlanSetupOk(DescSetup, IniSnapshot(s.FileIni))) {
        bool fallito = false;
        switch (step.kind) {
        case OkStep::Write:
            fallito = !Salva(step.write.section, step.write.key, step.write.value);
            break;
        case OkStep::SendIdentity:
            misura().DatiStrumento = IdentityToSend(IniSnapshot(s.FileIni));
            AvviaScambio(msScriviIdentita);
            break;
        case OkStep::SetFlag:
            s.*step.flag = step.on;
            break;
        case OkStep::RecomputeFolders:
            ImpostaPercorsiMctc();
            break;
        case OkStep::NotifyMctcChange: {
            short codice = ntfCambioMctc;
            emit Notifica(codice, QVariant(short(0)));
            break;
        }
        }
        // Closed while the instrument window ran: only by a second Ok, which carried out the same plan.
        if (Chiusa(self))
            return;
        if (fallito)
            break;
    }
    short codice = ntfChiusura;
    emit Notifica(codice, QVariant(short(0)));
    if (self)
        Scarica();
}

void frmSetupO::AvviaScambio(quint8 modo) {
    QPointer<frmSetupO> self(this);
    auto* finestra = new frmComm(this);
    formComm = finestra;
    connect(finestra, &frmComm::Notifica, this, &frmSetupO::formComm_Notifica, Qt::DirectConnection);
    finestra->ModeService = modo;
    inSospeso_.clear();
    finestra->exec();
    // The result is stored once the instrument window has gone, so that a failed write is reported
    // from here rather than from inside the window's unload.
    if (self)
        SalvaInSospeso();
}

void frmSetupO::SalvaInSospeso() {
    const QVector<ExchangeSetting> daScrivere = std::exchange(inSospeso_, {});
    QList<int> righe;
    for (const ExchangeSetting& i : daScrivere) {
        if (i.row >= 0)
            righe << i.row;
    }
    for (const ExchangeSetting& i : daScrivere) {
        if (!Salva(i.write.section, i.write.key, i.write.value))
            break;
    }
    // The boxes showed what the instrument returned; the rows now hold what the settings file kept of it.
    if (!unloaded())
        Rileggi(righe);
}

void frmSetupO::Rileggi(const QList<int>& righe) {
    const IniSnapshot ini(stato().FileIni);
    for (int r : righe) {
        tCampo& c = DescSetup[r];
        ini.Leggi(c.Sezione, c.Chiave, c.Valore);
        c.Letto = c.Valore;
        c.Modificato = false;
        c.Edited = false;
        MostraRiga(r, c.Valore);
    }
}

void frmSetupO::formComm_Notifica(short& codice, const QVariant& param) {
    Q_UNUSED(param);
    // What the instrument returned is stored also when this window was closed meanwhile; only what the
    // window shows needs it open.
    const bool aperta = !unloaded();
    if (codice == ntfCommOk) {
        const Misura& m = misura();
        const bool lettura = formComm && formComm->ModeService == msLeggiStrumento;
        for (const ExchangeSetting& i : SettingsFromExchange(lettura, m.DatiStrumento, m.DatiCalibrazione)) {
            if (aperta && i.row >= 0)
                MostraRiga(i.row, i.write.value);
            inSospeso_.append(i);
        }
    } else if (codice == ntfCommFallito && aperta) {
        AggiornaDatiStrumento();
        // Not an operator's pick: no new read starts.
        ctl->cbo[DescSetup[rigaModello].IndiceCtl]->setCurrentIndex(0);
    }
    if (aperta)
        Form_Resize();
}

void frmSetupO::chk_Click(int Index) {
    QCheckBox* box = ctl->chk.value(Index);
    const int r = RigaDi(box);
    if (!box || r < 0 || r >= DescSetup.size())
        return;
    // A greyed box shows a flag stored as "2"; only the load greys a box, so it is not the operator's
    // change and the row keeps its stored value. A click on it ticks it.
    if (box->checkState() == Qt::PartiallyChecked)
        return;
    const bool spuntata = box->checkState() == Qt::Checked;
    DescSetup[r].Valore = spuntata ? QStringLiteral("1") : QStringLiteral("0");
    DescSetup[r].Modificato = true;

    if (r == rigaFileAcc) {
        SbloccaCartelle(spuntata);
    } else if (r == rigaSblocco) {
        if (!spuntata) {
            SbloccaLimiti(false);
            return;
        }
        QPointer<frmSetupO> self(this);
        RichiediPassword(limiti().PwdSetup);
        if (Chiusa(self))
            return;
        Form_Resize();
        if (EsitoPwd == dlgPwd::pwdCorretta)
            SbloccaLimiti(true);
        else
            box->setChecked(false); // runs this handler again, unchecked
    }
}

void frmSetupO::SbloccaCartelle(bool sblocca) {
    for (int r = rigaModalita; r <= rigaDati; ++r) {
        tCampo& c = DescSetup[r];
        c.Modificabile = sblocca;
        ctl->lbl[r]->setEnabled(sblocca);
        if (c.Tipo == tipoTesto)
            Blocca(ctl->txt[c.IndiceCtl], sblocca);
        else
            ctl->cbo[c.IndiceCtl]->setEnabled(sblocca);
    }
}

void frmSetupO::SbloccaLimiti(bool sblocca) {
    // Unlocking opens the four intensity limits; locking closes every parameter row.
    const int primo = sblocca ? rigaPrimoLimite : rigaPrimoParametro;
    const int ultimo = sblocca ? rigaUltimoLimite : rigaUltimoParametro;
    for (int r = primo; r <= ultimo; ++r) {
        DescSetup[r].Modificabile = sblocca;
        Blocca(ctl->txt[DescSetup[r].IndiceCtl], sblocca);
        ctl->lbl[r]->setEnabled(sblocca);
    }
    for (QLabel* l : lblDes)
        l->setEnabled(sblocca);
}

void frmSetupO::cbo_Click(int Index) {
    QComboBox* box = ctl->cbo.value(Index);
    const int r = RigaDi(box);
    if (!box || r < 0 || r >= DescSetup.size())
        return;
    QPointer<frmSetupO> self(this);
    Stato& s = stato();
    tCampo& c = DescSetup[r];
    c.Modificato = true;
    c.Valore = box->currentText();
    const int posizione = box->currentIndex();

    switch (r) {
    case rigaLingua: {
        for (int i = 0; i < int(kCodiciLingua.size()); ++i) {
            if (c.Valore == TestoMctc(kPrimoTestoLingua + i)) {
                c.Valore = QLatin1String(kCodiciLingua[i]);
                break;
            }
        }
        s.LinguaSel = c.Valore.toUpper();
        short codice = ntfCambioLingua;
        emit Notifica(codice, QVariant(short(0)));
        if (Chiusa(self))
            return;
        ImpostaEtichette(DescSetup, kUltimaRigaSetup, *ctl);
        // Captioning shows every labelled row; the results folder's stays hidden.
        ctl->lbl[rigaRisultati]->setVisible(false);
        lblDes[0]->setText(TestoMctc(32));
        lblDes[1]->setText(TestoMctc(31));
        cmd[1]->setText(TestoMctc(4));
        break;
    }
    case rigaModalita: {
        c.Valore = QString::number(posizione != 0 ? 1 : 0);
        const ChiaviCartelle chiavi = ChiaviDiModalita(c.Valore);
        DescSetup[rigaRisultati].Chiave = chiavi.risultati;
        DescSetup[rigaDati].Chiave = chiavi.dati;
        for (int riga : {rigaRisultati, rigaDati}) {
            tCampo& cartella = DescSetup[riga];
            LeggiIni(s.FileIni, cartella.Sezione, cartella.Chiave, cartella.Valore);
            MostraRiga(riga, cartella.Valore);
        }
        break;
    }
    case rigaModello:
        if (posizione == 0) {
            AvviaScambio(msLeggiStrumento);
            if (Chiusa(self))
                return;
        }
        c.Valore = QString::number(posizione);
        AggiornaDatiStrumento();
        break;
    case rigaPorta:
        c.Predefinito = short(posizione);
        break;
    default:
        break;
    }
    Form_Resize();
}

void frmSetupO::RichiediPassword(const QString& atteso) {
    auto* dlg = dlgPwd::PerAzioneProtetta(this, atteso);
    frmPwd = dlg;
    connect(dlg, &dlgPwd::PwdReady, this, &frmSetupO::frmPwd_PwdReady, Qt::DirectConnection);
    // The window is not deleted while the dialog runs (an Ok clicked as it closes unloads it only).
    EventsBeneath eventi;
    dlg->exec();
}

void frmSetupO::frmPwd_PwdReady(quint8& newReturn) {
    EsitoPwd = newReturn;
}

bool frmSetupO::Salva(const QString& sezione, const QString& chiave, const QString& valore) {
    const QString& file = stato().FileIni;
    QString causa;
    if (ScriviIni(file, sezione, chiave, valore, &causa))
        return true;
    // A settings file that cannot be written (a full disk, a read-only share) fails every write the
    // same way: the operator hears of it once.
    if (PrimaVolta(QStringLiteral("save\n") + causa))
        ImpostazioneNonSalvata(file, sezione, chiave, causa);
    return false;
}

bool frmSetupO::PrimaVolta(const QString& fatto) {
    if (segnalati_.contains(fatto))
        return false;
    segnalati_.insert(fatto);
    return true;
}
