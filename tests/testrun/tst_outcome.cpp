// What the outcome screen shows of the results record: verdict, beam type, the aim and intensity cells
// with their colours, and numbers in the user's locale.
#include "base/limits.h"
#include "base/resultsRecord.h"
#include "support/testsupport.h"
#include "testrun/outcome.h"

#include <QLocale>
#include <QTest>

// Checks the free functions that read the shared results record: each test writes fields of
// recordEsito().gCampiFar by index, then reads back EsitoRegolare, FascioSimmetrico, outcomeCells
// or NumeroInTesto. Field 24 holds the verdict and field 7 the beam type. Fields 8 to 15 are the
// aim passes behind cells 0 to 7, and fields 16 to 19 are the readings behind cells 8 to 11. init
// resets the shared state, the default lux limits and the C locale before each test, so a row that
// fills fields or switches locale leaves nothing behind.
Q_DECLARE_METATYPE(CellColour)

namespace {

// Grows the field vector to 30 entries so any index below 30 can be written, then sets only the
// listed values; every other field keeps what it held.
void record(std::initializer_list<std::pair<int, QString>> valori) {
    QVector<CampoFar>& campi = recordEsito().gCampiFar;
    campi.resize(30);
    for (const auto& [k, v] : valori)
        campi[k].Valore = v;
}

// The intensity colours depend on these four limits, so each test starts from the defaults
// whatever an earlier test set.
void limitiPredefiniti() {
    Limiti& l = limiti();
    l.LuxMinAnab = kLuxMinAnabPredefinito;
    l.LuxMaxAnab = kLuxMaxAnabPredefinito;
    l.LuxMinAbb = kLuxMinAbbPredefinito;
    l.LuxMaxAbb = kLuxMaxAbbPredefinito;
}

} // namespace

class TestOutcome : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Rows of intensita and numero switch the default locale; this puts it back after each test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void verdetto_data();
    void verdetto();
    void mira_data();
    void mira();
    void colonne();
    void intensita_data();
    void intensita();
    void numero_data();
    void numero();
};

void TestOutcome::init() {
    QLocale::setDefault(QLocale::c());
    ResetSharedState();
    limitiPredefiniti();
}

void TestOutcome::verdetto_data() {
    QTest::addColumn<QString>("esito");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("regolare");
    QTest::addColumn<bool>("simmetrico");
    // The check is exact: lower case, empty or a trailing blank all give false, so no trimming or
    // case folding takes place.
    QTest::newRow("R, #S") << "R"
                           << "#S" << true << true;
    QTest::newRow("I, #A") << "I"
                           << "#A" << false << false;
    QTest::newRow("lower case") << "r"
                                << "#s" << false << false;
    QTest::newRow("empty") << ""
                           << "" << false << false;
    QTest::newRow("blank after") << "R "
                                 << "#S " << false << false;
}

void TestOutcome::verdetto() {
    QFETCH(QString, esito);
    QFETCH(QString, tipo);
    QFETCH(bool, regolare);
    QFETCH(bool, simmetrico);
    record({{24, esito}, {7, tipo}});
    QCOMPARE(EsitoRegolare(), regolare);
    QCOMPARE(FascioSimmetrico(), simmetrico);
}

void TestOutcome::mira_data() {
    QTest::addColumn<QString>("verdetto");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<CellColour>("colore");
    QTest::newRow("R") << "R"
                       << "SI" << CellColour::Green;
    QTest::newRow("I") << "I"
                       << "NO" << CellColour::Red;
    QTest::newRow("empty") << ""
                           << "NO" << CellColour::Red;
    QTest::newRow("lower-case r") << "r"
                                  << "NO" << CellColour::Red;
}

void TestOutcome::mira() {
    QFETCH(QString, verdetto);
    QFETCH(QString, testo);
    QFETCH(CellColour, colore);
    QVector<CampoFar>& campi = recordEsito().gCampiFar;
    // All eight aim fields get the same verdict, so each of cells 0 to 7 must show the same text
    // and colour; only an exact "R" gives SI on green.
    campi.resize(30);
    for (int k = 8; k <= 15; ++k)
        campi[k].Valore = verdetto;
    const auto celle = outcomeCells();
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(celle[k].Testo, testo);
        QCOMPARE(celle[k].Colore, colore);
    }
}

void TestOutcome::colonne() {
    // One pass per row, in a different column each: the cells follow the record's order
    // (dipped right, dipped left, main right, main left).
    record({{8, "R"}, {13, "R"}, {16, "45000"}, {17, ""}, {18, "120000"}, {19, "100"}});
    const auto celle = outcomeCells();
    QStringList testi;
    for (const auto& c : celle)
        testi << c.Testo;
    // Field 8 gives cell 0 and field 13 gives cell 5; readings are shown in thousands, so 45000 is
    // 45 and 100 is 0.1, while the empty field 17 shows " -".
    QCOMPARE(testi, QStringList({"SI", "NO", "NO", "NO", "NO", "SI", "NO", "NO", "45", " -", "120", "0.1"}));
    // 100 lies below the main-beam lower limit of 20000, so the last cell is red.
    QCOMPARE(celle[11].Colore, CellColour::Red);
}

void TestOutcome::intensita_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("colonna");
    QTest::addColumn<QString>("valore");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<CellColour>("colore");
    // Dipped-beam limits 3750 and 90000, main-beam limits 20000 and 150000: a pass lies strictly between.
    QTest::newRow("45000") << "C" << 0 << "45000"
                           << "45" << CellColour::Green;
    // The text is the reading divided by 1000 in the default locale, with no trailing zeros: 3750
    // is 3.75, and 123400 is 123,4 under it_IT.
    QTest::newRow("upper limit") << "C" << 1 << "90000"
                                 << "90" << CellColour::Red;
    QTest::newRow("lower limit") << "C" << 0 << "3750"
                                 << "3.75" << CellColour::Red;
    QTest::newRow("just above") << "C" << 1 << "3800"
                                << "3.8" << CellColour::Green;
    // An empty field shows " -" and leaves the colour Unchanged, unlike zero or text that is not a
    // number, which are red; such text is shown as it stands.
    QTest::newRow("empty") << "C" << 0 << ""
                           << " -" << CellColour::Unchanged;
    QTest::newRow("main lower limit") << "C" << 2 << "20000"
                                      << "20" << CellColour::Red;
    // 90000 fails a dipped column but passes a main one, since each column is judged against its
    // own beam's limits.
    QTest::newRow("main, dipped upper limit") << "C" << 3 << "90000"
                                              << "90" << CellColour::Green;
    QTest::newRow("main upper limit") << "C" << 2 << "150000"
                                      << "150" << CellColour::Red;
    QTest::newRow("fraction, point") << "C" << 2 << "123400"
                                     << "123.4" << CellColour::Green;
    QTest::newRow("fraction, comma") << "it_IT" << 2 << "123400"
                                     << "123,4" << CellColour::Green;
    QTest::newRow("largest reading") << "it_IT" << 3 << "999900"
                                     << "999,9" << CellColour::Red;
    QTest::newRow("zero") << "C" << 0 << "0"
                          << "0" << CellColour::Red;
    QTest::newRow("not a number") << "C" << 0 << "abc"
                                  << "abc" << CellColour::Red;
}

void TestOutcome::intensita() {
    QFETCH(QString, locale);
    QFETCH(int, colonna);
    QFETCH(QString, valore);
    QFETCH(QString, testo);
    QFETCH(CellColour, colore);
    QLocale::setDefault(QLocale(locale));
    // Reading column c sits in field 16 + c and is shown in cell 8 + c.
    record({{16 + colonna, valore}});
    const OutcomeCell c = outcomeCells()[8 + colonna];
    QCOMPARE(c.Testo, testo);
    QCOMPARE(c.Colore, colore);
}

void TestOutcome::numero_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<float>("valore");
    QTest::addColumn<QString>("testo");
    QTest::newRow("85") << "C" << 85.0f << "85";
    QTest::newRow("72.5") << "C" << 72.5f << "72.5";
    QTest::newRow("72,5") << "it_IT" << 72.5f << "72,5";
    // Even in en_US no thousands separator is added, and whole values show no fraction, as 85 and
    // 0 show.
    QTest::newRow("no group separator") << "en_US" << 1234.5f << "1234.5";
    QTest::newRow("zero") << "C" << 0.0f << "0";
}

void TestOutcome::numero() {
    QFETCH(QString, locale);
    QFETCH(float, valore);
    QFETCH(QString, testo);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(NumeroInTesto(valore), testo);
}

QTEST_APPLESS_MAIN(TestOutcome)
#include "tst_outcome.moc"
