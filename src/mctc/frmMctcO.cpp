#include "mctc/frmMctcO.h"

#include "base/files.h"
#include "base/ini.h"
#include "base/state.h"
#include "base/utils.h"
#include "mctc/acceptanceVerdict.h"
#include "mctc/fieldRules.h"
#include "testrun/frmMctc2.h"
#include "widgets/fields.h"
#include "widgets/frmMsg.h"
#include "widgets/icons.h"
#include "widgets/screen.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const QString kMaschera = QStringLiteral("*.acc");

// Real acceptance files are a few kilobytes; the plate is looked for in this much of the file.
constexpr qint64 kInizioTarga = 64 * 1024;

// A name as a list row shows it: a control character (a line break or tab in a hostile name) would
// break the row's two columns, so it shows as "?". The file is still opened by its name on disk.
QString MostrabileNellaLista(QString nome) {
    for (QChar& c : nome)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    return nome;
}

// Designed geometry, twips.
constexpr int kLblLargh = 2400, kLblAlto = 255;
constexpr int kTxtAlto = 285;
constexpr int kChkLato = 255;
constexpr int kNessuno = -1;

// The two rows whose labels are wider than the others.
constexpr int kRigaLinea = 4, kRigaDataRilascio = 26;

// Where each row stands: control left, top and width, label left and top (design twips).
struct Posto {
    short sx, alto, largh, etSx, etAlto;
};

constexpr Posto kPosti[frmMctcO::kUltimaRiga + 1] = {
    {2735, 3000, 3800, 240, 3000},                      // 0 DataAccettazione
    {2735, 3500, 3800, 240, 3500},                      // 1 DataPrenotazione
    {2735, 4000, 3800, 240, 4000},                      // 2 Ora
    {2735, 4500, 3800, 240, 4500},                      // 3 Operatore
    {1368, 5000, 900, 240, 5000},                       // 4 Linea
    {3436, 5000, 3100, 2836, 5000},                     // 5 TipoRevisione
    {2735, 5500, 3800, 240, 5500},                      // 6 CognomeDenominazione
    {2735, 6000, 3800, 240, 6000},                      // 7 Nome
    {2735, 6500, 2500, 240, 6500},                      // 8 DataNascita
    {5335, 6500, 1200, kNessuno, 6500},                 // 9 Sesso
    {2735, 7000, 2500, 240, 7000},                      // 10 LuogoNascita
    {5335, 7000, 1200, kNessuno, 7000},                 // 11 ProvinciaNascita
    {2735, 7500, 2500, 240, 7500},                      // 12 Indirizzo
    {5335, 7500, 1200, kNessuno, 7500},                 // 13 CAP
    {2735, 8000, 2500, 240, 8000},                      // 14 Citta
    {5335, 8000, 1200, kNessuno, 8000},                 // 15 Provincia
    {2735, 8500, 3800, 240, 8500},                      // 16 Telefono
    {2735, 9000, 3800, 240, 9000},                      // 17 Note
    {10735, 750, 4000, 8240, 750},                      // 18 TipoVeicolo
    {10735, 1250, 4000, 8240, 1250},                    // 19 DescrizioneVeicolo
    {10735, 1750, 4000, 8240, 1750},                    // 20 Telaio
    {10735, 2250, 4000, 8240, 2250},                    // 21 Fabbrica
    {10735, 2750, 4000, 8240, 2750},                    // 22 Tipo
    {10735, 3250, 4000, 8240, 3250},                    // 23 TipoMotore
    {10735, 3750, 4000, 8240, 3750},                    // 24 NumOmologazione
    {10735, 4250, 2000, 8240, 4250},                    // 25 AnnoPrimaImm
    {12935, 4750, 1800, 12935, 4250},                   // 26 DataRilascio, its label above its box
    {10735, 4750, 2000, 8240, 4750},                    // 27 DataUltimaRev
    {10735, 5250, 4000, 8240, 5250},                    // 28 Alimentazione_1
    {10735, 5750, 4000, 8240, 5750},                    // 29 Alimentazione_2
    {9668, 6250, 1500, 8240, 6250},                     // 30 Km
    {13235, 6250, 1500, 11468, 6250},                   // 31 Tara
    {9668, 6750, 1500, 8240, 6750},                     // 32 MassaComplessiva
    {13235, 6750, 1500, 11468, 6750},                   // 33 MassaRimorchiabile
    {9668, 7250, 1500, 8240, 7250},                     // 34 Cilindrata
    {13235, 7250, 1500, 11468, 7250},                   // 35 Decibel
    {9668, 7750, 1500, 8240, 7750},                     // 36 PotMaxkW
    {13235, 7750, 1500, 11468, 7750},                   // 37 GiriMotoredB
    {9668, 8250, 1500, 8240, 8250},                     // 38 PotFiscaleCV
    {13235, 8250, 1500, 11468, 8250},                   // 39 NumTotalePosti
    {10735, 8750, 4000, 8240, 8750},                    // 40 FrenoStazionamento
    {9268, 9250, 1500, 8240, 9250},                     // 41 NumTotaleAssi
    {13235, 9250, 1500, 11468, 9250},                   // 42 NumAssiStazionamento
    {9668, 9750, 1500, 8240, 9750},                     // 43 Veicolo4WD
    {13235, 9750, 1500, 11468, 9750},                   // 44 ImpiantoABS
    {10735, 10250, 4000, 8240, 10250},                  // 45 FrenoSoccorso
    {kNessuno, kNessuno, kNessuno, kNessuno, kNessuno}, // 46 Targa
    {kNessuno, kNessuno, kNessuno, kNessuno, kNessuno}, // 47 Versione
    {kNessuno, kNessuno, kNessuno, kNessuno, kNessuno}, // 48 Data
};

short ScalaX(short v) {
    return v == kNessuno ? short(kNessuno) : Tw16(ScaleX(v));
}
short ScalaY(short v) {
    return v == kNessuno ? short(kNessuno) : Tw16(ScaleY(v));
}

// Every listing row is the upper-case name, a tab and the plate; the plates start at one tab stop
// so the two columns line up under their headings.
class DueColonne : public QStyledItemDelegate {
public:
    DueColonne(int tabPx, QObject* parent) : QStyledItemDelegate(parent), tabPx_(tabPx) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString testo = opt.text;
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const qsizetype tab = testo.indexOf(QLatin1Char('\t'));
        const QString nome = tab < 0 ? testo : testo.left(tab);
        const QString targa = tab < 0 ? QString() : testo.mid(tab + 1);
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                             : QPalette::Text));
        const int flags = int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
        QRect colonnaNome = area;
        colonnaNome.setRight(std::min(area.right(), area.left() + tabPx_ - 1));
        painter->drawText(colonnaNome, flags, nome);
        QRect colonnaTarga = area;
        colonnaTarga.setLeft(area.left() + tabPx_);
        painter->drawText(colonnaTarga, flags, targa);
        painter->restore();
    }

private:
    int tabPx_;
};

// The listing: a click on a row chooses a file, and so does the keyboard moving the selection; the
// program's own selection (a rebuild) does not.
class ListaAcc : public QListWidget {
public:
    using QListWidget::QListWidget;
    std::function<void()> sceltaDaTastiera;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int prima = selezionata();
        QPointer<ListaAcc> self(this);
        QListWidget::keyPressEvent(event);
        if (self && sceltaDaTastiera && selezionata() >= 0 && selezionata() != prima)
            sceltaDaTastiera();
    }

private:
    int selezionata() const {
        const QList<QListWidgetItem*> scelte = selectedItems();
        return scelte.isEmpty() ? -1 : row(scelte.first());
    }
};

} // namespace

frmMctcO::frmMctcO(QWidget* parent) : DataWindow(parent, kUltimaRiga, OnClose::Keep) {
    setObjectName(QStringLiteral("frmMctcO"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    RegistraFinestra(this);

    // The design: element 0 of each control array, the list, its headings, the buttons, the timer.
    ctl->lbl[0]->setGeometry(RectTw(0, 0, kLblLargh, kLblAlto));
    ctl->lbl[0]->setFont(Arial(9.75, true));
    ctl->txt[0]->setGeometry(RectTw(0, 0, 3800, kTxtAlto));
    ctl->txt[0]->setFont(Arial(9.75, true));
    ctl->chk[0]->setGeometry(RectTw(0, 0, kChkLato, kChkLato));
    ctl->chk[0]->setFont(Arial(9.75, true));
    ctl->cbo[0]->setFont(Arial(9.75, true));

    auto* lista = new ListaAcc(this);
    lista->sceltaDaTastiera = [this] { lstAuto_Click(); };
    lstAuto = lista;
    lstAuto->setObjectName(QStringLiteral("lstAuto"));
    lstAuto->setFont(Arial(9.75, false));
    lstAuto->setSortingEnabled(false);
    lstAuto->setSelectionMode(QAbstractItemView::SingleSelection);
    lstAuto->setUniformItemSizes(true);
    connect(lstAuto, &QListWidget::clicked, this, [this] { lstAuto_Click(); });

    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("lblDes_%1").arg(i));
        l->setFont(Arial(9.75, true));
        l->resize(Px(1000), Px(kLblAlto));
        lblDes.append(l);
    }

    for (Icona icona : {Icona::Conferma, Icona::Chiudi})
        AddButton(DisegnaIcona(icona), QSize(40, 40), Arial(14.25, false));

    tmrLst = new QTimer(this);
    tmrLst->setObjectName(QStringLiteral("tmrLst"));
    connect(tmrLst, &QTimer::timeout, this, &frmMctcO::tmrLst_Timer);
    cicli_ = new NestedLoops(this);

    Form_Load();
}

frmMctcO::~frmMctcO() = default;

void frmMctcO::Form_Load() {
    setWindowState(windowState() | Qt::WindowMaximized);
    CopriSchermo(this);
    stato().gFileAcc.clear();

    // No acceptance file is current yet: every row reads empty.
    LoadRows(IniSnapshot::DaDati({}), [this] { ImpostaCampi(); });

    AggiornaLista(-1);

    ctl->lbl[kRigaLinea]->resize(Px(ScaleX(2535)), ctl->lbl[kRigaLinea]->height());
    ctl->lbl[kRigaDataRilascio]->resize(Px(ScaleX(2035)), ctl->lbl[kRigaDataRilascio]->height());
    for (QLabel* l : ctl->lbl)
        l->resize(l->width(), Px(ScaleY(Tw16(Tw(l->height())))));
    for (QLabel* l : lblDes) {
        l->resize(l->width(), Px(ScaleY(Tw16(Tw(l->height())))));
        QFont f = l->font();
        f.setPointSize(std::max(1, ScaleX(10)));
        l->setFont(f);
    }

    mContaPrec = QStringLiteral("-1");
    tmrLst->setInterval(kIntervalloPoll);
    tmrLst->start();
}

void frmMctcO::ImpostaCampi() {
    const Stato& s = stato();
    setWindowTitle(TestoMctc(2));

    // The list, with one tab stop given in the list's dialog units (a quarter of its average
    // character width each).
    lstAuto->setGeometry(RectTw(ScaleX(1240), ScaleY(720), ScaleX(4200), ScaleY(1500)));
    const int tabPx = ScaleX(100) * lstAuto->fontMetrics().averageCharWidth() / 4;
    lstAuto->setItemDelegate(new DueColonne(tabPx, lstAuto));

    lblDes[headingFiles]->move(Px(ScaleX(1240)), Px(ScaleY(470)));
    lblDes[headingFiles]->resize(Px(ScaleX(1000)), lblDes[headingFiles]->height());
    lblDes[headingFiles]->setText(TestoMctc(36));
    lblDes[headingPlates]->move(Px(ScaleX(3940)), Px(ScaleY(470)));
    lblDes[headingPlates]->resize(Px(ScaleX(1000)), lblDes[headingPlates]->height());
    lblDes[headingPlates]->setText(TestoMctc(37));
    for (QLabel* l : lblDes)
        l->setVisible(true);

    // The labels take their size from the first one, set before the others are created.
    QFont font = ctl->lbl[0]->font();
    font.setPointSize(std::max(1, ScaleX(10)));
    ctl->lbl[0]->setFont(font);

    fillAcceptanceRows(DescMctcO, s.gFileAcc);
    for (int r = 0; r <= kUltimaRiga; ++r) {
        tCampo& c = DescMctcO[r];
        const Posto& p = kPosti[r];
        c.Sx = ScalaX(p.sx);
        c.Alto = ScalaY(p.alto);
        c.Largh = ScalaX(p.largh);
        c.EtSx = ScalaX(p.etSx);
        c.EtAlto = ScalaY(p.etAlto);
    }

    for (int i : {buttonProceed, buttonExit}) {
        cmd[i]->setGeometry(RectTw(ScaleX(i == buttonProceed ? 240 : 3340), s.ScreenH - ScaleY(1500),
                                   ScaleX(3000), ScaleY(1000)));
    }
    cmd[buttonProceed]->setText(TestoMctc(107));
    cmd[buttonExit]->setText(TestoMctc(kTxtAnnulla));
    cmd[buttonProceed]->setEnabled(false);
    cmd[buttonExit]->setEnabled(true);
}

void frmMctcO::Form_Resize() {
    CancellaCornici(this);
    DisegnaCornice(this, ScaleX(100), ScaleY(200), ScaleX(7000), ScaleY(2500));
    DisegnaCornice(this, ScaleX(100), ScaleY(2700), ScaleX(7000), ScaleY(9500));
    DisegnaCornice(this, ScaleX(8000), ScaleY(500), ScaleX(15000), ScaleY(10800));
}

void frmMctcO::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

int frmMctcO::RigaSelezionata() const {
    const QList<QListWidgetItem*> scelte = lstAuto->selectedItems();
    return scelte.isEmpty() ? -1 : lstAuto->row(scelte.first());
}

void frmMctcO::AggiornaLista(short riga) {
    if (aggiornando_)
        return;
    aggiornando_ = true;
    const bool avevaFocus = lstAuto->hasFocus();
    // The highlight stays on its file, wherever new or removed files move it.
    const QString sceltoPrima =
        riga >= 0 && riga < mFileAcc.size() ? mFileAcc.at(riga).NomeSuDisco : QString();
    lstAuto->hide();
    lstAuto->clear();

    // Events run while the folder is listed and the plates are read: a tick finds the rebuild under
    // way and waits; a click on the hidden list is ignored; exit may close the window meanwhile, but
    // the window is not deleted until the rebuild has returned.
    QPointer<frmMctcO> self(this);
    QVector<FileAccInAttesa> elenco;
    {
        NestedLoops::Scope ciclo(*cicli_);
        ElencaFileAcc(stato().gCartellaAcc, elenco);
    }
    if (!self)
        return;
    mFileAcc = elenco;
    QStringList righe;
    righe.reserve(mFileAcc.size());
    for (const FileAccInAttesa& f : std::as_const(mFileAcc))
        righe << f.NomeAcc + QLatin1Char('\t') + f.Targa;
    lstAuto->addItems(righe);
    lstAuto->setCurrentRow(sceltoPrima.isEmpty() ? -1 : RigaDelFile(sceltoPrima));
    // Proceed only while the validated file is still waiting.
    if (!fileValidato_.isEmpty() && RigaDelFile(NomeFile(fileValidato_)) < 0)
        RitiraValidazione();
    lstAuto->show();
    if (avevaFocus && !scaricato_)
        lstAuto->setFocus();
    aggiornando_ = false;
}

int frmMctcO::RigaDelFile(const QString& nomeSuDisco) const {
    for (int i = 0; i < mFileAcc.size(); ++i)
        if (mFileAcc.at(i).NomeSuDisco == nomeSuDisco)
            return i;
    return -1;
}

int frmMctcO::ElencaFileAcc(const QString& cartella, QVector<FileAccInAttesa>& elenco) {
    // The listing lets events run too: the guard is taken before it.
    QPointer<frmMctcO> self(this);
    QString folder = cartella;
    QStringList nomi;
    const int ultimo = ElencoFile(folder, kMaschera, nomi, false, true);
    if (!self)
        return -1;
    elenco.clear();
    elenco.reserve(ultimo + 1);
    // Reading thousands of plates must not freeze the window: events run every few milliseconds.
    QElapsedTimer orologio;
    orologio.start();
    for (int i = 0; i <= ultimo; ++i) {
        const QString& nome = nomi.at(i);
        elenco.append({MostrabileNellaLista(nome.toUpper()), LeggiTarga(folder + nome), nome});
        if (orologio.elapsed() >= 20) {
            QCoreApplication::processEvents();
            if (!self)
                return -1;
            orologio.restart();
        }
    }
    return ultimo;
}

QString frmMctcO::LeggiTarga(const QString& file) const {
    // A bounded prefix, read as files of the acceptance folder are: a huge file costs no more than a
    // real one, and a name swapped for a pipe or a link between listing and reading yields no plate.
    QByteArray inizio;
    ReadFileStart(file, kInizioTarga, inizio, kAcceptanceRules);
    QString targa;
    LeggiIniDati(inizio, QStringLiteral("DatiLibrettoVeicolo"), QStringLiteral("Targa"), targa);
    return targa;
}

void frmMctcO::tmrLst_Timer() {
    if (mOccupato || aggiornando_ || scaricato_)
        return;
    // The validated file is looked at on every tick: a rewrite that keeps its write time changes
    // nothing in the folder's signatures.
    ValidazioneValida();
    Clessidra clessidra;
    // Nothing here throws: a folder that cannot be listed (missing, unreadable, removed meanwhile) gives
    // -1 and an empty list, and the next tick looks again.
    QStringList nuovo;
    const int ultimo = ElencoFileConData(stato().gCartellaAcc, kMaschera, nuovo);
    const int precedente = mContaPrec.toInt();
    bool cambiato = false;
    if (ultimo < 0) {
        mContaPrec = QStringLiteral("-1");
    } else {
        if (precedente > -1)
            cambiato = ContaDifferenze(mElencoPrec, nuovo) != -1;
        mElencoPrec = nuovo;
        mContaPrec = QString::number(ultimo);
    }
    if (ultimo != precedente || cambiato)
        AggiornaLista(short(RigaSelezionata()));
}

void frmMctcO::lstAuto_Click() {
    if (scaricato_ || aggiornando_ || !lstAuto->isVisible())
        return;
    const int riga = RigaSelezionata();
    if (riga < 0 || riga >= mFileAcc.size())
        return;

    Stato& s = stato();
    QString testo;
    short esito = verdictValid;
    EntryLook firma;
    {
        mOccupato = true;
        Clessidra clessidra;
        cmd[buttonProceed]->setEnabled(false);
        cmd[buttonExit]->setEnabled(false);

        s.gFileAcc = s.gCartellaAcc + mFileAcc.at(riga).NomeSuDisco;
        for (tCampo& c : DescMctcO)
            c.FileOrigine = s.gFileAcc;
        // Taken before the first read: a rewrite during the reads, or after them, differs from it.
        firma = LookAtEntry(s.gFileAcc);
        LoadValues(IniSnapshot(s.gFileAcc, kAcceptanceRules));
        esito = VerificaFileAcc(s.gFileAcc, testo);
        mOccupato = false;
    }

    if (esito == verdictValid) {
        fileValidato_ = s.gFileAcc;
        firmaValidata_ = firma;
        cmd[buttonProceed]->setEnabled(true);
        cmd[buttonExit]->setEnabled(true);
        return;
    }
    fileValidato_.clear();
    firmaValidata_ = {};
    cmd[buttonExit]->setEnabled(true);
    QPointer<frmMctcO> self(this);
    {
        NestedLoops::Scope ciclo(*cicli_);
        MostraMsg(kMsgConOk, kMsgModale, true, kColoreSfondo, 0,
                  TestoMctc(110) + QStringLiteral(": ") + QStringLiteral("\r\n") + testo);
    }
    if (self)
        Form_Resize();
}

short frmMctcO::VerificaFileAcc(const QString& file, QString& testo) {
    const Stato& s = stato();
    AcceptanceVerdict verdetto = judgeAcceptanceFile(s.gModelloAcc, file, DescMctcO, s.gControlloVisivo);
    gErroriModello = std::move(verdetto.templateFaults);
    gErroriSintassi = std::move(verdetto.syntaxFaults);
    mErroriDati = std::move(verdetto.dataMessages);
    mErroriVisivo = std::move(verdetto.visualFailures);
    ColoraRighe(verdetto.failingTextRows);
    testo = std::move(verdetto.text);
    return verdetto.result;
}

void frmMctcO::ColoraRighe(const QList<int>& righeErrate) {
    for (int r = 0; r <= kUltimaRiga; ++r) {
        const tCampo& c = DescMctcO[r];
        if (c.Tipo != tipoTesto || c.IndiceCtl < 0 || c.IndiceCtl >= ctl->txt.size())
            continue;
        QLineEdit* box = ctl->txt[c.IndiceCtl];
        QPalette pal = box->palette();
        pal.setColor(QPalette::Base, righeErrate.contains(r) ? QColor(255, 0, 0) : QColor(255, 255, 255));
        box->setPalette(pal);
    }
}

bool frmMctcO::ValidazioneValida() {
    if (fileValidato_.isEmpty())
        return false;
    const EntryLook ora = LookAtEntry(fileValidato_);
    if (ora.size >= 0 && ora == firmaValidata_)
        return true;
    RitiraValidazione();
    return false;
}

void frmMctcO::RitiraValidazione() {
    fileValidato_.clear();
    firmaValidata_ = {};
    cmd[buttonProceed]->setEnabled(false);
}

void frmMctcO::cmd_Click(int Index) {
    switch (Index) {
    case buttonProceed: {
        // The file may have been rewritten since the last poll.
        if (!ValidazioneValida())
            return;
        stato().gFileAcc = fileValidato_;
        auto* screen = new frmMctc2;
        formMctc2b = screen;
        connect(screen, &frmMctc2::Notifica, this, &frmMctcO::formMctc2b_Notifica, Qt::DirectConnection);
        screen->show();
        close();
        break;
    }
    case buttonExit:
        close();
        break;
    default:
        break;
    }
}

void frmMctcO::formMctc2b_Notifica(short& codice, const QVariant& param) {
    Q_UNUSED(param);
    if (codice != ntfAvvioMisura)
        return;
    QPointer<frmMctcO> self(this);
    short inoltro = ntfAvvioMisura;
    {
        NestedLoops::Scope ciclo(*cicli_);
        emit Notifica(inoltro, QVariant(int(cicloMisura)));
    }
    if (self)
        close();
}

void frmMctcO::unloadMore() {
    scaricato_ = true;
    tmrLst->stop();
}
