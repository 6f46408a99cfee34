// The outcome screen on the 1024 x 768 design screen: its layout, verdict band, boxes and grid colours,
// buttons, alarm and closing; and its print button against a CUPS scheduler of the test's own, printing
// to PDF (no printer, a page the report cannot hold, two reports in a row).
#include "base/ini.h"
#include "base/limits.h"
#include "base/measurement.h"
#include "base/resultsRecord.h"
#include "base/state.h"
#include "support/cupsDaemon.h"
#include "support/guisupport.h"
#include "support/pdfPage.h"
#include "support/testsupport.h"
#include "testrun/drawingSurface.h"
#include "testrun/frmEsito.h"
#include "testrun/printTables.h"
#include "testrun/printer.h"
#include "widgets/fields.h"
#include "widgets/screen.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Settings file written afresh for each test, in CRLF lines. The workshop name, plate and operator
// set here are read back from the printed PDF in stampaDueVolte.
const QByteArray kIni = "[IMPOSTAZIONI]\r\nLingua=it\r\nSimmetrico=0\r\n"
                        "[LAMPAVISTA]\r\nComm_Modello=KT5\r\nComm_Marca=Lampavista\r\n"
                        "Comm_NOmologazione=OM123\r\nComm_NSerie=S-77\r\nComm_ScadRevisione=31/12/2027\r\n"
                        "[VEICOLO]\r\nMarca=Fiat\r\nModello=Panda\r\nTarga=AB123CD\r\nTelaio=ZFA000\r\n"
                        "AnnoImm=2015\r\nOperatore=Mario Bianchi\r\n"
                        "[OFFICINA]\r\nDenominazione=Officina Rossi\r\nIndirizzo=Via Roma 1\r\n"
                        "Localita=Torino\r\nTelFax=011 123456\r\nWeb=www.rossi.it\r\n";

// The pass and fail colours that the title band and the grid cells are expected to use.
const QColor kVerde(0, 255, 0);
const QColor kRosso(255, 0, 0);

// A completed measurement: every aim verdict as given, intensities 45000, 3800, 120000 and "".
void record(const QString& esito, const QString& mira = QStringLiteral("R")) {
    // Writes into the shared results record that frmEsito reads. The resize makes room for index
    // 24. Judging by griglia, fields 8 to 15 feed grid cells 0 to 7 and fields 16 to 19 feed cells
    // 8 to 11. Field 7 is the beam type and field 24 the overall verdict.
    QVector<CampoFar>& campi = recordEsito().gCampiFar;
    campi.resize(30);
    for (int k = 8; k <= 15; ++k)
        campi[k].Valore = mira;
    campi[7].Valore = QStringLiteral("#A");
    campi[16].Valore = QStringLiteral("45000");
    campi[17].Valore = QStringLiteral("3800");
    campi[18].Valore = QStringLiteral("120000");
    campi[19].Valore = QString();
    for (int k = 20; k <= 23; ++k)
        campi[k].Valore = QStringLiteral("R");
    campi[24].Valore = esito;
}

// The text colour the screen gave a label. The grid's pass and fail colours are checked through
// it.
QColor testo(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

} // namespace

class TestFrmEsito : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void layout_data();
    void layout();
    void cornici();
    void verdetto_data();
    void verdetto();
    void riquadri_data();
    void riquadri();
    void griglia();
    void pulsanti();
    void allarme_data();
    void allarme();
    void chiude_data();
    void chiude();

    // In this order: the CUPS client library looks for its scheduler once per process.
    void stampaSenzaStampante();
    // Starts the test scheduler, so stampaDueVolte, which follows, finds it already running.
    void stampaPaginaTroppoGrande();
    void stampaDueVolte();

private:
    QString pdfStampati() const;
    void rimuoviPdf();
    void rendiPredefinita(const QString& coda);

    // Rebuilt in every init, so each test starts from the kIni settings file alone.
    std::unique_ptr<ProgramFolder> folder_;
    std::unique_ptr<CupsDaemon> cups_;
    QDateTime inizio_;
};

void TestFrmEsito::initTestCase() {
    // Nothing may ask CUPS for printers before this; until the scheduler starts, none answers there.
    cups_ = std::make_unique<CupsDaemon>();
    cups_->useSocket();
    // Set one second early, so that the >= comparisons in pdfStampati and rimuoviPdf also take
    // files stamped in the run's first second.
    inizio_ = QDateTime::currentDateTime().addSecs(-1);
}

void TestFrmEsito::init() {
    // Clears the globals left by the previous test before the settings are read again.
    ResetSharedState();
    QLocale::setDefault(QLocale::c());
    folder_ = std::make_unique<ProgramFolder>(kIni);
    Stato& s = stato();
    s.LinguaSel = QStringLiteral("IT");
    // 15360 x 11520 twips is 1024 x 768 pixels at 15 twips a pixel, the design screen.
    s.ScreenW = 15360;
    s.ScreenH = 11520;
    CaricaLingua(s.FileLingue, s.LinguaSel, 67, s.strLingua);
    CaricaLingua(s.FileLingueMctc, s.LinguaSel, 159, s.strLinguaMctc);
    LeggiParametri(IniSnapshot(stato().FileIni));
    // The headlamp height that riquadri expects to see by default, shown as "85".
    misura().gAltezzaAnab = 85;
    // By default the verdict is a pass, so the alarm timer stays off unless a test sets a failure.
    record(QStringLiteral("R"));
}

void TestFrmEsito::cleanup() {
    ChiudiFinestre();
    // riquadri changes the default locale; later tests assume the C locale again.
    QLocale::setDefault(QLocale::c());
}

void TestFrmEsito::cleanupTestCase() {
    // Stops the scheduler first and then deletes only the PDFs this run produced.
    cups_->stop();
    rimuoviPdf();
}

void TestFrmEsito::layout_data() {
    QTest::addColumn<QString>("lingua");
    QTest::addColumn<int>("altoColonne");
    QTest::newRow("IT") << "IT" << 2000;
    // The other languages' one-line headings stand 1920 down, clear of the grid's heading above them.
    QTest::newRow("EN") << "EN" << 1920;
    QTest::newRow("lower-case it") << "it" << 1920;
    QTest::newRow("none") << "" << 1920;
}

void TestFrmEsito::layout() {
    // The worked example of the design screen, where ScaleX and ScaleY return their argument.
    QFETCH(QString, lingua);
    QFETCH(int, altoColonne);
    stato().LinguaSel = lingua;
    frmEsito f;
    f.show();
    QCOMPARE(f.geometry(), QRect(0, 0, 1024, 768));

    // Lefts of cmd[0] to cmd[3]. All four share top 10020 and size 1575 x 975 twips.
    const int sinistre[4] = {12860, 500, 2500, 10860};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(f.cmd[i]->geometry(), RectTw(sinistre[i], 10020, 1575, 975));
    QCOMPARE(f.lblTitolo->geometry(), RectTw(0, 0, 15360, 1000));

    QCOMPARE(f.ctl->txt[0]->pos(), RectTw(500, 2500, 0, 0).topLeft());
    QCOMPARE(f.ctl->lbl[0]->pos(), RectTw(500, 2200, 0, 0).topLeft());
    QCOMPARE(f.ctl->txt[1]->pos(), RectTw(500, 3500, 0, 0).topLeft());
    QCOMPARE(f.ctl->lbl[1]->pos(), RectTw(500, 3200, 0, 0).topLeft());
    QCOMPARE(f.ctl->txt[1]->size(), RectTw(0, 0, 1455, 375).size());
    QVERIFY(f.ctl->lbl[1]->isVisible());
    QCOMPARE(f.lblDes[0]->geometry().topLeft(), RectTw(500, 1500, 0, 0).topLeft());
    QCOMPARE(f.lblDes[1]->geometry().topLeft(), RectTw(7980, 1450, 0, 0).topLeft());

    QCOMPARE(f.lblTab.size(), 12);
    for (int k = 0; k < 12; ++k) {
        // Three rows of four cells, each 1300 x 800, from (7680, 2360). For example, k = 6 is
        // column 2, row 1, at (10280, 3160).
        QCOMPARE(f.lblTab[k]->geometry(), RectTw(7680 + (k % 4) * 1300, 2360 + (k / 4) * 800, 1300, 800));
        QCOMPARE(f.lblTab[k]->font().pointSize(), 22);
        QVERIFY(f.lblTab[k]->isVisible());
    }
    QCOMPARE(f.lblPar.size(), 7);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(f.lblPar[i]->pos(), RectTw(7680 + i * 1300, altoColonne, 0, 0).topLeft());
    for (int i = 4; i < 7; ++i)
        QCOMPARE(f.lblPar[i]->pos(), RectTw(5680, 2370 + (i - 4) * 800, 0, 0).topLeft());
}

void TestFrmEsito::cornici() {
    frmEsito f;
    f.show();
    // Retried because the frames are drawn only once the shown screen paints, after the event loop
    // runs.
    QTRY_COMPARE(CorniciDisegnate(&f), (QList<QRect>{QRect(QPoint(100, 1300), QPoint(3340, 4960)),
                                                     QRect(QPoint(4340, 1300), QPoint(14360, 4960)),
                                                     QRect(QPoint(100, 5460), QPoint(15260, 9000))}));
}

void TestFrmEsito::verdetto_data() {
    QTest::addColumn<QString>("esito");
    QTest::addColumn<bool>("regolare");
    QTest::newRow("R") << "R" << true;
    QTest::newRow("I") << "I" << false;
    // Only "R" counts as a pass; any other text shows the failure title.
    QTest::newRow("unexpected") << "x" << false;
}

void TestFrmEsito::verdetto() {
    QFETCH(QString, esito);
    QFETCH(bool, regolare);
    record(esito);
    frmEsito f;
    f.show();
    QCOMPARE(f.lblTitolo->text(), TestoMctc(regolare ? 126 : 127));
    QCOMPARE(f.lblTitolo->palette().color(QPalette::Window), regolare ? kVerde : kRosso);
    // Without autoFillBackground the label would not paint its palette's Window colour.
    QVERIFY(f.lblTitolo->autoFillBackground());
}

void TestFrmEsito::riquadri_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<float>("altezza");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("testoAltezza");
    QTest::addColumn<int>("testoTipo");
    QTest::newRow("85, symmetric") << "C" << 85.0f << "#S"
                                   << "85" << 120;
    QTest::newRow("72.5, asymmetric") << "C" << 72.5f << "#A"
                                      << "72.5" << 121;
    QTest::newRow("72,5 in Italian, unexpected type") << "it_IT" << 72.5f << "S"
                                                      << "72,5" << 121;
}

void TestFrmEsito::riquadri() {
    QFETCH(QString, locale);
    QFETCH(float, altezza);
    QFETCH(QString, tipo);
    QFETCH(QString, testoAltezza);
    QFETCH(int, testoTipo);
    QLocale::setDefault(QLocale(locale));
    misura().gAltezzaAnab = altezza;
    recordEsito().gCampiFar[7].Valore = tipo;
    frmEsito f;
    f.show();
    QCOMPARE(f.ctl->txt[0]->text(), testoAltezza);
    QCOMPARE(f.ctl->txt[1]->text(), TestoMctc(testoTipo));
    QCOMPARE(f.ctl->lbl[0]->text(), TestoMctc(118));
    QCOMPARE(f.ctl->lbl[1]->text(), TestoMctc(121));
    for (QLineEdit* box : {f.ctl->txt[0], f.ctl->txt[1]}) {
        QVERIFY(box->isReadOnly());
        // Typing changes nothing in a read-only box.
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("9"));
    }
    // Checked after the keystrokes: "9" typed into each box left the height text as it was.
    QCOMPARE(f.ctl->txt[0]->text(), testoAltezza);
}

void TestFrmEsito::griglia() {
    // Aim verdicts: only the dipped-right vertical passes. Intensities 45000 (pass), 3800 (pass),
    // 120000 (pass), "" (designed colour), against the default limits.
    record(QStringLiteral("I"), QStringLiteral("I"));
    recordEsito().gCampiFar[8].Valore = QStringLiteral("R");
    // 90000 is shown as "90" in red, while 3800 and 120000 pass against the same defaults.
    recordEsito().gCampiFar[16].Valore = QStringLiteral("90000"); // the dipped upper limit fails
    frmEsito f;
    f.show();
    // Intensities are shown in thousands: 90000 becomes "90" and 3800 becomes "3.8". An empty
    // value becomes " -".
    const QStringList testi = {"SI", "NO", "NO", "NO", "NO", "NO", "NO", "NO", "90", "3.8", "120", " -"};
    const QList<QColor> colori = {kVerde, kRosso, kRosso, kRosso, kRosso, kRosso,
                                  kRosso, kRosso, kRosso, kVerde, kVerde, QColor()};
    for (int k = 0; k < 12; ++k) {
        QCOMPARE(f.lblTab[k]->text(), testi[k]);
        if (colori[k].isValid())
            QCOMPARE(testo(f.lblTab[k]), colori[k]);
    }
    // The blank intensity keeps the application's default text colour rather than a pass or fail
    // colour.
    QCOMPARE(testo(f.lblTab[11]), QApplication::palette().color(QPalette::WindowText));
    const int didascalie[7] = {132, 131, 134, 133, 135, 136, 137};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(f.lblPar[i]->text(), TestoMctc(didascalie[i]));
    QCOMPARE(f.lblDes[0]->text(), TestoMctc(130));
    QCOMPARE(f.lblDes[1]->text(), TestoMctc(129));
}

void TestFrmEsito::pulsanti() {
    frmEsito f;
    f.show();
    QVERIFY(f.cmd[0]->isVisible() && f.cmd[0]->isEnabled());
    QVERIFY(f.cmd[1]->isVisible() && f.cmd[1]->isEnabled());
    QVERIFY(!f.cmd[2]->isVisible());
    QVERIFY(f.cmd[3]->isVisible() && !f.cmd[3]->isEnabled());
    // Four pictures of 50 x 50 pixels, each its own, and no captions.
    QList<QImage> figure;
    for (QPushButton* b : f.cmd) {
        QVERIFY(b->text().isEmpty());
        const QImage img = b->icon().pixmap(50, 50).toImage();
        QCOMPARE(img.size(), QSize(50, 50));
        QVERIFY(!figure.contains(img));
        figure.append(img);
    }
}

void TestFrmEsito::allarme_data() {
    QTest::addColumn<QString>("esito");
    QTest::addColumn<bool>("allarme");
    QTest::addColumn<bool>("suona");
    QTest::newRow("failed, alarm on") << "I" << true << true;
    QTest::newRow("failed, alarm off") << "I" << false << false;
    QTest::newRow("passed, alarm on") << "R" << true << false;
    QTest::newRow("unexpected verdict, alarm on") << "" << true << true;
}

void TestFrmEsito::allarme() {
    QFETCH(QString, esito);
    QFETCH(bool, allarme);
    QFETCH(bool, suona);
    record(esito);
    stato().gAllarmeAcustico = allarme;
    // Created on the heap because closing the screen deletes it; the QPointer turns null once that
    // happens.
    auto* f = new frmEsito;
    QPointer<frmEsito> guardia(f);
    // Checked before show: the constructor already decides whether the timer runs.
    QCOMPARE(f->tmrBeep->isActive(), suona);
    QCOMPARE(f->tmrBeep->interval(), 1000);
    QSignalSpy beep(f, &frmEsito::Beep);
    // Setting the interval on a running timer restarts it, so three beeps arrive within tens of
    // milliseconds.
    f->tmrBeep->setInterval(10); // the ticks themselves, without waiting seconds
    f->show();
    if (suona)
        QTRY_VERIFY(beep.size() >= 3);
    // Button 0 both stops the alarm and closes the screen. Deletion follows later, hence the
    // retried check.
    f->cmd_Click(0);
    QVERIFY(!f->tmrBeep->isActive());
    QTRY_VERIFY(guardia.isNull());
}

// How the operator closes the screen.
enum class Chiusura { Pulsante, EscAllaFinestra, EscNelCampo, InvioSulPulsante, EnterSulPulsante };
// Needed so that QTest::addColumn can carry the enum in data rows.
Q_DECLARE_METATYPE(Chiusura)

void TestFrmEsito::chiude_data() {
    QTest::addColumn<Chiusura>("come");
    QTest::newRow("close button") << Chiusura::Pulsante;
    QTest::newRow("Escape") << Chiusura::EscAllaFinestra;
    // The screen opens with the focus in its first read-only box.
    QTest::newRow("Escape in the read-only box") << Chiusura::EscNelCampo;
    QTest::newRow("Return on the close button") << Chiusura::InvioSulPulsante;
    QTest::newRow("keypad Enter on the close button") << Chiusura::EnterSulPulsante;
}

void TestFrmEsito::chiude() {
    QFETCH(Chiusura, come);
    record(QStringLiteral("I"));
    stato().gAllarmeAcustico = true;
    auto* f = new frmEsito;
    QPointer<frmEsito> guardia(f);
    bool eraModale = false;
    QString fuocoIniziale;
    bool chiusoDalTasto = false;
    // The callback runs once the screen is up inside exec() below, so its clicks and keys reach
    // the modal loop.
    QuandoModale<frmEsito>([&](frmEsito* w) {
        eraModale = true;
        // The focus arrives once the screen is active, which a slow run may not be yet.
        // The comparison below tells when it never arrives.
        static_cast<void>(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
        // May find no focus on a slow run; fuocoIniziale then stays empty and fails the comparison
        // after exec.
        if (QWidget* fuoco = QApplication::focusWidget())
            fuocoIniziale = fuoco->objectName();
        switch (come) {
        case Chiusura::Pulsante:
            QTest::mouseClick(w->cmd[frmEsito::buttonClose], Qt::LeftButton);
            break;
        case Chiusura::EscAllaFinestra:
            QTest::keyClick(w, Qt::Key_Escape);
            break;
        case Chiusura::EscNelCampo:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case Chiusura::InvioSulPulsante:
        case Chiusura::EnterSulPulsante:
            w->cmd[frmEsito::buttonClose]->setFocus();
            if (come == Chiusura::InvioSulPulsante)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
            break;
        }
        // A key that did nothing leaves the screen open: it is closed here, so that the test ends.
        chiusoDalTasto = !w->isVisible();
        if (!chiusoDalTasto)
            w->reject();
    });
    f->exec();
    QVERIFY(eraModale);
    QCOMPARE(fuocoIniziale, QStringLiteral("txt_0"));
    QVERIFY2(chiusoDalTasto, "the screen stayed open");
    // The screen may already be deleted; if not, its alarm must have stopped.
    QVERIFY(!guardia || !guardia->tmrBeep->isActive());
    QTRY_VERIFY(guardia.isNull());
}

QString TestFrmEsito::pdfStampati() const {
    // The reports printed by this run: the PDF queue names them after the document title.
    QDir cartella(cups_->pdfFolder());
    // Returns the first report stamped in this run, or an empty string when the queue wrote none.
    for (const QFileInfo& fi : cartella.entryInfoList({QStringLiteral("Lampavista*.pdf")}, QDir::Files))
        if (fi.lastModified() >= inizio_)
            return fi.filePath();
    return {};
}

void TestFrmEsito::rimuoviPdf() {
    QDir cartella(cups_->pdfFolder());
    // Deletes only reports stamped in this run, leaving older files in the queue's folder.
    for (const QFileInfo& fi : cartella.entryInfoList({QStringLiteral("Lampavista*.pdf")}, QDir::Files))
        if (fi.lastModified() >= inizio_)
            QFile::remove(fi.filePath());
}

void TestFrmEsito::rendiPredefinita(const QString& coda) {
    QString errore;
    // errore carries the scheduler's message into the failure text.
    QVERIFY2(cups_->setDefault(coda, errore), qPrintable(errore));
}

void TestFrmEsito::stampaSenzaStampante() {
    // No scheduler answers: the notice, nothing printed, the screen stays.
    MessaggiCatturati messaggi;
    frmEsito f;
    f.show();
    // Button 1 prints. At this point nothing answers on the test socket, since the scheduler only
    // starts in the next test.
    f.cmd_Click(1);
    QCOMPARE(messaggi.testi, QStringList{TestoGen(58)});
    QVERIFY(f.isVisible());
    // The busy cursor set for printing must be removed on the failure path too.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // The print output must be released after the failed print.
    QVERIFY(statoUscita().Uscita == nullptr);
    // The print tables were completed all the same.
    QCOMPARE(tabelleStampa().StpOfficina[0], QStringLiteral("Officina Rossi"));
}

void TestFrmEsito::stampaPaginaTroppoGrande() {
    QString errore;
    QVERIFY2(cups_->start(errore), qPrintable(errore));
    // A0 (47680 x 67400 twips) does not fit the report's 16-bit page: no page comes out.
    QVERIFY2(cups_->addPdfQueue(QStringLiteral("LvA0"), {QStringLiteral("PageSize=A0")}, errore),
             qPrintable(errore));
    rendiPredefinita(QStringLiteral("LvA0"));
    MessaggiCatturati messaggi;
    frmEsito f;
    f.show();
    f.cmd_Click(1);
    QCOMPARE(messaggi.testi, QStringList{TestoGen(58)});
    QVERIFY(f.isVisible());
    // Waits for the scheduler to settle, so an empty completed-jobs list means no job finished
    // rather than not yet.
    QVERIFY2(cups_->waitUntilIdle(30000, errore), qPrintable(errore));
    QString completati;
    cups_->run(QStringLiteral("lpstat"),
               {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o")}, completati);
    QVERIFY2(completati.trimmed().isEmpty(), qPrintable(completati));
}

void TestFrmEsito::stampaDueVolte() {
    QString errore;
    // No options means the queue's default sheet, which the checks below take as A4, 11900 x 16840
    // twips.
    QVERIFY2(cups_->addPdfQueue(QStringLiteral("LvA4"), {}, errore), qPrintable(errore));
    rendiPredefinita(QStringLiteral("LvA4"));
    // Clears earlier reports of this run, so pdfStampati finds only this test's output.
    rimuoviPdf();

    MessaggiCatturati messaggi;
    frmEsito f;
    f.show();
    f.cmd_Click(1);
    // A second print right away checks that the first leaves no state behind, such as a narrowed
    // page width.
    f.cmd_Click(1);
    QVERIFY(messaggi.testi.isEmpty());
    QVERIFY(f.isVisible());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(statoUscita().Uscita == nullptr);
    // The report narrowed the page width it was given; the next print starts from the printer's again.
    QCOMPARE(statoUscita().PagWidth, short(11900 * 197 / 200));

    QVERIFY2(cups_->waitUntilIdle(60000, errore), qPrintable(errore));
    QString completati;
    cups_->run(QStringLiteral("lpstat"),
               {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o")}, completati);
    // Each job id has the queue name and a dash as its prefix, so two prints give two matches.
    QCOMPARE(completati.count(QStringLiteral("LvA4-")), 2);

    const QString pdf = pdfStampati();
    QVERIFY2(!pdf.isEmpty(), qPrintable(cups_->errorLog()));
    const QString testo = PdfText(pdf);
    for (const QString& atteso :
         {QStringLiteral("Officina Rossi"), TestoGen(43), QStringLiteral("AB123CD"), QStringLiteral("45000"),
          QStringLiteral("3800"), QStringLiteral("120000"), QStringLiteral("Mario Bianchi"), TestoMctc(150)})
        QVERIFY2(testo.contains(atteso), qPrintable(atteso + QStringLiteral(" missing from:\n") + testo));

    // The workshop frame (L, T)-(W - L, 9 U) lies there on the A4 sheet: this printer prints to the
    // sheet's edges, so twip (0, 0) is its corner. Rendered at 10 twips a dot.
    const QImage pagina = PdfImage(pdf, 144);
    // At 144 dpi and 1440 twips an inch, a dot is 10 twips; A4 comes out as 1190 x 1684 dots.
    QCOMPARE(pagina.size(), QSize(1190, 1684));
    // W = 11721, L = 586, T = 842 and U = 259 twips, so the frame's edges are expected near dots
    // 84.2, 233.1, 58.6 and 1113.5.
    const int W = 11900 * 197 / 200, L = W / 20, T = 16840 / 20, U = 16840 / 65;
    const QList<std::pair<int, double>> bordi = {
        {FirstDark(pagina, {300, 40}, {0, 1}), T / 10.0},
        {FirstDark(pagina, {300, 9 * U / 10 - 20}, {0, 1}), 9 * U / 10.0},
        {FirstDark(pagina, {0, 150}, {1, 0}), L / 10.0},
        {FirstDark(pagina, {pagina.width() - 1, 150}, {-1, 0}), (W - L) / 10.0},
    };
    for (const auto& [trovato, atteso] : bordi)
        QVERIFY2(qAbs(trovato - atteso) <= 1.5,
                 qPrintable(QStringLiteral("%1 vs %2").arg(trovato).arg(atteso)));
}

QTEST_MAIN(TestFrmEsito)
#include "tst_frmEsito.moc"
