// The vehicle the printed report names, through a whole test as the operator runs it: "Prova fari" on the
// main menu, the acceptance inbox when a booking is taken, the vehicle-data screen, the measurement
// against the instrument simulator on port 1, the outcome screen's print button to a PDF queue of a CUPS
// scheduler of the test's own, then its close button. The report names the car the operator confirmed on
// the vehicle-data screen, whatever the settings or the acceptance file hold by the time the results are
// computed.
#define QTEST_QPA_MOUSE_HANDLING
#include "app/frmMain.h"
#include "app/programStart.h"
#include "base/ini.h"
#include "base/state.h"
#include "mctc/frmMctcO.h"
#include "support/cupsDaemon.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "testrun/frmComm.h"
#include "testrun/frmEsito.h"
#include "testrun/frmMctc2.h"
#include "testrun/simProcess.h"
#include "widgets/fields.h"
#include "widgets/windows.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Acceptance files on, read in local mode from the program folder's DIR_FAR (DirDati is set once the
// folder is known).
const QByteArray kIni = "[IMPOSTAZIONI]\r\nLingua=it\r\n"
                        "[MCTC]\r\nIniFile=1\r\nModalita=1\r\nDirDati=\r\n"
                        "[OFFICINA]\r\nDenominazione=Officina Rossi\r\n" +
                        kIniSimulatore;

// The vehicle-data screen's rows of make, model and plate, and of the headlamp height.
constexpr int kRigheVeicolo[] = {0, 1, 3};
constexpr int kRigaAltezza = 12;

QLineEdit* Casella(frmMctc2* scheda, int riga) {
    return scheda->ctl->txt.value(scheda->DescMctc2[riga].IndiceCtl);
}

} // namespace

class TestReportVehicle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void reportNamesConfirmedCar_data();
    void reportNamesConfirmedCar();

private:
    QStringList reports() const;

    CupsDaemon cups_;
    std::unique_ptr<ProgramFolder> folder_;
    QPointer<frmMain> main_;
};

void TestReportVehicle::initTestCase() {
    // Nothing in the process has asked CUPS for printers yet: the client library reads the server once.
    QString errore;
    QVERIFY2(cups_.start(errore), qPrintable(errore));
    QVERIFY2(cups_.addPdfQueue(QStringLiteral("LvVeicolo"), {}, errore), qPrintable(errore));
    QVERIFY2(cups_.setDefault(QStringLiteral("LvVeicolo"), errore), qPrintable(errore));
}

void TestReportVehicle::init() {
    ResetSharedState();
    folder_ = std::make_unique<ProgramFolder>(kIni);
    const QString ini = stato().FileIni;
    QVERIFY(ScriviIni(ini, QStringLiteral("MCTC"), QStringLiteral("DirDati"), folder_->path()));
    // The car of an earlier manual test, still in the settings file.
    const QStringList chiavi = {"Marca", "Modello", "Targa", "Telaio", "AnnoImm"};
    const QStringList valori = {"LANCIA", "YPSILON", "XY987ZW", "ZLA3120000", "2008"};
    for (int i = 0; i < chiavi.size(); ++i)
        QVERIFY(ScriviIni(ini, QStringLiteral("VEICOLO"), chiavi[i], valori[i]));
    ApplyStartupSettings(IniSnapshot(ini));
    QVERIFY(stato().gIniFile);
    QVERIFY(QDir().mkpath(stato().gCartellaAcc));
    QVERIFY(QFile::copy(SourceFile(QStringLiteral("dati/ModelloAcc.acc")), stato().gModelloAcc));
    MisuraSchermo();
    frmComm::ImpostaScalaTempo(0.25);
    for (const QString& pdf : reports())
        QFile::remove(pdf);
    main_ = new frmMain;
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_));
}

void TestReportVehicle::cleanup() {
    delete main_;
    for (QWidget* w : FinestreCaricate())
        delete w;
    frmComm::ImpostaScalaTempo(1.0);
    folder_.reset();
}

void TestReportVehicle::cleanupTestCase() {
    cups_.stop();
}

QStringList TestReportVehicle::reports() const {
    // The PDF queue names each report after the document title.
    QStringList out;
    QDir cartella(cups_.pdfFolder());
    for (const QFileInfo& fi : cartella.entryInfoList({QStringLiteral("Lampavista*.pdf")}, QDir::Files))
        out << fi.filePath();
    return out;
}

void TestReportVehicle::reportNamesConfirmedCar_data() {
    QTest::addColumn<bool>("prenotazione");
    QTest::addColumn<QStringList>("mostrati"); // make, model and plate as the vehicle-data screen shows them
    QTest::addColumn<QStringList>("assenti");  // names the report must not print
    // No booking waits: the screen's vehicle rows stay empty and locked, while the settings file still
    // holds the car of an earlier manual test.
    QTest::newRow("acceptance files on, no booking")
        << false << QStringList{"", "", ""} << QStringList{"LANCIA", "YPSILON", "XY987ZW"};
    // The booking program rewrites the booking's plate and make while its screen shows it.
    QTest::newRow("booking rewritten while its screen shows it")
        << true << QStringList{"ALBAMOTOR", "AM 14", "AB123CD"} << QStringList{"ZETAMOTOR", "ZZ999ZZ"};
}

void TestReportVehicle::reportNamesConfirmedCar() {
    QFETCH(bool, prenotazione);
    QFETCH(QStringList, mostrati);
    QFETCH(QStringList, assenti);
    SimProcess sim;
    QVERIFY(sim.ready());
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    const QString acc = stato().gCartellaAcc + QStringLiteral("24031501.acc");
    const QByteArray booking = ReadBytes(SourceFile(QStringLiteral("tests/fixtures/24031501.acc")));
    if (prenotazione)
        WriteBytes(acc, booking);

    MessaggiCatturati messaggi;
    // The outcome screen, once it shows: the report printed, then the screen closed.
    AlPrimoModale<frmEsito> esito([](frmEsito* w) {
        QTest::mouseClick(w->cmd[frmEsito::buttonPrint], Qt::LeftButton);
        QTest::mouseClick(w->cmd[frmEsito::buttonClose], Qt::LeftButton);
    });

    QTest::mouseClick(main_->cmdMnu[frmMain::menuTest], Qt::LeftButton);
    QPointer<frmMctc2> scheda;
    if (prenotazione) {
        auto* inbox = qobject_cast<frmMctcO*>(main_->formMctcO.data());
        QVERIFY(inbox && QTest::qWaitForWindowExposed(inbox));
        QListWidgetItem* riga = inbox->lstAuto->item(0);
        QVERIFY(riga);
        QTest::mouseClick(inbox->lstAuto->viewport(), Qt::LeftButton, {},
                          inbox->lstAuto->visualItemRect(riga).center());
        QVERIFY2(inbox->cmd[frmMctcO::buttonProceed]->isEnabled(), qPrintable(messaggi.testi.join('\n')));
        QTest::mouseClick(inbox->cmd[frmMctcO::buttonProceed], Qt::LeftButton);
        scheda = inbox->formMctc2b;
    } else {
        QVERIFY(!main_->formMctcO);
        scheda = qobject_cast<frmMctc2*>(main_->formMctc2.data());
    }
    QVERIFY(scheda && QTest::qWaitForWindowActive(scheda));
    QStringList visti;
    for (int r : kRigheVeicolo) {
        visti << Casella(scheda, r)->text();
        QVERIFY(Casella(scheda, r)->isReadOnly());
    }
    QCOMPARE(visti, mostrati);
    if (prenotazione) {
        // The booking program rewrites the file after the screen has read it.
        QByteArray riscritto = booking;
        riscritto.replace("Targa=AB123CD", "Targa=ZZ999ZZ")
            .replace("Fabbrica=ALBAMOTOR", "Fabbrica=ZETAMOTOR");
        QVERIFY(riscritto != booking);
        WriteBytes(acc, riscritto);
    }

    // The height typed, then confirm: the measurement and the outcome screen run inside the click.
    QLineEdit* altezza = Casella(scheda, kRigaAltezza);
    QTest::mouseClick(altezza, Qt::LeftButton);
    QTest::keyClicks(altezza, QStringLiteral("85"));
    QTest::mouseClick(scheda->cmd[frmMctc2::buttonConfirm], Qt::LeftButton);
    QVERIFY2(esito.visto(), qPrintable(sim.lines().join('\n') + messaggi.testi.join('\n')));
    QVERIFY2(messaggi.testi.isEmpty(), qPrintable(messaggi.testi.join('\n')));

    QString errore;
    QVERIFY2(cups_.waitUntilIdle(60000, errore), qPrintable(errore));
    const QStringList stampati = reports();
    QVERIFY2(stampati.size() == 1, qPrintable(stampati.join('\n') + cups_.errorLog()));
    const QString testo = PdfText(stampati.first());
    QVERIFY2(testo.contains(QLatin1String("Officina Rossi")), qPrintable(testo));
    for (const QString& valore : mostrati)
        QVERIFY2(testo.contains(valore), qPrintable(valore + QStringLiteral(" missing from:\n") + testo));
    for (const QString& valore : assenti)
        QVERIFY2(!testo.contains(valore),
                 qPrintable(valore + QStringLiteral(", not on the screen, printed in:\n") + testo));
}

QTEST_MAIN(TestReportVehicle)
#include "tst_reportVehicle.moc"
