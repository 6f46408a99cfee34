// The measurement of a test as the main window runs it: the instrument window against the simulator,
// then the results record and, for a test that started from an acceptance file, the results file and
// the fate of the acceptance file.
#include "app/frmMain.h"
#include "base/ini.h"
#include "base/measurement.h"
#include "base/resultsRecord.h"
#include "base/state.h"
#include "mctc/resultsFile.h"
#include "support/testsupport.h"
#include "testrun/commSettings.h"
#include "testrun/frmComm.h"
#include "testrun/frmEsito.h"
#include "testrun/printTables.h"
#include "testrun/simProcess.h"
#include "widgets/frmMsg.h"
#include "widgets/windows.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const QByteArray kIni = "[IMPOSTAZIONI]\r\nLingua=it\r\nSimmetrico=1\r\n"
                        "[PARAMETRI]\r\nLuxMaxAbb=150000\r\nLuxMaxAnab=90000\r\nLuxMinAbb=20000\r\n"
                        "LuxMinAnab=3750\r\n"
                        "[COMM]\r\nNum=1\r\nBaud=9600\r\nParity=N\r\nDataBit=8\r\nStopBit=1\r\n"
                        "[LAMPAVISTA]\r\nComm_Modello=KT5\r\nComm_Marca=Acme\r\nComm_NOmologazione=OM1\r\n"
                        "Comm_NSerie=S9\r\nComm_ScadRevisione=31/12/2030\r\n"
                        "[VEICOLO]\r\nTarga=ZZ000ZZ\r\nOperatore=Bianchi\r\n";

const QByteArray kAcc = "[DatiLibrettoVeicolo]\r\nFabbrica=Fiat\r\nTipo=Panda\r\nTarga=AB123CD\r\n";

// Clicks OK on the message box when one shows, keeping its text.
class ChiudiMsg : public QObject {
public:
    ChiudiMsg() {
        connect(&poll_, &QTimer::timeout, this, [this] {
            frmMsg* box = frmMsg::Corrente();
            if (!box || !box->isVisible())
                return;
            testi << box->Messaggio;
            box->cmd->click();
        });
        poll_.start(10);
    }
    QStringList testi;

private:
    QTimer poll_;
};

// Closes the outcome screen when it shows modal, keeping its verdict band's text.
class ChiudiEsito : public QObject {
public:
    ChiudiEsito() {
        connect(&poll_, &QTimer::timeout, this, [this] {
            auto* esito = qobject_cast<frmEsito*>(QApplication::activeModalWidget());
            if (!esito || !esito->isVisible() || esito == ultimo_)
                return;
            ultimo_ = esito;
            bande << esito->lblTitolo->text();
            esito->cmd[0]->click();
        });
        poll_.start(10);
    }
    QStringList bande;

private:
    QTimer poll_;
    QPointer<frmEsito> ultimo_;
};

} // namespace

class TestMeasurementCycle : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void provaManuale();
    void provaDaAccettazione_data();
    void provaDaAccettazione();
    void fileRisultatiNonScrivibile();
    void scambioFallito();

private:
    bool misuraCompleta(const QStringList& argomentiSim = {});

    ProgramFolder* dir_ = nullptr;
    frmMain* main_ = nullptr;
    SimProcess* sim_ = nullptr;
    ChiudiEsito* esito_ = nullptr;
    QString acc_;
};

void TestMeasurementCycle::init() {
    ResetSharedState();
    dir_ = new ProgramFolder(kIni);
    MisuraSchermo();
    stato().LinguaSel = QStringLiteral("IT");
    CaricaLingua(stato().FileLingueMctc, stato().LinguaSel, 159, stato().strLinguaMctc);
    frmComm::ImpostaScalaTempo(0.25);
    stato().gCartellaAcc = dir_->file(QStringLiteral("DIR_FAR/"));
    acc_ = stato().gCartellaAcc + QStringLiteral("00001234.acc");
    WriteBytes(acc_, kAcc);
    main_ = new frmMain;
    main_->show();
    esito_ = new ChiudiEsito;
}

void TestMeasurementCycle::cleanup() {
    delete esito_;
    delete main_;
    delete sim_;
    sim_ = nullptr;
    frmComm::ImpostaScalaTempo(1.0);
    delete dir_;
    // A test that sets a locale of its own leaves the next one the system's, also when it fails.
    QLocale::setDefault(QLocale::system());
}

// One measurement as the vehicle-data screen's confirm starts it.
bool TestMeasurementCycle::misuraCompleta(const QStringList& argomentiSim) {
    sim_ = new SimProcess(argomentiSim);
    if (!sim_->ready())
        return false;
    qputenv("LAMPAVISTA_COM1", sim_->link().toLocal8Bit());
    misura().gAltezzaAnab = 72.5f;
    short codice = 4;
    main_->formMctc2_Notifica(codice, QVariant(4));
    return true;
}

void TestMeasurementCycle::provaManuale() {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    stato().gFileAcc.clear();
    stato().gModalita = true;
    QVERIFY(misuraCompleta({"--beams", "0450O#,1500OO,0038OO,0201#O"}));
    // The call returns once the instrument window has closed and the results are done.
    QCOMPARE(stato().StatoCiclo, short(cicloMisura));
    QVERIFY(main_->formComm.isNull() || !main_->formComm->isVisible());
    QCOMPARE(sim_->wire().size(), 6);

    QCOMPARE(ValoreFar(farIllumLuxAnabSx), QStringLiteral("45000"));
    QCOMPARE(ValoreFar(farIllumLuxAbbSx), QStringLiteral("150000"));
    QCOMPARE(ValoreFar(farEsitoIllumLuxAbbSx), QStringLiteral("I"));
    QCOMPARE(ValoreFar(farIllumLuxAnabDx), QStringLiteral("3800"));
    QCOMPARE(ValoreFar(farEsitoIllumLuxAnabDx), QStringLiteral("R"));
    QCOMPARE(ValoreFar(farOrizzAnabSx), QStringLiteral("R"));
    QCOMPARE(ValoreFar(farEsito), QStringLiteral("I"));
    // The outcome screen showed modal, on the finished record, and was closed before the call returned.
    QCOMPARE(esito_->bande, QStringList{TestoMctc(127)});
    QVERIFY(main_->formEsito.isNull() || !main_->formEsito->isVisible());
    QCOMPARE(ValoreFar(farTipoAnab), QStringLiteral("#S"));
    QCOMPARE(ValoreFar(farAltezzaAnab), QStringLiteral("#72,5"));
    QCOMPARE(ValoreFar(farMarca), QStringLiteral("Acme"));
    // The start is the time the instrument window opened, as the print tables hold it.
    QCOMPARE(ValoreFar(farInizioMisura), OraFar(tabelleStampa().StpGenerale[14]));
    QCOMPARE(ValoreFar(farInizioMisura).size(), 6);
    QCOMPARE(ValoreFar(farDataMisura), QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
    // No acceptance file: no results file; the vehicle data for the report come from the settings.
    QVERIFY(QDir(stato().gCartellaAcc).entryList({"*.far"}, QDir::Files).isEmpty());
    QVERIFY(QFile::exists(acc_));
    QVERIFY(tabelleStampa().DatiVeicolo.has_value());
    QCOMPARE(tabelleStampa().DatiVeicolo->at(2), QStringLiteral("ZZ000ZZ"));
}

void TestMeasurementCycle::provaDaAccettazione_data() {
    QTest::addColumn<bool>("locale");
    QTest::newRow("local mode") << true;
    QTest::newRow("network mode") << false;
}

void TestMeasurementCycle::provaDaAccettazione() {
    QFETCH(bool, locale);
    stato().gFileAcc = acc_;
    stato().gModalita = locale;
    QVERIFY(misuraCompleta());
    const QString far = stato().gCartellaAcc + QStringLiteral("00001234.far");
    const QByteArray testo = ReadBytes(far);
    QVERIFY(testo.startsWith("[TestaLuci]\r\nMarca=Acme\r\nTipo=KT5\r\n"));
    QVERIFY(testo.contains("\r\nIllumLuxAnabDx=60000\r\n"));
    QVERIFY(testo.contains("\r\nEsito=R\r\n"));
    QVERIFY(testo.endsWith("\r\nOperatore=Bianchi\r\n"));
    QCOMPARE(testo, ContenutoFileFar());
    QCOMPARE(QFile::exists(acc_), !locale);
    QCOMPARE(esito_->bande, QStringList{TestoMctc(126)});
    // The report keeps the acceptance file's vehicle data, also once the file is gone.
    QCOMPARE(tabelleStampa().DatiVeicolo->at(2), QStringLiteral("AB123CD"));
}

void TestMeasurementCycle::fileRisultatiNonScrivibile() {
    stato().gFileAcc = acc_;
    stato().gModalita = true;
    // The results path is taken by a folder: the write fails even for root.
    const QString far = stato().gCartellaAcc + QStringLiteral("00001234.far");
    QVERIFY(QDir().mkpath(far));
    ChiudiMsg msg;
    QVERIFY(misuraCompleta());
    QCOMPARE(msg.testi.size(), 1);
    QVERIFY(msg.testi.first().startsWith(TestoGen(59)));
    QVERIFY(msg.testi.first().contains(far));
    QVERIFY(QFile::exists(acc_));
    QCOMPARE(ValoreFar(farEsito), QStringLiteral("R"));
}

void TestMeasurementCycle::scambioFallito() {
    // A record of an earlier test stays as it was.
    InitCampiFar();
    recordEsito().gCampiFar[farEsito].Valore = QStringLiteral("earlier");
    stato().gFileAcc = acc_;
    stato().gModalita = true;
    QVERIFY(misuraCompleta({"--status", "3"}));
    QCOMPARE(ValoreFar(farEsito), QStringLiteral("earlier"));
    QVERIFY(QDir(stato().gCartellaAcc).entryList({"*.far"}, QDir::Files).isEmpty());
    QVERIFY(QFile::exists(acc_));
    QCOMPARE(sim_->wire().size(), 2);
    QVERIFY(esito_->bande.isEmpty()); // no outcome screen
}

QTEST_MAIN(TestMeasurementCycle)
#include "tst_measurementCycle.moc"
