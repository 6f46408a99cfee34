/*
 * Drives PreparaStampa through its modes and checks the shared print tables each mode fills. init
 * gives every test the C locale, a reset shared state, a program folder with kIni as its settings,
 * the Italian texts and kAcc as the acceptance file. Mode 0 sets every entry to "-" and forgets a
 * captured vehicle, and mode 1 stamps the date and time. Mode 2 copies the verdict label and the
 * readings, and mode 3 fills the workshop, instrument and vehicle tables and a second time.
 * CatturaDatiVeicolo, run between modes 0 and 3, freezes the vehicle that mode 3 prints.
 */
#include "base/ini.h"
#include "base/limits.h"
#include "base/resultsRecord.h"
#include "base/state.h"
#include "support/testsupport.h"
#include "testrun/printTables.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

namespace {

// Its [VEICOLO] car differs from kAcc's, so the printed vehicle shows which source filled it; the
// instrument keys are listed in a different order from the one mode 3 prints.
const QByteArray kIni =
    "[IMPOSTAZIONI]\r\nSimmetrico=1\r\n"
    "[LAMPAVISTA]\r\nComm_Modello=KT5\r\nComm_Marca=Lampavista\r\nComm_NOmologazione=OM123\r\n"
    "Comm_NSerie=S-77\r\nComm_ScadRevisione=31/12/2027\r\n"
    "[VEICOLO]\r\nMarca=Fiat\r\nModello=Panda\r\nTarga=AB123CD\r\nTelaio=ZFA000\r\n"
    "AnnoImm=2015\r\nOperatore=Mario Bianchi\r\n"
    "[OFFICINA]\r\nDenominazione=Officina Rossi\r\nIndirizzo=Via Roma 1\r\nLocalita=Torino\r\n"
    "TelFax=011 123456\r\nWeb=www.rossi.it\r\n";

// Lancia in StpVeicolo means this file was the source; Fiat means the settings file was.
const QByteArray kAcc = "[DatiLibrettoVeicolo]\r\nFabbrica=Lancia\r\nTipo=Ypsilon\r\nTarga=EF456GH\r\n"
                        "Telaio=ZLA999\r\nAnnoPrimaImm=2019\r\n";

template <std::size_t N> QStringList lista(const std::array<QString, N>& tabella) {
    return QStringList(tabella.begin(), tabella.end());
}

// The n language texts from index da on, in order: testi(43, 5) is texts 43 to 47.
QStringList testi(int da, int n) {
    QStringList out;
    for (int i = da; i < da + n; ++i)
        out << TestoGen(i);
    return out;
}

// Gives all 30 fields distinct values, then numeric readings in fields 16 to 19; the empty entries
// expected from mode 2 show that it copies only those four fields.
void riempiRecord() {
    QVector<CampoFar>& campi = recordEsito().gCampiFar;
    campi.resize(30);
    for (int i = 0; i < 30; ++i)
        campi[i] = {QStringLiteral("K%1").arg(i), QStringLiteral("v%1").arg(i)};
    campi[16].Valore = QStringLiteral("45000");
    campi[17].Valore = QStringLiteral("3800");
    campi[18].Valore = QStringLiteral("120000");
    campi[19].Valore = QStringLiteral("20000");
}

} // namespace

class TestPrintTables : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void modo0();
    void modo1();
    void modo1_separatore_data();
    void modo1_separatore();
    void modo2_data();
    void modo2();
    void modo2SenzaRecord();
    void modo3();
    void modo3SenzaValori();
    void datiVeicolo_data();
    void datiVeicolo();
    void veicoloConfermato();
    void altriModiNonCambianoNulla();

private:
    std::unique_ptr<ProgramFolder> folder_;
    QString acc_;
};

void TestPrintTables::init() {
    QLocale::setDefault(QLocale::c());
    ResetSharedState();
    folder_ = std::make_unique<ProgramFolder>(kIni);
    stato().LinguaSel = QStringLiteral("IT");
    // TestoGen returns these Italian texts, so the labels compared below and modo3's non-empty
    // check rest on this load.
    CaricaLingua(stato().FileLingue, stato().LinguaSel, 67, stato().strLingua);
    acc_ = folder_->file(QStringLiteral("dati/12345678.acc"));
    // Written afresh in each init, since modo3 and datiVeicolo delete it.
    WriteBytes(acc_, kAcc);
}

void TestPrintTables::cleanup() {
    folder_.reset();
    QLocale::setDefault(QLocale::system());
}

void TestPrintTables::modo0() {
    TabelleStampa& t = tabelleStampa();
    // Entries set beforehand and a captured vehicle show that mode 0 overwrites old values and
    // drops the capture, instead of only filling blanks.
    t.StpGenerale[16] = QStringLiteral("old");
    t.StpVoci[9] = QStringLiteral("old");
    t.StpVeicolo[4] = QStringLiteral("old");
    CatturaDatiVeicolo();
    PreparaStampa(0);
    auto trattini = [](int n) { return QStringList(n, QStringLiteral("-")); };
    QCOMPARE(lista(t.StpGenerale), trattini(17));
    for (auto* tab : {&t.StpOfficina, &t.StpTitoli, &t.StpStrumentoEtic, &t.StpStrumento, &t.StpVeicoloEtic,
                      &t.StpVeicolo})
        QCOMPARE(lista(*tab), trattini(5));
    QCOMPARE(lista(t.StpVoci), trattini(10));
    QVERIFY(!t.DatiVeicolo.has_value()); // a new exchange forgets the vehicle of the last one
}

void TestPrintTables::modo1() {
    PreparaStampa(0);
    const QDateTime prima = QDateTime::currentDateTime();
    PreparaStampa(1);
    const QDateTime dopo = QDateTime::currentDateTime();
    const TabelleStampa& t = tabelleStampa();
    const QDateTime stampata = QDateTime::fromString(t.StpGenerale[13] + QLatin1Char(' ') + t.StpGenerale[14],
                                                     QStringLiteral("dd-MM-yyyy hh:mm:ss"));
    QVERIFY2(stampata.isValid(), qPrintable(t.StpGenerale[13] + QLatin1Char(' ') + t.StpGenerale[14]));
    // The printed time has whole seconds, so the lower bound drops prima's milliseconds: a start
    // at 10:00:00.700 still accepts a stamp of 10:00:00.
    QVERIFY(stampata >= prima.addMSecs(-prima.time().msec()) && stampata <= dopo);
    QCOMPARE(t.StpGenerale[12], QStringLiteral("-")); // nothing else is touched
    QCOMPARE(t.StpGenerale[15], QStringLiteral("-"));
}

void TestPrintTables::modo1_separatore_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("sep");
    // The separator follows the default locale's time format: a colon for C, Italian and even the
    // 12-hour English format, a point for Finnish.
    QTest::newRow("C") << "C"
                       << ":";
    QTest::newRow("Italian") << "it_IT"
                             << ":";
    QTest::newRow("English, 12-hour format") << "en_US"
                                             << ":";
    QTest::newRow("Finnish") << "fi_FI"
                             << ".";
}

void TestPrintTables::modo1_separatore() {
    QFETCH(QString, locale);
    QFETCH(QString, sep);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(SeparatoreOra(), sep);
    PreparaStampa(1);
    // Mode 3 writes a second time into entry 15 with the same separator; both times stay 24-hour
    // with no AM or PM, as the pattern demands.
    PreparaStampa(3);
    const QRegularExpression ora(
        QStringLiteral("^([01]\\d|2[0-3])%1[0-5]\\d%1[0-5]\\d$").arg(QRegularExpression::escape(sep)));
    QVERIFY2(ora.match(tabelleStampa().StpGenerale[14]).hasMatch(),
             qPrintable(tabelleStampa().StpGenerale[14]));
    QVERIFY2(ora.match(tabelleStampa().StpGenerale[15]).hasMatch(),
             qPrintable(tabelleStampa().StpGenerale[15]));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d{4}$"))
                .match(tabelleStampa().StpGenerale[13])
                .hasMatch());
}

void TestPrintTables::modo2_data() {
    QTest::addColumn<int>("simmetrico");
    QTest::addColumn<int>("testo");
    // Simmetrico 1 picks text 37 and 0 picks text 38 for entry 0.
    QTest::newRow("symmetric") << 1 << 37;
    QTest::newRow("asymmetric") << 0 << 38;
}

void TestPrintTables::modo2() {
    QFETCH(int, simmetrico);
    QFETCH(int, testo);
    riempiRecord();
    PreparaStampa(0);
    PreparaStampa(1);
    // The date stamped by mode 1 is kept to show that mode 2 leaves it alone; Simmetrico is set
    // after modes 0 and 1, so mode 2 reads it at the time of the call.
    const QString data = tabelleStampa().StpGenerale[13];
    limiti().Simmetrico = quint8(simmetrico);
    PreparaStampa(2);
    // Readings are copied as raw strings, not divided by 1000: dipped into entries 5 and 6, main
    // into 11 and 12, with the rest left empty.
    const QStringList atteso = {TestoGen(testo), "",     "", "", "", "45000", "3800", "", "", "", "",
                                "120000",        "20000"};
    QVERIFY(!atteso[0].isEmpty());
    QCOMPARE(lista(tabelleStampa().StpGenerale).mid(0, 13), atteso);
    QCOMPARE(tabelleStampa().StpGenerale[13], data);
    QCOMPARE(tabelleStampa().StpGenerale[16], QStringLiteral("-"));
    QCOMPARE(tabelleStampa().StpOfficina[0], QStringLiteral("-"));
}

// With no record filled, mode 2 writes empty strings into the reading entries instead of keeping
// "-".
void TestPrintTables::modo2SenzaRecord() {
    PreparaStampa(0);
    PreparaStampa(2);
    for (int i : {5, 6, 11, 12})
        QCOMPARE(tabelleStampa().StpGenerale[i], QString());
}

void TestPrintTables::modo3() {
    // The order follows a local-mode run: the capture comes after mode 1, then the file is deleted
    // and its path cleared before modes 2 and 3, yet the vehicle still comes from kAcc.
    stato().gFileAcc = acc_;
    PreparaStampa(0);
    PreparaStampa(1);
    CatturaDatiVeicolo(); // as the results computation does, before local mode deletes the file
    QVERIFY(QFile::remove(acc_));
    stato().gFileAcc.clear();
    PreparaStampa(2);
    PreparaStampa(3);

    const TabelleStampa& t = tabelleStampa();
    QCOMPARE(lista(t.StpOfficina),
             (QStringList{"Officina Rossi", "Via Roma 1", "Torino", "011 123456", "www.rossi.it"}));
    QCOMPARE(lista(t.StpStrumentoEtic),
             (QStringList{TestoGen(25), TestoGen(24), TestoGen(26), TestoGen(27), TestoGen(28)}));
    // The instrument values come in a fixed order (brand, model, approval, serial, expiry)
    // whatever their order in the settings file.
    QCOMPARE(lista(t.StpStrumento), (QStringList{"Lampavista", "KT5", "OM123", "S-77", "31/12/2027"}));
    QCOMPARE(lista(t.StpVeicoloEtic),
             (QStringList{TestoGen(25), TestoGen(24), TestoGen(39), TestoGen(40), TestoGen(41)}));
    QCOMPARE(lista(t.StpVeicolo), (QStringList{"Lancia", "Ypsilon", "EF456GH", "ZLA999", "2019"}));
    QCOMPARE(lista(t.StpTitoli), testi(43, 5));
    QCOMPARE(lista(t.StpVoci), testi(48, 10));
    QCOMPARE(t.StpGenerale[16], QStringLiteral("Mario Bianchi"));
    QVERIFY(!t.StpGenerale[15].isEmpty() && t.StpGenerale[15] != QLatin1String("-"));
    for (const QString& s : lista(t.StpTitoli) + lista(t.StpVoci) + lista(t.StpVeicoloEtic))
        QVERIFY(!s.isEmpty()); // the language file has every text the report prints
    // The shared rows hold the last section read.
    QCOMPARE(limiti().RigheSetup.size(), 5);
    QCOMPARE(limiti().RigheSetup[0].Chiave, QStringLiteral("Comm_Marca"));
}

void TestPrintTables::modo3SenzaValori() {
    // A settings file with none of the sections mode 3 reads and an acceptance path that does not
    // exist; the language is loaded again because the folder was replaced.
    folder_ = std::make_unique<ProgramFolder>(QByteArray("[GENERAL]\r\nDebug=0\r\n"));
    stato().LinguaSel = QStringLiteral("IT");
    CaricaLingua(stato().FileLingue, stato().LinguaSel, 67, stato().strLingua);
    stato().gFileAcc = folder_->file(QStringLiteral("dati/missing.acc"));
    PreparaStampa(0);
    PreparaStampa(3);
    const TabelleStampa& t = tabelleStampa();
    const QStringList vuoti(5, QString());
    // Missing values give empty strings, not "-".
    QCOMPARE(lista(t.StpOfficina), vuoti);
    QCOMPARE(lista(t.StpStrumento), vuoti);
    QCOMPARE(lista(t.StpVeicolo), vuoti);
    QCOMPARE(t.StpGenerale[16], QString());
    QCOMPARE(t.StpVeicoloEtic[2], TestoGen(39)); // labels are there all the same
}

void TestPrintTables::datiVeicolo_data() {
    QTest::addColumn<bool>("daFileAcc");  // the test started from the acceptance file
    QTest::addColumn<bool>("cattura");    // the results were computed (the capture ran)
    QTest::addColumn<bool>("cancellato"); // the acceptance file was deleted afterwards (local mode)
    QTest::addColumn<QStringList>("atteso");
    const QStringList acc = {"Lancia", "Ypsilon", "EF456GH", "ZLA999", "2019"};
    const QStringList veicolo = {"Fiat", "Panda", "AB123CD", "ZFA000", "2015"};
    // Whenever gFileAcc is set, the acceptance car is printed, whether it was captured or read at
    // mode 3; without it, the [VEICOLO] car is printed.
    QTest::newRow("acceptance, local mode") << true << true << true << acc;
    QTest::newRow("acceptance, network mode") << true << true << false << acc;
    QTest::newRow("acceptance, read at printing") << true << false << false << acc;
    QTest::newRow("manual test") << false << true << false << veicolo;
    QTest::newRow("manual test, read at printing") << false << false << false << veicolo;
}

void TestPrintTables::datiVeicolo() {
    QFETCH(bool, daFileAcc);
    QFETCH(bool, cattura);
    QFETCH(bool, cancellato);
    QFETCH(QStringList, atteso);
    PreparaStampa(0);
    stato().gFileAcc = daFileAcc ? acc_ : QString();
    if (cattura)
        CatturaDatiVeicolo();
    if (cancellato)
        QVERIFY(QFile::remove(acc_));
    // What the settings file says afterwards does not change the captured values.
    if (cattura)
        QVERIFY(ScriviIni(stato().FileIni, QStringLiteral("VEICOLO"), QStringLiteral("Marca"),
                          QStringLiteral("Changed")));
    // Only rows that captured change the settings file: rows that read at printing would pick up
    // the change, and the manual-test capture row still expects Fiat.
    PreparaStampa(3);
    QCOMPARE(lista(tabelleStampa().StpVeicolo), atteso);
}

void TestPrintTables::veicoloConfermato() {
    // The vehicle-data screen confirmed a booking's car, one row left empty; the instrument window then
    // runs mode 0 as it loads. The results computation takes the confirmed car, not the files.
    const QStringList confermato = {"Alfa", "Giulia", "GH789IJ", "", "2021"};
    // The confirmation comes before mode 0, which does not discard it as it does a captured
    // vehicle; the capture prefers it to the acceptance file and keeps its empty row empty.
    ConfermaVeicolo({confermato[0], confermato[1], confermato[2], confermato[3], confermato[4]});
    stato().gFileAcc = acc_;
    PreparaStampa(0);
    CatturaDatiVeicolo();
    PreparaStampa(3);
    QCOMPARE(lista(tabelleStampa().StpVeicolo), confermato);
    // A later computation with no confirm before it reads the files: that car is not reused.
    stato().gFileAcc.clear();
    // gFileAcc is cleared, so the fallback is the settings file's Fiat.
    PreparaStampa(0);
    CatturaDatiVeicolo();
    PreparaStampa(3);
    QCOMPARE(lista(tabelleStampa().StpVeicolo), (QStringList{"Fiat", "Panda", "AB123CD", "ZFA000", "2015"}));
}

void TestPrintTables::altriModiNonCambianoNulla() {
    riempiRecord();
    PreparaStampa(0);
    // Each of these modes runs after mode 0 with a full record, and none of them writes anything.
    for (int modo : {4, 255, -1}) {
        PreparaStampa(modo);
        QCOMPARE(lista(tabelleStampa().StpGenerale), QStringList(17, QStringLiteral("-")));
        QCOMPARE(lista(tabelleStampa().StpVoci), QStringList(10, QStringLiteral("-")));
    }
}

QTEST_GUILESS_MAIN(TestPrintTables)
#include "tst_printTables.moc"
