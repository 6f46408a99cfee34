// The acceptance inbox offscreen: its opening state and layout, the listing (upper case, extension
// filter, names read as they are on disk), the folder poll, choosing valid and invalid files, a validated
// file rewritten before proceed, proceed with the relay of the vehicle-data screen's confirmation, exit, and
// a folder full of broken files.
#define QTEST_QPA_MOUSE_HANDLING
#include "app/frmMain.h"
#include "base/ini.h"
#include "base/state.h"
#include "mctc/frmMctcO.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "testrun/frmComm.h"
#include "testrun/frmMctc2.h"
#include "widgets/fields.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kIni = "[IMPOSTAZIONI]\r\n"
                        "Lingua=it\r\n"
                        "AltezzaFaro=80\r\n"
                        "[MCTC]\r\n"
                        "IniFile=1\r\n";

const QString kIntestazione = QStringLiteral("Errori nel file di accettazione: \r\n");

QByteArray Valido() {
    return ReadBytes(SourceFile(QStringLiteral("tests/fixtures/24031501.acc")));
}

// The valid sample with some of its lines replaced (each `da` must occur in it).
QByteArray Variante(const QList<std::pair<QByteArray, QByteArray>>& sostituzioni) {
    QByteArray b = Valido();
    for (const auto& [da, a] : sostituzioni) {
        if (!b.contains(da))
            qFatal("the sample holds no %s", da.constData());
        b.replace(da, a);
    }
    return b;
}

QColor Fondo(const QLineEdit* box) {
    return box->palette().color(QPalette::Base);
}

QLineEdit* Casella(frmMctcO& f, int riga) {
    const short n = f.DescMctcO[riga].IndiceCtl;
    return n >= 0 && n < f.ctl->txt.size() ? f.ctl->txt[n] : nullptr;
}

QStringList Righe(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

int Selezionata(const QListWidget* l) {
    const auto scelte = l->selectedItems();
    return scelte.isEmpty() ? -1 : l->row(scelte.first());
}

// Marks the list's current items: a rebuild replaces them all.
void Marca(QListWidget* l) {
    for (int i = 0; i < l->count(); ++i)
        l->item(i)->setData(Qt::UserRole, QStringLiteral("old"));
}
bool Ricostruita(const QListWidget* l) {
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->data(Qt::UserRole).isValid())
            return false;
    return true;
}

// A file's last write moved by `secondi`, so the next poll sees it rewritten whatever the clock's grain.
void Sposta(const QString& file, int secondi) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const QDateTime t = f.fileTime(QFileDevice::FileModificationTime);
    QVERIFY(f.setFileTime(t.addSecs(secondi), QFileDevice::FileModificationTime));
}

// A file rewritten in place, its last write then set to the one before moved by `secondi`. With 0 it
// keeps its old write time to the nanosecond, so the folder's signatures see nothing; its size (and,
// as after any write, its change time) tells the rewrite.
void Riscrivi(const QString& file, const QByteArray& b, int secondi) {
    const QByteArray nome = QFile::encodeName(file);
    struct stat prima {};
    QVERIFY(::stat(nome.constData(), &prima) == 0);
    // The file system stamps a change with a coarse clock: the rewrite waits for it to pass the last
    // change, so that its change time always differs.
    const auto dopo = [&prima](const timespec& t) {
        return t.tv_sec > prima.st_ctim.tv_sec ||
               (t.tv_sec == prima.st_ctim.tv_sec && t.tv_nsec > prima.st_ctim.tv_nsec);
    };
    QVERIFY(QTest::qWaitFor([&] {
        timespec ora{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &ora);
        return dopo(ora);
    }));
    WriteBytes(file, b);
    timespec tempi[2] = {{0, UTIME_OMIT}, prima.st_mtim};
    tempi[1].tv_sec += secondi;
    QVERIFY(::utimensat(AT_FDCWD, nome.constData(), tempi, 0) == 0);
    struct stat riscritto {};
    QVERIFY(::stat(nome.constData(), &riscritto) == 0);
    QVERIFY(dopo(riscritto.st_ctim));
}

} // namespace

class TestFrmMctcO : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opening();
    void layout_data();
    void layout();
    void listing();
    void validThenInvalid();
    void structureErrorsOnly();
    void visualChecksOption();
    void pollTicks();
    void pollTimer();
    void pollErrorEndsTick();
    void proceedAndRelay();
    void proceedUsesValidatedFile();
    void highlightFollowsFile_data();
    void highlightFollowsFile();
    void rewriteWithdrawsValidation_data();
    void rewriteWithdrawsValidation();
    void exitKeepsSelection();
    void menuToMeasurement();
    void relayOutlivesItsReplacement();
    void brokenFiles();
    void hostileEntries();

private:
    QString Acc(const QString& nome) const { return stato().gCartellaAcc + nome; }
    void Scrivi(const QString& nome, const QByteArray& b) const { WriteBytes(Acc(nome), b); }
    frmMctcO* Apri(bool conTimer = false);
    // Clicks list row `riga` and returns the messages shown meanwhile.
    QStringList Scegli(frmMctcO& f, int riga);

    ProgramFolder* dir_ = nullptr;
    QList<QPointer<QWidget>> finestre_;
};

void TestFrmMctcO::init() {
    ResetSharedState();
    QLocale::setDefault(QLocale::c());
    dir_ = new ProgramFolder(kIni);
    MisuraSchermo();
    Stato& s = stato();
    s.LinguaSel = QStringLiteral("IT");
    CaricaLingua(s.FileLingueMctc, s.LinguaSel, 159, s.strLinguaMctc);
    s.gIniFile = true;
    s.gModalita = true;
    s.StatoCiclo = cicloDatiVeicolo;
    s.gCartellaAcc = dir_->file(QStringLiteral("DIR_FAR/"));
    s.gModelloAcc = SourceFile(QStringLiteral("dati/ModelloAcc.acc"));
    QDir().mkpath(s.gCartellaAcc);
    // A confirm runs the measurement: no instrument here, so the port fails at once and the
    // instrument window's explanation is cut short.
    qputenv("LAMPAVISTA_COM1", dir_->file(QStringLiteral("no-instrument")).toLocal8Bit());
    frmComm::ImpostaScalaTempo(0.01);
}

void TestFrmMctcO::cleanup() {
    for (const QPointer<QWidget>& w : std::as_const(finestre_))
        delete w.data();
    finestre_.clear();
    for (QWidget* w : FinestreCaricate())
        delete w;
    frmComm::ImpostaScalaTempo(1.0);
    delete dir_;
    dir_ = nullptr;
    QVERIFY(!QGuiApplication::overrideCursor());
}

frmMctcO* TestFrmMctcO::Apri(bool conTimer) {
    auto* f = new frmMctcO;
    finestre_ << f;
    if (!conTimer)
        f->tmrLst->stop(); // the tests tick it themselves
    f->show();
    if (!QTest::qWaitForWindowExposed(f))
        qWarning("inbox not exposed");
    return f;
}

QStringList TestFrmMctcO::Scegli(frmMctcO& f, int riga) {
    MessaggiCatturati messaggi;
    QListWidgetItem* item = f.lstAuto->item(riga);
    if (!item)
        return {QStringLiteral("no row %1").arg(riga)};
    f.lstAuto->scrollToItem(item);
    const QPoint centro = f.lstAuto->visualItemRect(item).center();
    QTest::mouseClick(f.lstAuto->viewport(), Qt::LeftButton, {}, centro);
    QCoreApplication::processEvents();
    return messaggi.testi;
}

void TestFrmMctcO::opening() {
    Scrivi(QStringLiteral("24031501.acc"), Valido());
    stato().gFileAcc = QStringLiteral("/elsewhere/11111111.acc");
    frmMctcO& f = *Apri(true);

    QCOMPARE(stato().gFileAcc, QString());
    QCOMPARE(f.windowTitle(), TestoMctc(2));
    QCOMPARE(f.geometry(), QRect(0, 0, 1024, 768));
    QCOMPARE(Righe(f.lstAuto), QStringList{QStringLiteral("24031501.ACC\tAB123CD")});
    QCOMPARE(Selezionata(f.lstAuto), -1);
    QVERIFY(!f.cmd[0]->isEnabled());
    QVERIFY(f.cmd[1]->isEnabled());
    QCOMPARE(f.cmd[0]->text(), QStringLiteral("Procedi"));
    QCOMPARE(f.cmd[1]->text(), QStringLiteral("Annulla"));
    QCOMPARE(f.lblDes[0]->text(), QStringLiteral("File"));
    QCOMPARE(f.lblDes[1]->text(), QStringLiteral("Targa"));
    QVERIFY(f.tmrLst->isActive());
    QCOMPARE(f.tmrLst->interval(), 2000);
    QCOMPARE(f.mContaPrec, QStringLiteral("-1"));

    // Every field empty and read-only, in the read-only colour; the check boxes at their start.
    QCOMPARE(f.ctl->txt.size(), 44);
    const QColor grigio = f.palette().color(QPalette::Button);
    for (QLineEdit* box : std::as_const(f.ctl->txt)) {
        if (!box->isVisible())
            continue;
        QCOMPARE(box->text(), QString());
        QVERIFY(box->isReadOnly());
        QCOMPARE(Fondo(box), grigio);
    }
    QCOMPARE(f.ctl->chk.size(), 2);
    QVERIFY(!f.ctl->chk[0]->isChecked());
    QVERIFY(f.ctl->chk[1]->isChecked());
    QVERIFY(!f.ctl->chk[0]->isEnabled());
    QCOMPARE(f.ctl->lbl[0]->text(), QStringLiteral("Data accettazione"));
    QVERIFY(!f.ctl->lbl[9]->isVisible());
}

void TestFrmMctcO::layout_data() {
    QTest::addColumn<int>("riga");
    QTest::addColumn<QRect>("controllo"); // left, top, width (height not checked)
    QTest::addColumn<QPoint>("etichetta");
    QTest::newRow("0") << 0 << QRect(2735, 3000, 3800, 0) << QPoint(240, 3000);
    QTest::newRow("3") << 3 << QRect(2735, 4500, 3800, 0) << QPoint(240, 4500);
    QTest::newRow("4 Linea") << 4 << QRect(1368, 5000, 900, 0) << QPoint(240, 5000);
    QTest::newRow("5 TipoRevisione") << 5 << QRect(3436, 5000, 3100, 0) << QPoint(2836, 5000);
    QTest::newRow("14") << 14 << QRect(2735, 8000, 2500, 0) << QPoint(240, 8000);
    QTest::newRow("15 no label") << 15 << QRect(5335, 8000, 1200, 0) << QPoint(-1, -1);
    QTest::newRow("17") << 17 << QRect(2735, 9000, 3800, 0) << QPoint(240, 9000);
    QTest::newRow("24") << 24 << QRect(10735, 3750, 4000, 0) << QPoint(8240, 3750);
    QTest::newRow("25") << 25 << QRect(10735, 4250, 2000, 0) << QPoint(8240, 4250);
    QTest::newRow("26 label above") << 26 << QRect(12935, 4750, 1800, 0) << QPoint(12935, 4250);
    QTest::newRow("27") << 27 << QRect(10735, 4750, 2000, 0) << QPoint(8240, 4750);
    QTest::newRow("39") << 39 << QRect(13235, 8250, 1500, 0) << QPoint(11468, 8250);
    QTest::newRow("41") << 41 << QRect(9268, 9250, 1500, 0) << QPoint(8240, 9250);
    QTest::newRow("43 check box") << 43 << QRect(9668, 9750, -1, 0) << QPoint(8240, 9750);
    QTest::newRow("44 check box") << 44 << QRect(13235, 9750, -1, 0) << QPoint(11468, 9750);
    QTest::newRow("45") << 45 << QRect(10735, 10250, 4000, 0) << QPoint(8240, 10250);
}

void TestFrmMctcO::layout() {
    QFETCH(int, riga);
    QFETCH(QRect, controllo);
    QFETCH(QPoint, etichetta);
    frmMctcO& f = *Apri();
    const tCampo& c = f.DescMctcO[riga];
    QWidget* w = c.Tipo == tipoCheck ? static_cast<QWidget*>(f.ctl->chk[c.IndiceCtl]) : Casella(f, riga);
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->pos(), QPoint(Px(controllo.x()), Px(controllo.y())));
    if (controllo.width() > 0)
        QCOMPARE(w->width(), Px(controllo.width()));
    QLabel* l = f.ctl->lbl[riga];
    if (etichetta.x() < 0) {
        QVERIFY(!l->isVisible());
    } else {
        QVERIFY(l->isVisible());
        QCOMPARE(l->pos(), QPoint(Px(etichetta.x()), Px(etichetta.y())));
        QCOMPARE(l->font().pointSize(), 10);
        QVERIFY(l->font().bold());
        QCOMPARE(l->width(), Px(riga == 4 ? 2535 : riga == 26 ? 2035 : 2400));
    }
    // The parts that do not depend on the row.
    QCOMPARE(f.lstAuto->geometry(), RectTw(1240, 720, 4200, 1500));
    QCOMPARE(f.lblDes[0]->pos(), QPoint(Px(1240), Px(470)));
    QCOMPARE(f.lblDes[1]->pos(), QPoint(Px(3940), Px(470)));
    QCOMPARE(f.cmd[0]->geometry(), RectTw(240, 11520 - 1500, 3000, 1000));
    QCOMPARE(f.cmd[1]->geometry(), RectTw(3340, 11520 - 1500, 3000, 1000));
    for (int r : {46, 47, 48})
        QCOMPARE(f.DescMctcO[r].IndiceCtl, short(-1));
}

void TestFrmMctcO::listing() {
    // Upper case on screen, the name on disk for every read; "*.acc" in any case and nothing longer.
    const QByteArray altra = Variante({{"Targa=AB123CD", "Targa=ZZ999ZZ"}});
    Scrivi(QStringLiteral("24031501.acc"), Valido());
    Scrivi(QStringLiteral("24031502.ACC"), Variante({{"Targa=AB123CD\r\n", ""}}));
    Scrivi(QStringLiteral("2403150a.Acc"), altra);
    for (const char* nome : {"24031503.accx", "24031504.acc.bak", "24031505.bak", "24031506", "acc"})
        Scrivi(QLatin1String(nome), Valido());
    QDir().mkpath(Acc(QStringLiteral("24031507.acc")));
    frmMctcO& f = *Apri();
    QCOMPARE(Righe(f.lstAuto),
             (QStringList{QStringLiteral("24031501.ACC\tAB123CD"), QStringLiteral("24031502.ACC\t"),
                          QStringLiteral("2403150A.ACC\tZZ999ZZ")}));
    QCOMPARE(f.mFileAcc.at(2).NomeSuDisco, QStringLiteral("2403150a.Acc"));
    QCOMPARE(f.mFileAcc.at(2).NomeAcc, QStringLiteral("2403150A.ACC"));

    Scegli(f, 2);
    QCOMPARE(stato().gFileAcc, Acc(QStringLiteral("2403150a.Acc")));
    QCOMPARE(Casella(f, 0)->text(), QStringLiteral("15/03/2024"));
    QCOMPARE(Casella(f, 2)->text(), QStringLiteral("09.30.00"));
    QCOMPARE(Casella(f, 20)->text(), QStringLiteral("ZAL14000000123456"));
    QCOMPARE(f.DescMctcO[46].Valore, QStringLiteral("ZZ999ZZ"));
}

void TestFrmMctcO::validThenInvalid() {
    Scrivi(QStringLiteral("24031501.acc"), Valido());
    // Linea with a letter, a short CAP (both shown in a box) and a short plate (no control).
    Scrivi(
        QStringLiteral("24031502.acc"),
        Variante({{"Linea=1\r\n", "Linea=X\r\n"}, {"CAP=10121", "CAP=101"}, {"Targa=AB123CD", "Targa=AB1"}}));
    frmMctcO& f = *Apri();

    QCOMPARE(Scegli(f, 0), QStringList());
    QVERIFY(f.cmd[0]->isEnabled());
    QVERIFY(f.cmd[1]->isEnabled());
    QCOMPARE(f.FileValidato(), Acc(QStringLiteral("24031501.acc")));
    QCOMPARE(Casella(f, 6)->text(), QStringLiteral("BIANCHI"));
    QVERIFY(f.ctl->chk[1]->isChecked());
    for (QLineEdit* box : std::as_const(f.ctl->txt))
        if (box->isVisible())
            QCOMPARE(Fondo(box), QColor(Qt::white));

    // The keyboard moves to the invalid file: it is validated as a click would.
    MessaggiCatturati messaggi;
    f.lstAuto->setFocus();
    QTest::keyClick(f.lstAuto, Qt::Key_Down);
    QTRY_COMPARE(messaggi.testi.size(), 1);
    QCOMPARE(messaggi.testi.first(),
             kIntestazione +
                 QStringLiteral("Sezione:[Prenotazione] - Campo:Linea - Non \u00e8 un valore valido\r\n"
                                "Sezione:[Prenotazione] - Campo:CAP - Errore di lunghezza\r\n"
                                "Sezione:[DatiLibrettoVeicolo] - Campo:Targa - Targa non valida\r\n"));
    QCOMPARE(Selezionata(f.lstAuto), 1);
    QVERIFY(!f.cmd[0]->isEnabled());
    QVERIFY(f.cmd[1]->isEnabled());
    QCOMPARE(f.FileValidato(), QString());
    QCOMPARE(stato().gFileAcc, Acc(QStringLiteral("24031502.acc")));
    QCOMPARE(Casella(f, 4)->text(), QStringLiteral("X"));
    for (int r = 0; r <= 45; ++r) {
        if (QLineEdit* box = f.DescMctcO[r].Tipo == tipoTesto ? Casella(f, r) : nullptr)
            QCOMPARE(Fondo(box), (r == 4 || r == 13) ? QColor(255, 0, 0) : QColor(255, 255, 255));
    }
    QVERIFY(!f.mOccupato);

    // Choosing the valid file again enables proceed and turns the boxes white.
    QCOMPARE(Scegli(f, 0), QStringList());
    QVERIFY(f.cmd[0]->isEnabled());
    QCOMPARE(Fondo(Casella(f, 4)), QColor(Qt::white));
}

void TestFrmMctcO::structureErrorsOnly() {
    // A missing key (structure) and a bad Linea (field rule): only the structure line is reported,
    // but the bad field's box still turns red.
    Scrivi(QStringLiteral("24031502.acc"), Variante({{"Nome=LUCA\r\n", ""}, {"Linea=1\r\n", "Linea=X\r\n"}}));
    frmMctcO& f = *Apri();
    QCOMPARE(Scegli(f, 0),
             QStringList{kIntestazione +
                         QStringLiteral("Sezione:[Prenotazione] - Entry: Nome - Entry Mancante\r\n")});
    QCOMPARE(Fondo(Casella(f, 4)), QColor(255, 0, 0));
    QCOMPARE(f.mErroriDati.size(), 1);
    QVERIFY(!f.cmd[0]->isEnabled());

    QString testo;
    QCOMPARE(f.VerificaFileAcc(Acc(QStringLiteral("24031502.acc")), testo), short(1));
}

void TestFrmMctcO::visualChecksOption() {
    Scrivi(QStringLiteral("24031502.acc"),
           Variante({{"Targa_91=I", "Targa_91=X"}, {"Rumori_81=R", "Rumori_81=?"}}));
    frmMctcO& f = *Apri();
    stato().gControlloVisivo = false;
    QCOMPARE(Scegli(f, 0), QStringList());
    QVERIFY(f.cmd[0]->isEnabled());

    stato().gControlloVisivo = true;
    QCOMPARE(Scegli(f, 0),
             QStringList{kIntestazione + QStringLiteral("Controllo Visivo-Sezione: Vis_EffettiNocivi\r\n"
                                                        "Controllo Visivo-Sezione: "
                                                        "Vis_IdentificazioneVeicolo\r\n")});
    QVERIFY(!f.cmd[0]->isEnabled());
}

void TestFrmMctcO::pollTicks() {
    Scrivi(QStringLiteral("24031501.acc"), Valido());
    Scrivi(QStringLiteral("24031503.acc"), Valido());
    frmMctcO& f = *Apri();
    QListWidget* l = f.lstAuto;

    // The first tick after load rebuilds; a tick that finds nothing new changes nothing, also not
    // the selection.
    Marca(l);
    f.tmrLst_Timer();
    QVERIFY(Ricostruita(l));
    l->setCurrentRow(1);
    Marca(l);
    f.tmrLst_Timer();
    f.tmrLst_Timer();
    QVERIFY(!Ricostruita(l));
    QCOMPARE(Selezionata(l), 1);

    // A new file: rebuilt, the selection kept on its file.
    Scrivi(QStringLiteral("24031500.acc"), Variante({{"Targa=AB123CD", "Targa=NEW001"}}));
    f.tmrLst_Timer();
    QCOMPARE(Righe(l),
             (QStringList{"24031500.ACC\tNEW001", "24031501.ACC\tAB123CD", "24031503.ACC\tAB123CD"}));
    QCOMPARE(Selezionata(l), 2);
    QVERIFY(l->isVisible());

    // A file rewritten under the same name: its plate is read again.
    Scrivi(QStringLiteral("24031503.acc"), Variante({{"Targa=AB123CD", "Targa=CHANGED"}}));
    Sposta(Acc(QStringLiteral("24031503.acc")), 5);
    f.tmrLst_Timer();
    QCOMPARE(l->item(2)->text(), QStringLiteral("24031503.ACC\tCHANGED"));

    // While a file is being validated the poll waits.
    f.mOccupato = true;
    QFile::remove(Acc(QStringLiteral("24031500.acc")));
    Marca(l);
    f.tmrLst_Timer();
    QVERIFY(!Ricostruita(l));
    f.mOccupato = false;

    f.tmrLst_Timer();
    QCOMPARE(Selezionata(l), 1);

    // The selected file removed: nothing selected, the list still shown.
    QFile::remove(Acc(QStringLiteral("24031503.acc")));
    f.tmrLst_Timer();
    QCOMPARE(Righe(l), QStringList{"24031501.ACC\tAB123CD"});
    QCOMPARE(Selezionata(l), -1);
    QVERIFY(l->isVisible());

    // An emptied folder empties the list; a file dropped in later appears.
    QFile::remove(Acc(QStringLiteral("24031501.acc")));
    f.tmrLst_Timer();
    QCOMPARE(l->count(), 0);
    QCOMPARE(f.mContaPrec, QStringLiteral("-1"));
    Scrivi(QStringLiteral("24031509.ACC"), Valido());
    f.tmrLst_Timer();
    QCOMPARE(Righe(l), QStringList{"24031509.ACC\tAB123CD"});
    QVERIFY(!f.cmd[0]->isEnabled()); // nothing was validated
}

void TestFrmMctcO::pollTimer() {
    // The real timer, at a short interval: a dropped file appears and a rewritten one is re-read.
    frmMctcO& f = *Apri(true);
    f.tmrLst->setInterval(20);
    QCOMPARE(f.lstAuto->count(), 0);
    Scrivi(QStringLiteral("24031501.acc"), Valido());
    QTRY_COMPARE(Righe(f.lstAuto), QStringList{"24031501.ACC\tAB123CD"});
    Scrivi(QStringLiteral("24031501.acc"), Variante({{"Targa=AB123CD", "Targa=XY777ZZ"}}));
    Sposta(Acc(QStringLiteral("24031501.acc")), 5);
    QTRY_COMPARE(Righe(f.lstAuto), QStringList{"24031501.ACC\tXY777ZZ"});
}

void TestFrmMctcO::pollErrorEndsTick() {
    // The folder vanishing, or turning into a file, ends the tick with the default pointer; the
    // next tick, once the folder is back, lists again. The hourglass shows while a tick rebuilds,
    // and events are handled meanwhile.
    for (int i = 0; i < 40; ++i)
        Scrivi(QStringLiteral("240315%1.acc").arg(i, 2, 10, QLatin1Char('0')), Valido());
    frmMctcO& f = *Apri();
    bool durante = false, clessidra = false;
    QTimer::singleShot(0, this, [&] {
        durante = !f.lstAuto->isVisible();
        clessidra =
            QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    f.tmrLst_Timer();
    QVERIFY(durante);
    QVERIFY(clessidra);
    QCOMPARE(f.lstAuto->count(), 40);
    QVERIFY(!QGuiApplication::overrideCursor());

    const QString cartella = stato().gCartellaAcc;
    QDir(cartella).removeRecursively();
    f.tmrLst_Timer();
    QCOMPARE(f.lstAuto->count(), 0);
    QVERIFY(!QGuiApplication::overrideCursor());
    WriteBytes(cartella.chopped(1), "not a folder");
    f.tmrLst_Timer();
    QCOMPARE(f.lstAuto->count(), 0);
    QVERIFY(!QGuiApplication::overrideCursor());
    QFile::remove(cartella.chopped(1));
    Scrivi(QStringLiteral("24031501.acc"), Valido());
    f.tmrLst_Timer();
    QCOMPARE(f.lstAuto->count(), 1);
}

void TestFrmMctcO::proceedAndRelay() {
    Scrivi(QStringLiteral("24031501.acc"), Valido());
    frmMctcO* f = Apri();
    QList<std::pair<short, int>> notifiche;
    connect(f, &frmMctcO::Notifica, this, [&](short& codice, const QVariant& param) {
        notifiche.append({codice, param.toInt()});
    });
    QCOMPARE(Scegli(*f, 0), QStringList());
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);

    // The window is gone, the object lives on and holds the vehicle-data screen for this file.
    QVERIFY(!f->isVisible());
    QVERIFY(!f->tmrLst->isActive());
    QPointer<frmMctc2> scheda = f->formMctc2b;
    QVERIFY(scheda && scheda->isVisible());
    QCOMPARE(stato().gFileAcc, Acc(QStringLiteral("24031501.acc")));
    QCOMPARE(scheda->ctl->txt[3]->text(), QStringLiteral("AB123CD"));
    QVERIFY(scheda->ctl->txt[3]->isReadOnly());
    QCOMPARE(scheda->ctl->txt[6]->text(), QStringLiteral("BIANCHI"));

    // A code other than 4 is not passed on; the confirmation is, as (4, 4).
    short altro = 7;
    f->formMctc2b_Notifica(altro, QVariant(0));
    QVERIFY(notifiche.isEmpty());
    QVERIFY(QTest::qWaitForWindowActive(scheda));
    QTest::mouseClick(scheda->cmd[0], Qt::LeftButton);
    QCOMPARE(notifiche, (QList<std::pair<short, int>>{{4, 4}}));
    QTRY_VERIFY(!scheda);
    QVERIFY(!f->isVisible());
}

void TestFrmMctcO::proceedUsesValidatedFile() {
    // A rebuild shifts the rows under the validated file: proceed still takes the validated file.
    Scrivi(QStringLiteral("24031501.acc"), Valido());
    Scrivi(QStringLiteral("24031503.acc"), Variante({{"Targa=AB123CD", "Targa=CC333CC"}}));
    frmMctcO* f = Apri();
    QCOMPARE(Scegli(*f, 1), QStringList());
    Scrivi(QStringLiteral("24031500.acc"), Valido());
    f->tmrLst_Timer();
    QCOMPARE(f->lstAuto->item(2)->text(), QStringLiteral("24031503.ACC\tCC333CC"));
    QCOMPARE(Selezionata(f->lstAuto), 2);
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QCOMPARE(stato().gFileAcc, Acc(QStringLiteral("24031503.acc")));
    QVERIFY(f->formMctc2b);
    QCOMPARE(f->formMctc2b->ctl->txt[3]->text(), QStringLiteral("CC333CC"));
}

void TestFrmMctcO::highlightFollowsFile_data() {
    QTest::addColumn<QByteArray>("scelto");
    QTest::addColumn<bool>("valido");
    QTest::newRow("validated file") << Valido() << true;
    QTest::newRow("file that failed validation") << Variante({{"Linea=1\r\n", "Linea=X\r\n"}}) << false;
}

void TestFrmMctcO::highlightFollowsFile() {
    // The poll's rebuild keeps the highlight on the file picked, wherever a new file sorts; once that
    // file has gone nothing is highlighted and proceed is off.
    QFETCH(QByteArray, scelto);
    QFETCH(bool, valido);
    Scrivi(QStringLiteral("24031503.acc"), scelto);
    Scrivi(QStringLiteral("24031505.acc"), Valido());
    frmMctcO* f = Apri(true);
    f->tmrLst->setInterval(20);
    QTRY_COMPARE(f->mContaPrec, QStringLiteral("1")); // the first tick has rebuilt
    QCOMPARE(Scegli(*f, 0).size(), valido ? 0 : 1);
    QCOMPARE(f->cmd[0]->isEnabled(), valido);

    Scrivi(QStringLiteral("24031501.acc"), Variante({{"Targa=AB123CD", "Targa=NEW001"}}));
    QTRY_COMPARE(f->lstAuto->count(), 3);
    QCOMPARE(Selezionata(f->lstAuto), 1);
    QCOMPARE(f->lstAuto->item(1)->text(), QStringLiteral("24031503.ACC\tAB123CD"));
    QCOMPARE(f->cmd[0]->isEnabled(), valido);
    QCOMPARE(f->FileValidato(), valido ? Acc(QStringLiteral("24031503.acc")) : QString());

    QVERIFY(QFile::remove(Acc(QStringLiteral("24031503.acc"))));
    QTRY_COMPARE(f->lstAuto->count(), 2);
    QCOMPARE(Selezionata(f->lstAuto), -1);
    QVERIFY(!f->cmd[0]->isEnabled());
    QCOMPARE(f->FileValidato(), QString());
    QVERIFY(f->cmd[1]->isEnabled());
}

void TestFrmMctcO::rewriteWithdrawsValidation_data() {
    QTest::addColumn<QByteArray>("nuovo");  // null: the file is left as it is
    QTest::addColumn<int>("secondi");       // how far the rewrite moves the file's last write
    QTest::addColumn<bool>("poll");         // a poll runs between the rewrite and proceed
    QTest::addColumn<QString>("targaDopo"); // the plate once picked again; empty: refused
    // The plate replaced by one of the same length keeps the file's size.
    const QByteArray stessaDimensione =
        Variante({{"Linea=1\r\n", "Linea=X\r\n"}, {"Targa=AB123CD", "Targa=ZZ999ZZ"}});
    const QByteArray altraDimensione =
        Variante({{"Linea=1\r\n", "Linea=X\r\n"}, {"Targa=AB123CD", "Targa=ZZ9999ZZ"}});
    QTest::newRow("unchanged, kept across polls") << QByteArray() << 0 << true << QString();
    // The size and the write time kept: only the change time tells the rewrite.
    QTest::newRow("change time only") << stessaDimensione << 0 << true << QString();
    QTest::newRow("time only") << stessaDimensione << 5 << true << QString();
    QTest::newRow("size only") << altraDimensione << 0 << true << QString();
    QTest::newRow("time and size") << altraDimensione << 5 << true << QString();
    QTest::newRow("rewritten since the last poll") << altraDimensione << 5 << false << QString();
    QTest::newRow("rewritten valid") << Variante({{"Targa=AB123CD", "Targa=ZZ999ZZ"}}) << 5 << true
                                     << QStringLiteral("ZZ999ZZ");
}

void TestFrmMctcO::rewriteWithdrawsValidation() {
    // The validated file rewritten by the network: a poll that sees it changed withdraws the
    // validation, and so does proceed; the highlight stays, and picking the file again checks the new
    // content. An untouched file keeps its validation however many polls pass.
    QFETCH(QByteArray, nuovo);
    QFETCH(int, secondi);
    QFETCH(bool, poll);
    QFETCH(QString, targaDopo);
    const QString file = Acc(QStringLiteral("24031501.acc"));
    Scrivi(QStringLiteral("24031501.acc"), Valido());
    Scrivi(QStringLiteral("24031502.acc"), Variante({{"Targa=AB123CD", "Targa=BB222BB"}}));
    frmMctcO* f = Apri();
    f->tmrLst_Timer(); // the first tick after load takes the folder's signatures
    QCOMPARE(Scegli(*f, 0), QStringList());
    QVERIFY(f->cmd[0]->isEnabled());

    if (!nuovo.isNull())
        Riscrivi(file, nuovo, secondi);
    if (poll) {
        f->tmrLst_Timer();
        f->tmrLst_Timer();
    }
    QCOMPARE(Selezionata(f->lstAuto), 0);
    // Proceed stays on until a look at the file finds it rewritten.
    const bool attivo = f->cmd[0]->isEnabled();
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    if (nuovo.isNull()) {
        QVERIFY(attivo);
        QVERIFY(f->formMctc2b);
        QCOMPARE(stato().gFileAcc, file);
        QCOMPARE(f->formMctc2b->ctl->txt[3]->text(), QStringLiteral("AB123CD"));
        return;
    }
    // Nothing is opened on content that was never checked.
    if (f->formMctc2b)
        QFAIL(qPrintable(QStringLiteral("the vehicle-data screen opened, showing plate ") +
                         f->formMctc2b->ctl->txt[3]->text()));
    QCOMPARE(attivo, !poll);
    QVERIFY(f->isVisible());
    QVERIFY(!f->cmd[0]->isEnabled());
    QVERIFY(f->cmd[1]->isEnabled());
    QCOMPARE(f->FileValidato(), QString());
    QCOMPARE(Selezionata(f->lstAuto), 0);

    const QStringList messaggi = Scegli(*f, 0);
    if (targaDopo.isEmpty()) {
        QCOMPARE(messaggi.size(), 1);
        QVERIFY2(messaggi.first().contains(QStringLiteral("Campo:Linea - Non \u00e8 un valore valido")),
                 qPrintable(messaggi.first()));
        QVERIFY(!f->cmd[0]->isEnabled());
        QCOMPARE(Casella(*f, 4)->text(), QStringLiteral("X"));
        return;
    }
    QCOMPARE(messaggi, QStringList());
    QVERIFY(f->cmd[0]->isEnabled());
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QVERIFY(f->formMctc2b);
    QCOMPARE(f->formMctc2b->ctl->txt[3]->text(), targaDopo);
}

void TestFrmMctcO::exitKeepsSelection() {
    Scrivi(QStringLiteral("24031502.acc"), Variante({{"Linea=1\r\n", "Linea=X\r\n"}}));
    frmMctcO* f = Apri(true);
    QCOMPARE(Scegli(*f, 0).size(), 1);
    QTest::mouseClick(f->cmd[1], Qt::LeftButton);
    QVERIFY(!f->isVisible());
    QVERIFY(!f->tmrLst->isActive());
    QCOMPARE(f->ctl->txt.size(), 1); // the created controls are gone
    QCOMPARE(stato().gFileAcc, Acc(QStringLiteral("24031502.acc")));
    QVERIFY(!f->formMctc2b);
    // A late tick or click does nothing on the closed window.
    f->tmrLst_Timer();
    f->lstAuto_Click();
}

void TestFrmMctcO::menuToMeasurement() {
    // Menu button 2 in acceptance mode opens the inbox (a second press replaces a closed one); the
    // inbox's relay of the confirmation starts the measurement in the main window.
    Scrivi(QStringLiteral("24031501.acc"), Valido());
    frmMain main;
    finestre_ << &main;
    main.show();
    main.cmdMnu[2]->click();
    QPointer<frmMctcO> primo = qobject_cast<frmMctcO*>(main.formMctcO.data());
    QVERIFY(primo && primo->isVisible());
    QTest::mouseClick(primo->cmd[1], Qt::LeftButton);
    main.cmdMnu[2]->click();
    QPointer<frmMctcO> f = qobject_cast<frmMctcO*>(main.formMctcO.data());
    QVERIFY(f && f != primo);
    QTRY_VERIFY(!primo);
    QVERIFY(QTest::qWaitForWindowExposed(f));

    QCOMPARE(Scegli(*f, 0), QStringList());
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QPointer<frmMctc2> scheda = f->formMctc2b;
    QVERIFY(scheda);
    QVERIFY(QTest::qWaitForWindowActive(scheda));
    MessaggiCatturati messaggi;
    stato().strLingua.clear();
    QTest::mouseClick(scheda->cmd[0], Qt::LeftButton);
    // The measurement started (the general texts are loaded for it) and failed: no instrument.
    QCOMPARE(stato().StatoCiclo, short(cicloMisura));
    QVERIFY(!stato().strLingua.isEmpty());
    QTRY_VERIFY(!scheda);
    QVERIFY(f);
    finestre_.removeAll(&main);
}

void TestFrmMctcO::relayOutlivesItsReplacement() {
    // Menu button 2 pressed again while the closed inbox's relay is still running the measurement
    // starts nothing: the test's vehicle-data screen is still on screen, and the inbox stays the one the
    // main window listens to. Pressed once the test is over, it replaces that inbox, which goes later.
    Scrivi(QStringLiteral("24031501.acc"), Valido());
    frmMain main;
    finestre_ << &main;
    main.show();
    main.cmdMnu[2]->click();
    QPointer<frmMctcO> f = qobject_cast<frmMctcO*>(main.formMctcO.data());
    QVERIFY(f && QTest::qWaitForWindowExposed(f));
    bool vivaNelRelay = false;
    connect(f, &frmMctcO::Notifica, this, [&] {
        main.cmdMnu[2]->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        vivaNelRelay = !f.isNull() && main.formMctcO == f;
    });
    QCOMPARE(Scegli(*f, 0), QStringList());
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QPointer<frmMctc2> scheda = f->formMctc2b;
    QVERIFY(scheda && QTest::qWaitForWindowActive(scheda));
    MessaggiCatturati messaggi;
    QTest::mouseClick(scheda->cmd[0], Qt::LeftButton);
    QVERIFY(vivaNelRelay);
    QTRY_VERIFY(!scheda);
    main.cmdMnu[2]->click();
    QTRY_VERIFY(!f);
    QVERIFY(main.formMctcO && main.formMctcO != f);
    finestre_.removeAll(&main);
}

void TestFrmMctcO::brokenFiles() {
    // Hundreds of broken files: the list stays usable and each file picked is refused with its
    // diagnostics (a sample with CR-only line ends among them is not broken and passes). Entries that
    // are no regular file (a pipe, a folder, a dangling link) are not listed: opening a pipe would wait
    // for a writer forever.
    QRandomGenerator gen(20240315);
    auto casuale = [&gen](int n) {
        QByteArray b(n, Qt::Uninitialized);
        for (char& c : b)
            c = char(gen.bounded(256));
        return b;
    };
    int attesi = 0;
    for (int i = 0; i < 200; ++i, ++attesi)
        Scrivi(QStringLiteral("r%1.acc").arg(i, 3, 10, QLatin1Char('0')), casuale(gen.bounded(1, 3000)));
    for (int i = 0; i < 100; ++i, ++attesi)
        Scrivi(QStringLiteral("e%1.acc").arg(i, 3, 10, QLatin1Char('0')), QByteArray());
    QByteArray nul = Valido();
    nul.insert(nul.indexOf("[DatiLibrettoVeicolo]"), QByteArray(64, '\0'));
    Scrivi(QStringLiteral("24031511.acc"), nul);
    QByteArray soloCr = Valido();
    soloCr.replace("\r\n", "\r");
    Scrivi(QStringLiteral("24031512.acc"), soloCr);
    Scrivi(QStringLiteral("24031513.acc"), casuale(10 * 1024 * 1024));
    Scrivi(QStringLiteral("24031514.acc"), Valido());
    chmod(QFile::encodeName(Acc(QStringLiteral("24031514.acc"))).constData(), 0);
    Scrivi(QStringLiteral("24031515.acc"), Valido());
    attesi += 5;
    QVERIFY(mkfifo(QFile::encodeName(Acc(QStringLiteral("pipe.acc"))).constData(), 0600) == 0);
    QDir().mkpath(Acc(QStringLiteral("folder.acc")));
    QVERIFY(QFile::link(Acc(QStringLiteral("nowhere")), Acc(QStringLiteral("link.acc"))));

    frmMctcO& f = *Apri();
    QCOMPARE(f.lstAuto->count(), attesi);
    f.tmrLst_Timer();
    QCOMPARE(f.lstAuto->count(), attesi);

    auto riga = [&f](const QString& nome) {
        for (int i = 0; i < f.mFileAcc.size(); ++i)
            if (f.mFileAcc.at(i).NomeSuDisco == nome)
                return i;
        return -1;
    };
    // Removed while listed: the last of the list.
    QFile::remove(Acc(QStringLiteral("24031515.acc")));
    const bool radice = geteuid() == 0; // root reads a file whatever its permissions
    for (const char* nome : {"r000.acc", "e000.acc", "24031511.acc", "24031512.acc", "24031513.acc",
                             "24031514.acc", "24031515.acc"}) {
        const int r = riga(QLatin1String(nome));
        QVERIFY2(r >= 0, nome);
        const QStringList messaggi = Scegli(f, r);
        if (radice && QByteArray(nome) == "24031514.acc") {
            QCOMPARE(messaggi, QStringList()); // readable after all: the valid sample
            continue;
        }
        if (QByteArray(nome) == "24031512.acc") {
            QCOMPARE(messaggi, QStringList()); // CR-only line ends: the valid sample all the same
            QVERIFY(f.cmd[0]->isEnabled());
            continue;
        }
        QVERIFY2(messaggi.size() == 1, nome);
        QVERIFY2(messaggi.first().startsWith(kIntestazione), nome);
        QVERIFY2(messaggi.first().size() > kIntestazione.size(), nome);
        QVERIFY2(!f.cmd[0]->isEnabled(), nome);
        QVERIFY2(f.cmd[1]->isEnabled(), nome);
        if (QByteArray(nome) == "24031515.acc")
            QVERIFY(messaggi.first().contains(QStringLiteral("non disponibile")));
    }
}

void TestFrmMctcO::hostileEntries() {
    // A link to a file outside is not listed; a 100 MB file is listed with the plate of its first
    // kilobytes and refused when chosen, unread; a file swapped for a pipe after the listing is refused
    // at once when chosen; a name with a line break shows it as "?" and is opened by its real name.
    const QString fuori = dir_->file(QStringLiteral("fuori.acc"));
    WriteBytes(fuori, Variante({{"Targa=AB123CD", "Targa=SEGRETA"}}));
    QVERIFY(QFile::link(fuori, Acc(QStringLiteral("24031502.acc"))));
    Scrivi(QStringLiteral("24031501.acc"), Valido());
    Scrivi(QStringLiteral("24031503.acc"), Valido());
    QVERIFY(::truncate(QFile::encodeName(Acc(QStringLiteral("24031503.acc"))).constData(), 100LL << 20) == 0);
    Scrivi(QStringLiteral("24031504.acc"), Valido());
    Scrivi(QStringLiteral("2403\n505.acc"), Variante({{"Targa=AB123CD", "Targa=ACAPO"}}));

    frmMctcO& f = *Apri();
    QCOMPARE(Righe(f.lstAuto), (QStringList{"2403?505.ACC\tACAPO", "24031501.ACC\tAB123CD",
                                            "24031503.ACC\tAB123CD", "24031504.ACC\tAB123CD"}));
    QVERIFY(QFile::remove(Acc(QStringLiteral("24031504.acc"))));
    QVERIFY(::mkfifo(QFile::encodeName(Acc(QStringLiteral("24031504.acc"))).constData(), 0600) == 0);

    QStringList messaggi = Scegli(f, 3);
    QCOMPARE(messaggi.size(), 1);
    QVERIFY2(messaggi.first().contains(QStringLiteral("24031504.acc -  non disponibile")),
             qPrintable(messaggi.first()));
    messaggi = Scegli(f, 2);
    QCOMPARE(messaggi.size(), 1);
    QVERIFY2(messaggi.first().contains(QStringLiteral("24031503.acc - File  troppo grande")),
             qPrintable(messaggi.first()));
    QVERIFY(!f.cmd[0]->isEnabled());
    // The name with a line break is read (its plate is loaded into its row) and fails the name rule.
    messaggi = Scegli(f, 0);
    QCOMPARE(messaggi.size(), 1);
    QVERIFY2(messaggi.first().contains(QStringLiteral("non idoneo")), qPrintable(messaggi.first()));
    QCOMPARE(stato().gFileAcc, Acc(QStringLiteral("2403\n505.acc")));
    QCOMPARE(f.DescMctcO[46].Valore, QStringLiteral("ACAPO"));
}

QTEST_MAIN(TestFrmMctcO)
#include "tst_frmMctcO.moc"
