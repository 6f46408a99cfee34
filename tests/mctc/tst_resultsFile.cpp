// The results record built from a measurement and the results file written from it: verdicts at and
// around the limits, the rows taken from the settings, the file byte for byte, local and network mode,
// and a results file that cannot be written.
#include "base/ini.h"
#include "base/limits.h"
#include "base/measurement.h"
#include "base/resultsRecord.h"
#include "base/state.h"
#include "mctc/resultsFile.h"
#include "support/testsupport.h"

#include <QDir>
#include <QLocale>
#include <QTest>

#include <cerrno>

namespace {

// Settings the program folder is built from in init: the four intensity limits in lux, the
// instrument rows copied into the results file, and an operator name ending in one byte above
// 0x7F. fileByteByByte expects that byte unchanged in the written file, so the name is carried
// byte for byte and not re-encoded.
const QByteArray kIni = "[IMPOSTAZIONI]\r\nSimmetrico=0\r\n"
                        "[PARAMETRI]\r\nLuxMaxAbb=150000\r\nLuxMaxAnab=90000\r\nLuxMinAbb=20000\r\n"
                        "LuxMinAnab=3750\r\n"
                        "[LAMPAVISTA]\r\nComm_Modello=KT5\r\nComm_Marca=Acme\r\nComm_NOmologazione=OM-7\r\n"
                        "Comm_NSerie=SN42\r\nComm_ScadRevisione=31/12/2030\r\n"
                        "[VEICOLO]\r\nOperatore=Niccol\xf2\r\n";

// Replaces beam k's entry in the shared measurement with a reading and its vertical and horizontal
// aim characters. The default "O" is a passing aim (see mira_data), so a call that sets only the
// reading changes only the intensity verdict.
void ImpostaFascio(int k, qint32 lux, const QString& vert = QStringLiteral("O"),
                   const QString& oriz = QStringLiteral("O")) {
    // The reading is stored as given. The record shows it times 100: 450 becomes "45000", which is
    // then compared with the lux limits in kIni.
    misura().RisultatiFasci[k] = RisultatoFascio{lux, vert, oriz};
}

// Four beams that pass the default limits, all aimed.
void FasciRegolari() {
    // 600 and 1200 become 60000 and 120000, inside the dipped range (3750, 90000) and the main
    // range (20000, 150000). With all aims "O", every verdict and the overall one is "R".
    ImpostaFascio(AnabSx, 600);
    ImpostaFascio(AbbSx, 1200);
    ImpostaFascio(AnabDx, 600);
    ImpostaFascio(AbbDx, 1200);
}

// A fixed "now" makes the measurement date and end time predictable: "05032024" and "090807".
const QDateTime kAdesso(QDate(2024, 3, 5), QTime(9, 8, 7));

// Builds the results record from the shared measurement and the settings file, with a start time
// of 08:59:30. Every V() check reads the record this builds, so it must run after the beams or
// settings are changed.
void Compila(double altezza = 85) {
    CompilaCampiFar(altezza, QStringLiteral("08:59:30"), kAdesso);
}

// Reads the value of row riga from the record built by the last Compila.
QString V(int riga) {
    return ValoreFar(riga);
}

} // namespace

// Each slot gets a fresh program folder, Italian locale and texts, and an acceptance folder
// holding one file, 12345678.acc.
class TestResultsFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void initCampiFar();
    void intensita_data();
    void intensita();
    void limitiRiletti();
    void mira_data();
    void mira();
    void esitoComplessivo_data();
    void esitoComplessivo();
    void righeDalleImpostazioni_data();
    void righeDalleImpostazioni();
    void altezza_data();
    void altezza();
    void dateEOre();
    void fileByteByByte();
    void modalitaLocaleERete_data();
    void modalitaLocaleERete();
    void senzaFileAccettazione();
    void scritturaImpossibile_data();
    void scritturaImpossibile();
    void accettazioneDopoRisultati_data();
    void accettazioneDopoRisultati();

private:
    ProgramFolder* dir_ = nullptr;
    QString acc_;
};

// Order matters: ResetSharedState clears stato() and the measurement before they are set up here.
// The acceptance file holds only a section header, because these tests look at its name and
// whether it is removed, not at its content.
void TestResultsFile::init() {
    ResetSharedState();
    dir_ = new ProgramFolder(kIni);
    stato().LinguaSel = QStringLiteral("IT");
    CaricaLingua(stato().FileLingue, stato().LinguaSel, 67, stato().strLingua);
    // Italian is the default locale, so fractional heights are written with a comma ("#85,5"). The
    // default is process-wide, so cleanup must restore it.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    FasciRegolari();
    stato().gCartellaAcc = dir_->file(QStringLiteral("DIR_FAR/"));
    QDir().mkpath(stato().gCartellaAcc);
    acc_ = stato().gCartellaAcc + QStringLiteral("12345678.acc");
    WriteBytes(acc_, "[Prenotazione]\r\n");
}

// Restores the C locale, undoing both init and the per-row locale set in altezza, so no locale
// leaks into the next slot.
void TestResultsFile::cleanup() {
    QLocale::setDefault(QLocale::c());
    delete dir_;
}

// One stale field is put in first to show InitCampiFar replaces the list instead of appending to
// it. The result is 30 fields from Marca to Operatore with empty values, so a written file has 31
// CRLF-ended lines counting the header.
void TestResultsFile::initCampiFar() {
    recordEsito().gCampiFar = {CampoFar{"x", "old"}};
    InitCampiFar();
    QCOMPARE(recordEsito().gCampiFar.size(), 30);
    QCOMPARE(recordEsito().gCampiFar[0].Chiave, QStringLiteral("Marca"));
    QCOMPARE(recordEsito().gCampiFar[0].Valore, QString());
    QCOMPARE(recordEsito().gCampiFar[29].Chiave, QStringLiteral("Operatore"));
}

// Each reading is multiplied by 100 and judged against both limits of its own beam type, and a
// value equal to a limit fails. For example 900 gives 90000, which equals LuxMaxAnab, so "I"; 899
// gives 89900, so "R"; 37 gives 3700, below 3750, so "I"; 38 gives 3800, so "R".
void TestResultsFile::intensita_data() {
    QTest::addColumn<int>("fascio");
    QTest::addColumn<int>("lettura");
    QTest::addColumn<QString>("valore");
    QTest::addColumn<QString>("esito");
    // Default limits: dipped beams 3750 and 90000, main beams 20000 and 150000, both excluded.
    QTest::newRow("dipped 0450") << int(AnabDx) << 450 << "45000"
                                 << "R";
    QTest::newRow("dipped 0900, the upper limit") << int(AnabSx) << 900 << "90000"
                                                  << "I";
    QTest::newRow("dipped 0899") << int(AnabSx) << 899 << "89900"
                                 << "R";
    QTest::newRow("dipped 0037, below") << int(AnabDx) << 37 << "3700"
                                        << "I";
    QTest::newRow("dipped 0038") << int(AnabDx) << 38 << "3800"
                                 << "R";
    QTest::newRow("dipped 0000") << int(AnabSx) << 0 << "0"
                                 << "I";
    QTest::newRow("main 0200, the lower limit") << int(AbbDx) << 200 << "20000"
                                                << "I";
    QTest::newRow("main 0201") << int(AbbSx) << 201 << "20100"
                               << "R";
    QTest::newRow("main 1500, the upper limit") << int(AbbSx) << 1500 << "150000"
                                                << "I";
    QTest::newRow("main 1499") << int(AbbDx) << 1499 << "149900"
                               << "R";
    QTest::newRow("main 9999") << int(AbbDx) << 9999 << "999900"
                               << "I";
    // A dipped-beam reading judged against main-beam limits would pass here: it must not.
    QTest::newRow("dipped 1200 against dipped limits") << int(AnabDx) << 1200 << "120000"
                                                       << "I";
}

// Only the chosen beam is changed; the other three keep the passing values from init. The overall
// verdict therefore equals this beam's verdict.
void TestResultsFile::intensita() {
    QFETCH(int, fascio);
    QFETCH(int, lettura);
    QFETCH(QString, valore);
    QFETCH(QString, esito);
    ImpostaFascio(fascio, lettura);
    Compila();
    // Both arrays are indexed by the beam constant, so AnabSx, AbbSx, AnabDx and AbbDx must be 0
    // to 3 in that order, the same order esitoComplessivo_data uses.
    const int riga[] = {farIllumLuxAnabSx, farIllumLuxAbbSx, farIllumLuxAnabDx, farIllumLuxAbbDx};
    const int rigaEsito[] = {farEsitoIllumLuxAnabSx, farEsitoIllumLuxAbbSx, farEsitoIllumLuxAnabDx,
                             farEsitoIllumLuxAbbDx};
    QCOMPARE(V(riga[fascio]), valore);
    QCOMPARE(V(rigaEsito[fascio]), esito);
    QCOMPARE(V(farEsito), esito);
}

// 450 gives 45000, inside (3750, 90000), so "R". After LuxMaxAnab is lowered to 45000 in the
// settings file, the same reading equals the upper limit and is excluded, so "I". This holds only
// if Compila reads the limits again each time.
void TestResultsFile::limitiRiletti() {
    ImpostaFascio(AnabDx, 450);
    Compila();
    QCOMPARE(V(farEsitoIllumLuxAnabDx), QStringLiteral("R"));
    // The limits are read again at every test: no restart needed after the setup changed them.
    ScriviIni(stato().FileIni, QStringLiteral("PARAMETRI"), QStringLiteral("LuxMaxAnab"),
              QStringLiteral("45000"));
    Compila();
    QCOMPARE(V(farEsitoIllumLuxAnabDx), QStringLiteral("I"));
}

// Only an upper-case "O" or "#" passes. Lower-case "o", any other character, an empty string and
// the digit zero all fail.
void TestResultsFile::mira_data() {
    QTest::addColumn<QString>("carattere");
    QTest::addColumn<QString>("esito");
    QTest::newRow("O") << "O"
                       << "R";
    QTest::newRow("#") << "#"
                       << "R";
    QTest::newRow("lower-case o") << "o"
                                  << "I";
    QTest::newRow("other character") << "X"
                                     << "I";
    QTest::newRow("empty") << ""
                           << "I";
    QTest::newRow("zero") << "0"
                          << "I";
}

// The character is checked on its own with EsitoMira, then placed in each of the eight aim slots
// in turn.
void TestResultsFile::mira() {
    QFETCH(QString, carattere);
    QFETCH(QString, esito);
    QCOMPARE(EsitoMira(carattere), esito);

    // Each of the eight verdicts lands in its own row.
    struct Caso {
        int fascio;
        bool verticale;
        int riga;
    };
    const Caso casi[] = {
        {AnabDx, true, farVertAnabDx}, {AnabSx, true, farVertAnabSx},   {AbbDx, true, farVertAbbDx},
        {AbbSx, true, farVertAbbSx},   {AnabDx, false, farOrizzAnabDx}, {AnabSx, false, farOrizzAnabSx},
        {AbbDx, false, farOrizzAbbDx}, {AbbSx, false, farOrizzAbbSx},
    };
    // Each case starts from the passing beams again, so exactly one aim character differs from
    // "O". Only that case's row may then differ from "R".
    for (const Caso& c : casi) {
        FasciRegolari();
        RisultatoFascio& f = misura().RisultatiFasci[c.fascio];
        (c.verticale ? f.EsitoVert : f.EsitoOriz) = carattere;
        Compila();
        // The loop needs the eight aim row constants to be consecutive, from farVertAnabDx through
        // farOrizzAbbSx.
        for (int riga = farVertAnabDx; riga <= farOrizzAbbSx; ++riga)
            QCOMPARE(V(riga), riga == c.riga ? esito : QStringLiteral("R"));
        QCOMPARE(V(farEsito), esito);
    }
}

// The readings times 100: 900 is 90000, the dipped maximum; 100 is 10000, below the main minimum
// 20000; 200 and 1500 are the main limits themselves. Any one failing beam makes the overall
// verdict "I".
void TestResultsFile::esitoComplessivo_data() {
    QTest::addColumn<QList<int>>("letture"); // dipped left, main left, dipped right, main right
    QTest::addColumn<QString>("esito");
    QTest::newRow("all within") << QList<int>{600, 1200, 600, 1200} << "R";
    QTest::newRow("one dipped at its limit") << QList<int>{600, 1200, 900, 1200} << "I";
    QTest::newRow("one main below") << QList<int>{600, 100, 600, 1200} << "I";
    QTest::newRow("all at their limits") << QList<int>{900, 200, 900, 1500} << "I";
}

// k is used directly as the beam index, so the reading order stated in the data must match the
// beam constants 0 to 3.
void TestResultsFile::esitoComplessivo() {
    QFETCH(QList<int>, letture);
    QFETCH(QString, esito);
    for (int k = 0; k < 4; ++k)
        ImpostaFascio(k, letture[k]);
    Compila();
    QCOMPARE(V(farEsito), esito);
}

// Keys are "section/key" and are written into the settings file before the record is built.
// Simmetrico "1" gives "#S"; "0" or empty gives "#A".
void TestResultsFile::righeDalleImpostazioni_data() {
    QTest::addColumn<QString>("chiave");
    QTest::addColumn<QString>("valore");
    QTest::addColumn<int>("riga");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("symmetric") << "IMPOSTAZIONI/Simmetrico"
                               << "1" << int(farTipoAnab) << "#S";
    QTest::newRow("asymmetric") << "IMPOSTAZIONI/Simmetrico"
                                << "0" << int(farTipoAnab) << "#A";
    QTest::newRow("beam type missing") << "IMPOSTAZIONI/Simmetrico"
                                       << "" << int(farTipoAnab) << "#A";
    QTest::newRow("expiry with slashes") << "LAMPAVISTA/Comm_ScadRevisione"
                                         << "05/09/2027" << int(farDataScadenza) << "05092027";
    QTest::newRow("expiry with dashes") << "LAMPAVISTA/Comm_ScadRevisione"
                                        << "05-09-2027" << int(farDataScadenza) << "05092027";
    QTest::newRow("expiry empty") << "LAMPAVISTA/Comm_ScadRevisione"
                                  << "" << int(farDataScadenza) << "";
    // The expected value matches taking the first two characters, the two after the third, and the
    // last four: "5/", "/2", "2027". A short date is therefore not parsed, only cut.
    QTest::newRow("expiry short, cut by position") << "LAMPAVISTA/Comm_ScadRevisione"
                                                   << "5/9/2027" << int(farDataScadenza) << "5//22027";
    QTest::newRow("make missing") << "LAMPAVISTA/Comm_Marca"
                                  << "" << int(farMarca) << "";
    QTest::newRow("serial number") << "LAMPAVISTA/Comm_NSerie"
                                   << "X-1" << int(farNumSerie) << "X-1";
    QTest::newRow("operator") << "VEICOLO/Operatore"
                              << "Bianchi" << int(farOperatore) << "Bianchi";
}

// Every row also checks the software version "1.0" and the empty error code, so a settings change
// must leave those two rows alone.
void TestResultsFile::righeDalleImpostazioni() {
    QFETCH(QString, chiave);
    QFETCH(QString, valore);
    QFETCH(int, riga);
    QFETCH(QString, atteso);
    ScriviIni(stato().FileIni, chiave.section('/', 0, 0), chiave.section('/', 1), valore);
    Compila();
    QCOMPARE(V(riga), atteso);
    QCOMPARE(V(farNumVersioneSoftware), QStringLiteral("1.0"));
    QCOMPARE(V(farCodErrore), QString());
}

// The height gets a leading "#" and the locale's decimal separator, with no thousands grouping.
// 72.1f is not exact in single precision, yet it must print as "#72,1".
void TestResultsFile::altezza_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<float>("altezza");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("whole, Italian") << "it_IT" << 85.0f << "#85";
    QTest::newRow("fraction, Italian") << "it_IT" << 85.5f << "#85,5";
    QTest::newRow("fraction, English") << "en_US" << 85.5f << "#85.5";
    QTest::newRow("single-precision tenth") << "it_IT" << 72.1f << "#72,1";
    QTest::newRow("over a thousand, no grouping") << "it_IT" << 1200.0f << "#1200";
    QTest::newRow("zero") << "it_IT" << 0.0f << "#0";
}

// The locale set here is undone in cleanup.
void TestResultsFile::altezza() {
    QFETCH(QString, locale);
    QFETCH(float, altezza);
    QFETCH(QString, atteso);
    QLocale::setDefault(QLocale(locale));
    Compila(altezza);
    QCOMPARE(V(farAltezzaAnab), atteso);
}

// The start time comes from the given string with its separators dropped. The date and end time
// come from the timestamp, as ddMMyyyy and HHmmss.
void TestResultsFile::dateEOre() {
    CompilaCampiFar(85, QStringLiteral("08:59:30"), kAdesso);
    QCOMPARE(V(farDataMisura), QStringLiteral("05032024"));
    QCOMPARE(V(farInizioMisura), QStringLiteral("085930"));
    QCOMPARE(V(farFineMisura), QStringLiteral("090807"));
    // Another locale's separator, and the afternoon on the 24-hour clock.
    CompilaCampiFar(85, QStringLiteral("14.05.09"), QDateTime(QDate(2024, 12, 31), QTime(23, 0, 1)));
    QCOMPARE(V(farInizioMisura), QStringLiteral("140509"));
    QCOMPARE(V(farDataMisura), QStringLiteral("31122024"));
    QCOMPARE(V(farFineMisura), QStringLiteral("230001"));
}

// Traced: AnabSx 450 gives 45000 "R" with aims "O" and "#" both passing. AbbSx has lower-case "o"
// vertical, so VertAbbSx is "I". AnabDx 37 gives 3700 "I". AbbDx has an empty horizontal aim, so
// OrizzAbbDx is "I". The overall verdict is "I". Note the file lists right before left, unlike the
// beam order.
void TestResultsFile::fileByteByByte() {
    ImpostaFascio(AnabSx, 450, "O", "#");
    ImpostaFascio(AbbSx, 1200, "o", "O");
    ImpostaFascio(AnabDx, 37, "O", "O");
    ImpostaFascio(AbbDx, 1499, "#", "");
    Compila(85.5);
    QString errore;
    QVERIFY2(ScriviFileFar(acc_, &errore), qPrintable(errore));
    const QByteArray atteso = "[TestaLuci]\r\n"
                              "Marca=Acme\r\n"
                              "Tipo=KT5\r\n"
                              "NumOmologa=OM-7\r\n"
                              "NumSerie=SN42\r\n"
                              "NumVersioneSoftware=1.0\r\n"
                              "DataScadenza=31122030\r\n"
                              "AltezzaAnab=#85,5\r\n"
                              "TipoAnab=#A\r\n"
                              "VertAnabDx=R\r\n"
                              "VertAnabSx=R\r\n"
                              "VertAbbDx=R\r\n"
                              "VertAbbSx=I\r\n"
                              "OrizzAnabDx=R\r\n"
                              "OrizzAnabSx=R\r\n"
                              "OrizzAbbDx=I\r\n"
                              "OrizzAbbSx=R\r\n"
                              "IllumLuxAnabDx=3700\r\n"
                              "IllumLuxAnabSx=45000\r\n"
                              "IllumLuxAbbDx=149900\r\n"
                              "IllumLuxAbbSx=120000\r\n"
                              "EsitoIllumLuxAnabDx=I\r\n"
                              "EsitoIllumLuxAnabSx=R\r\n"
                              "EsitoIllumLuxAbbDx=R\r\n"
                              "EsitoIllumLuxAbbSx=R\r\n"
                              "Esito=I\r\n"
                              "CodErrore=\r\n"
                              "DataMisura=05032024\r\n"
                              "InizioMisura=085930\r\n"
                              "FineMisura=090807\r\n"
                              "Operatore=Niccol\xf2\r\n";
    const QString far = stato().gCartellaAcc + QStringLiteral("12345678.far");
    // The results file lies in the same folder as the acceptance file, under the same base name
    // with ".far".
    QCOMPARE(PercorsoFileFar(acc_), far);
    QCOMPARE(ReadBytes(far), atteso);

    // A second measurement for the same acceptance file replaces the file.
    FasciRegolari();
    Compila(85);
    QVERIFY(ScriviFileFar(acc_));
    const QByteArray secondo = ReadBytes(far);
    QVERIFY(secondo.contains("\r\nEsito=R\r\n"));
    QVERIFY(secondo.endsWith("Operatore=Niccol\xf2\r\n"));
    QCOMPARE(secondo.count("\r\n"), 31);
    // Nothing else in the folder: no temporary file left behind.
    QCOMPARE(QDir(stato().gCartellaAcc).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"12345678.acc", "12345678.far"}));
}

// The acceptance file is deleted only in local mode while measuring. In network mode, or in
// another cycle state, it stays.
void TestResultsFile::modalitaLocaleERete_data() {
    QTest::addColumn<bool>("locale");
    QTest::addColumn<short>("ciclo");
    QTest::addColumn<bool>("eliminato");
    QTest::newRow("local mode") << true << short(cicloMisura) << true;
    QTest::newRow("network mode") << false << short(cicloMisura) << false;
    QTest::newRow("local mode, not measuring") << true << short(cicloDatiVeicolo) << false;
}

// In all three rows the results file is written and no message is shown. Only the deletion of the
// acceptance file varies.
void TestResultsFile::modalitaLocaleERete() {
    QFETCH(bool, locale);
    QFETCH(short, ciclo);
    QFETCH(bool, eliminato);
    stato().gModalita = locale;
    stato().StatoCiclo = ciclo;
    stato().gFileAcc = acc_;
    Compila();
    const EsitoFileFar esito = SalvaEsitoFar();
    QVERIFY(esito.scritto);
    QCOMPARE(esito.fileFar, stato().gCartellaAcc + QStringLiteral("12345678.far"));
    QVERIFY(QFile::exists(esito.fileFar));
    QCOMPARE(esito.accEliminato, eliminato);
    QCOMPARE(QFile::exists(acc_), !eliminato);
    QCOMPARE(MessaggioEsitoFar(esito), QString());
}

// With no acceptance file chosen there is no results path. Nothing is written, deleted or
// reported, yet the record is still filled.
void TestResultsFile::senzaFileAccettazione() {
    stato().gModalita = true;
    stato().StatoCiclo = cicloMisura;
    stato().gFileAcc.clear();
    Compila();
    const EsitoFileFar esito = SalvaEsitoFar();
    QVERIFY(!esito.scritto);
    QCOMPARE(esito.fileFar, QString());
    QCOMPARE(MessaggioEsitoFar(esito), QString());
    // The record is still built for the outcome screen; no file appears and nothing is deleted.
    QCOMPARE(V(farEsito), QStringLiteral("R"));
    QCOMPARE(QDir(stato().gCartellaAcc).entryList(QDir::Files), QStringList{"12345678.acc"});
}

void TestResultsFile::scritturaImpossibile_data() {
    QTest::addColumn<QString>("caso");
    // Tests may run as root, which no permission stops: the write is made to fail another way.
    QTest::newRow("acceptance folder gone") << "missing";
    QTest::newRow("folder is a file") << "file";
    QTest::newRow("a folder at the results path") << "directory";
}

// far is taken before gCartellaAcc is changed, and only the "directory" case uses it. In the other
// two cases the results are aimed at DIR/ESITO/, which is missing or a regular file.
void TestResultsFile::scritturaImpossibile() {
    QFETCH(QString, caso);
    stato().gModalita = true;
    stato().StatoCiclo = cicloMisura;
    stato().gFileAcc = acc_;
    const QString far = stato().gCartellaAcc + QStringLiteral("12345678.far");
    if (caso == QLatin1String("missing")) {
        stato().gCartellaAcc = dir_->file(QStringLiteral("ESITO/"));
    } else if (caso == QLatin1String("file")) {
        WriteBytes(dir_->file(QStringLiteral("ESITO")), "not a folder");
        stato().gCartellaAcc = dir_->file(QStringLiteral("ESITO/"));
    } else {
        QVERIFY(QDir().mkpath(far));
    }
    Compila();
    const EsitoFileFar esito = SalvaEsitoFar();
    QVERIFY(!esito.scritto);
    QVERIFY(!esito.erroreScrittura.isEmpty());
    // The acceptance file stays where it is.
    QVERIFY(!esito.accEliminato);
    QVERIFY(QFile::exists(acc_));
    // The operator is told which file and why.
    const QString messaggio = MessaggioEsitoFar(esito);
    // The message starts with general text 59 and names both the results path and the error text.
    QVERIFY(messaggio.startsWith(TestoGen(59)));
    // Without this check an empty text 59 would make the startsWith check always true.
    QVERIFY(!TestoGen(59).isEmpty());
    QVERIFY(messaggio.contains(esito.fileFar));
    QVERIFY(messaggio.contains(esito.erroreScrittura));
    QVERIFY(esito.fileFar.endsWith(QStringLiteral("12345678.far")));
    // No partial or temporary file is left in the acceptance folder.
    QCOMPARE(QDir(QFileInfo(acc_).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"12345678.acc"});
    // The record itself is complete for the outcome screen.
    QCOMPARE(V(farEsito), QStringLiteral("R"));
}

// The expected cause texts: ELOOP's system message for a loop, a fixed sentence for a link, and
// none when the file is already gone. A missing file is not deleted, yet nothing is reported.
void TestResultsFile::accettazioneDopoRisultati_data() {
    // What stands under the acceptance file's name once the results file is written in local mode.
    QTest::addColumn<QString>("voce");
    QTest::addColumn<bool>("eliminato");
    QTest::addColumn<QString>("causa"); // why it stays, as the operator reads it; empty: no message
    QTest::newRow("the file") << "file" << true << "";
    QTest::newRow("nothing: the network took it") << "missing" << false << "";
    // It cannot be looked up, so it may still be there and be measured again.
    QTest::newRow("a loop of links") << "loop" << false << qt_error_string(ELOOP);
    QTest::newRow("a link to a booking") << "link" << false << "not a regular file";
}

void TestResultsFile::accettazioneDopoRisultati() {
    QFETCH(QString, voce);
    QFETCH(bool, eliminato);
    QFETCH(QString, causa);
    stato().gModalita = true;
    stato().StatoCiclo = cicloMisura;
    stato().gFileAcc = acc_;
    // A booking file outside DIR_FAR. In the "link" case acc_ becomes a symbolic link to it, whose
    // content must not change.
    const QString altrove = dir_->file(QStringLiteral("24031501.acc"));
    if (voce != QLatin1String("file"))
        QVERIFY(QFile::remove(acc_));
    if (voce == QLatin1String("loop")) {
        QString nonQui;
        // For "loop", MakeUnreadable leaves at acc_ a symbolic link that cannot be resolved; an
        // empty nonQui means it was made. The later isSymLink check expects a link there.
        MakeUnreadable(acc_, voce, {}, nonQui);
        QVERIFY2(nonQui.isEmpty(), qPrintable(nonQui));
    } else if (voce == QLatin1String("link")) {
        WriteBytes(altrove, "[Prenotazione]\r\n");
        QVERIFY(QFile::link(altrove, acc_));
    }
    Compila();
    const EsitoFileFar esito = SalvaEsitoFar();
    QVERIFY(esito.scritto);
    QVERIFY(QFile::exists(esito.fileFar));
    QCOMPARE(esito.accEliminato, eliminato);
    QCOMPARE(esito.erroreEliminazione, causa);
    // The operator learns which file stays, and why, as for any acceptance file that could not go.
    const QString messaggio = MessaggioEsitoFar(esito);
    // A message appears only when there is a cause: text 60, the acceptance path and the cause,
    // each on its own line.
    QCOMPARE(messaggio, causa.isEmpty()
                            ? QString()
                            : TestoGen(60) + QLatin1Char('\n') + acc_ + QLatin1Char('\n') + causa);
    QVERIFY(!TestoGen(60).isEmpty());
    // Nothing but the regular file itself is ever removed: links stay, a link's target is untouched.
    QCOMPARE(QFileInfo(acc_).isSymLink(), voce == QLatin1String("loop") || voce == QLatin1String("link"));
    // The link's target keeps its bytes, so the deletion did not follow the link.
    if (voce == QLatin1String("link"))
        QCOMPARE(ReadBytes(altrove), QByteArray("[Prenotazione]\r\n"));
}

QTEST_GUILESS_MAIN(TestResultsFile)
#include "tst_resultsFile.moc"
