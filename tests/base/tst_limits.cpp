/*
 * Checks how LeggiParametri turns the PARAMETRI and IMPOSTAZIONI lines of a settings snapshot into
 * the shared limiti() values, and how LeggiSezione turns one section into labelled setup rows.
 * Each test builds a program folder from settings bytes, takes an IniSnapshot of stato().FileIni
 * and reads that, so values come from the snapshot, not from the file as later changed. Absent,
 * empty, non-numeric or out-of-range values give the defaults. Numbers round half to even, and a
 * point is accepted as the decimal mark whatever the locale.
 */
#include "base/ini.h"
#include "base/limits.h"
#include "base/state.h"
#include "support/testsupport.h"

#include <QLocale>
#include <QTest>

// The settings file of a test: `parametri` and `impostazioni` are the lines of those sections.
static QByteArray iniCon(const QByteArray& parametri, const QByteArray& impostazioni = {}) {
    // Sections come as IMPOSTAZIONI, then PARAMETRI, then VEICOLO, so callers must end every line
    // they pass with CR LF, or the last one runs into the next header.
    return "[IMPOSTAZIONI]\r\n" + impostazioni + "[PARAMETRI]\r\n" + parametri + "[VEICOLO]\r\nMarca=X\r\n";
}

class TestLimits : public QObject {
    Q_OBJECT
private slots:
    // LeggiParametri takes its decimal separator from the default locale, so each test starts from
    // C and sets another only where it needs one; cleanupTestCase puts the system locale back.
    void init() {
        ResetSharedState();
        QLocale::setDefault(QLocale::c());
    }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }
    void limite_data();
    void limite();
    void ogniLimiteHaLaSuaChiave();
    void simmetrico_data();
    void simmetrico();
    void passwordESeparatore();
    void valoreCambiatoValeAlTestSuccessivo();
    void leggiSezione_data();
    void leggiSezione();
};

// 90000 is the LuxMaxAnab default, so it marks every refused input. Half to even gives 3750.5 ->
// 3750 and 3751.5 -> 3752, and 2147483647.5 rounds to 2147483648, one past the 32-bit top, so it
// falls back too.
void TestLimits::limite_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("riga"); // the PARAMETRI line, empty for an absent key
    QTest::addColumn<int>("atteso");

    QTest::newRow("whole number") << "C" << QByteArray("LuxMaxAnab=85000") << 85000;
    QTest::newRow("absent key") << "C" << QByteArray() << 90000;
    QTest::newRow("empty text") << "C" << QByteArray("LuxMaxAnab=") << 90000;
    QTest::newRow("not numeric") << "C" << QByteArray("LuxMaxAnab=abc") << 90000;
    QTest::newRow("number then letters") << "C" << QByteArray("LuxMaxAnab=85000lux") << 90000;
    QTest::newRow("infinity is not a limit") << "C" << QByteArray("LuxMaxAnab=inf") << 90000;
    QTest::newRow("nan is not a limit") << "C" << QByteArray("LuxMaxAnab=nan") << 90000;
    QTest::newRow("largest 32-bit") << "C" << QByteArray("LuxMaxAnab=2147483647") << 2147483647;
    QTest::newRow("above 32 bits") << "C" << QByteArray("LuxMaxAnab=2147483648") << 90000;
    QTest::newRow("rounds above 32 bits") << "C" << QByteArray("LuxMaxAnab=2147483647.5") << 90000;
    QTest::newRow("smallest 32-bit") << "C" << QByteArray("LuxMaxAnab=-2147483648") << int(-2147483648LL);
    QTest::newRow("below 32 bits") << "C" << QByteArray("LuxMaxAnab=-2147483649") << 90000;
    QTest::newRow("exponent out of range") << "C" << QByteArray("LuxMaxAnab=1e12") << 90000;
    QTest::newRow("blanks and quotes") << "C" << QByteArray("LuxMaxAnab= \" 70000 \" ") << 70000;
    QTest::newRow("point locale, half to even down") << "C" << QByteArray("LuxMaxAnab=3750.5") << 3750;
    QTest::newRow("point locale, half to even up") << "C" << QByteArray("LuxMaxAnab=3751.5") << 3752;
    QTest::newRow("point locale, fraction") << "C" << QByteArray("LuxMaxAnab=89999.6") << 90000;
    // In a comma locale both marks are read: 3750.5 and 3750,5 both give 3750.
    QTest::newRow("comma locale, point as mark") << "it_IT" << QByteArray("LuxMaxAnab=3750.5") << 3750;
    QTest::newRow("comma locale, point half up") << "it_IT" << QByteArray("LuxMaxAnab=3751.5") << 3752;
    QTest::newRow("comma locale, comma as mark") << "it_IT" << QByteArray("LuxMaxAnab=3750,5") << 3750;
    QTest::newRow("comma locale, whole number") << "it_IT" << QByteArray("LuxMaxAnab=85000") << 85000;
    // Every "." becomes the decimal mark, so a typed thousands point makes a small number.
    QTest::newRow("comma locale, thousands point") << "it_IT" << QByteArray("LuxMaxAnab=90.000") << 90;
    QTest::newRow("comma locale, not numeric") << "it_IT" << QByteArray("LuxMaxAnab=abc") << 90000;
}

void TestLimits::limite() {
    QFETCH(QString, locale);
    QFETCH(QByteArray, riga);
    QFETCH(int, atteso);
    QLocale::setDefault(QLocale(locale));
    // An empty row writes no line at all, which is what sets the absent-key case apart from the
    // empty-text one.
    ProgramFolder folder(iniCon(riga.isEmpty() ? QByteArray() : riga + "\r\n"));
    LeggiParametri(IniSnapshot(stato().FileIni));
    QCOMPARE(limiti().LuxMaxAnab, atteso);
}

void TestLimits::ogniLimiteHaLaSuaChiave() {
    {
        // Four different values show any key read into another field.
        ProgramFolder folder(iniCon("LuxMaxAbb=1\r\nLuxMaxAnab=2\r\nLuxMinAbb=3\r\nLuxMinAnab=4\r\n"));
        LeggiParametri(IniSnapshot(stato().FileIni));
        QCOMPARE(limiti().LuxMaxAbb, 1);
        QCOMPARE(limiti().LuxMaxAnab, 2);
        QCOMPARE(limiti().LuxMinAbb, 3);
        QCOMPARE(limiti().LuxMinAnab, 4);
    }
    {
        // With no settings file, all four limits and Simmetrico take their defaults.
        ProgramFolder folder; // no settings file at all
        LeggiParametri(IniSnapshot(stato().FileIni));
        QCOMPARE(limiti().LuxMaxAbb, 150000);
        QCOMPARE(limiti().LuxMaxAnab, 90000);
        QCOMPARE(limiti().LuxMinAbb, 20000);
        QCOMPARE(limiti().LuxMinAnab, 3750);
        QCOMPARE(limiti().Simmetrico, quint8(0));
    }
}

// Simmetrico is on only when the value rounds to exactly 1: 0.6 and 1.4 give 1, 0.5 rounds to 0
// and 1.5 to 2, both off. 65537 cut to 16 bits would be 1, so the expected 0 shows it is refused,
// not cut.
void TestLimits::simmetrico_data() {
    QTest::addColumn<QByteArray>("riga");
    QTest::addColumn<int>("atteso");
    QTest::newRow("1") << QByteArray("Simmetrico=1") << 1;
    QTest::newRow("0") << QByteArray("Simmetrico=0") << 0;
    QTest::newRow("2") << QByteArray("Simmetrico=2") << 0;
    QTest::newRow("empty") << QByteArray("Simmetrico=") << 0;
    QTest::newRow("absent") << QByteArray() << 0;
    QTest::newRow("yes") << QByteArray("Simmetrico=yes") << 0;
    QTest::newRow("-1") << QByteArray("Simmetrico=-1") << 0;
    QTest::newRow("0.6 rounds to 1") << QByteArray("Simmetrico=0.6") << 1;
    QTest::newRow("1.4 rounds to 1") << QByteArray("Simmetrico=1.4") << 1;
    QTest::newRow("0.5 rounds to 0") << QByteArray("Simmetrico=0.5") << 0;
    QTest::newRow("1.5 rounds to 2") << QByteArray("Simmetrico=1.5") << 0;
    QTest::newRow("beyond 16 bits") << QByteArray("Simmetrico=65537") << 0;
    QTest::newRow("blanks") << QByteArray("Simmetrico= 1 ") << 1;
}

void TestLimits::simmetrico() {
    QFETCH(QByteArray, riga);
    QFETCH(int, atteso);
    // Simmetrico lives in IMPOSTAZIONI, so its row is the second argument and PARAMETRI stays
    // empty.
    ProgramFolder folder(iniCon({}, riga.isEmpty() ? QByteArray() : riga + "\r\n"));
    limiti().Simmetrico = 1; // a value left from an earlier test must not survive
    LeggiParametri(IniSnapshot(stato().FileIni));
    QCOMPARE(int(limiti().Simmetrico), atteso);
}

void TestLimits::passwordESeparatore() {
    // Stored scrambled: each character raised by its 1-based position.
    ProgramFolder folder(iniCon({}, "Pwd=bdf\r\n"));
    // The separator follows the default locale in force at each read: the same file gives a comma
    // under it_IT and a point under en_US.
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    LeggiParametri(IniSnapshot(stato().FileIni));
    // b-1, d-2, f-3 give abc.
    QCOMPARE(limiti().PwdSetup, QStringLiteral("abc"));
    QCOMPARE(limiti().SepDecimale, QStringLiteral(","));
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    LeggiParametri(IniSnapshot(stato().FileIni));
    QCOMPARE(limiti().SepDecimale, QStringLiteral("."));
}

void TestLimits::valoreCambiatoValeAlTestSuccessivo() {
    ProgramFolder folder(iniCon("LuxMinAnab=3750\r\n", "Simmetrico=0\r\n"));
    LeggiParametri(IniSnapshot(stato().FileIni));
    QCOMPARE(limiti().LuxMinAnab, 3750);
    QCOMPARE(limiti().Simmetrico, quint8(0));
    // ScriviIni changes the file on disk; only a snapshot taken after it sees 4000, which is why
    // each read below takes a fresh one.
    QVERIFY(ScriviIni(stato().FileIni, QStringLiteral("PARAMETRI"), QStringLiteral("LuxMinAnab"),
                      QStringLiteral("4000")));
    QVERIFY(ScriviIni(stato().FileIni, QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Simmetrico"),
                      QStringLiteral("1")));
    LeggiParametri(IniSnapshot(stato().FileIni));
    QCOMPARE(limiti().LuxMinAnab, 4000);
    QCOMPARE(limiti().Simmetrico, quint8(1));
    // A value removed again falls back to the default, not to what was read before.
    QVERIFY(ScriviIni(stato().FileIni, QStringLiteral("PARAMETRI"), QStringLiteral("LuxMinAnab"), QString()));
    LeggiParametri(IniSnapshot(stato().FileIni));
    // This 3750 is the default, not the earlier 3750: the earlier 4000 is not kept.
    QCOMPARE(limiti().LuxMinAnab, 3750);
}

// Each row names the section asked for, the keys LeggiSezione lists in its own fixed order, the
// general-text number of each key's label (-1 for none) and the expected values. Keys missing from
// the file still get a row, with an empty value. A section it does not know, or a known name in
// another case, gives one row with empty key, label and value.
void TestLimits::leggiSezione_data() {
    QTest::addColumn<QString>("sezione");
    QTest::addColumn<QStringList>("chiavi");
    QTest::addColumn<QList<int>>("etichette");
    QTest::addColumn<QStringList>("valori");

    QTest::newRow("workshop") << "OFFICINA"
                              << QStringList{"Denominazione", "Indirizzo", "Localita", "TelFax", "Web"}
                              << QList<int>{19, 20, 21, 22, 23}
                              << QStringList{"Officina Rossi", "Via Roma 1", "", "", "www.rossi.it"};
    QTest::newRow("instrument") << "LAMPAVISTA"
                                << QStringList{"Comm_Marca", "Comm_Modello", "Comm_NOmologazione",
                                               "Comm_NSerie", "Comm_ScadRevisione"}
                                << QList<int>{25, 24, 26, 27, 28}
                                << QStringList{"Lampavista", "KT5", "OM123", "", "31/12/2027"};
    QTest::newRow("vehicle") << "VEICOLO"
                             << QStringList{"Marca", "Modello", "Targa", "Telaio", "AnnoImm", "Operatore"}
                             << QList<int>{25, 24, 39, 40, 41, 29}
                             << QStringList{"Fiat", "", "AB123CD", "", "", "Mario"};
    QTest::newRow("name in other case") << "veicolo" << QStringList{""} << QList<int>{-1} << QStringList{""};
    QTest::newRow("other section") << "COMM" << QStringList{""} << QList<int>{-1} << QStringList{""};
}

void TestLimits::leggiSezione() {
    QFETCH(QString, sezione);
    QFETCH(QStringList, chiavi);
    QFETCH(QList<int>, etichette);
    QFETCH(QStringList, valori);
    ProgramFolder folder(
        "[OFFICINA]\r\nDenominazione=Officina Rossi\r\nIndirizzo=Via Roma 1\r\nWeb=www.rossi.it\r\n"
        "[LAMPAVISTA]\r\nComm_Marca=Lampavista\r\nComm_Modello=KT5\r\nComm_NOmologazione=OM123\r\n"
        "Comm_ScadRevisione=31/12/2027\r\n"
        "[VEICOLO]\r\nMarca=Fiat\r\nTarga=AB123CD\r\nOperatore=Mario\r\n"
        "[COMM]\r\nNum=1\r\n");
    stato().LinguaSel = QStringLiteral("IT");
    // Labels come from the Italian general texts, so they are loaded into strLingua before the
    // section is read; 67 is the last text number of lingue.ini.
    CaricaLingua(stato().FileLingue, stato().LinguaSel, 67, stato().strLingua);

    // Nine stale rows show the result is sized to the section; ultimo is the last row index, one
    // less than the row count.
    QVector<RigaSetup> righe(9); // replaced, whatever it held
    const short ultimo = LeggiSezione(IniSnapshot(stato().FileIni), stato().strLingua, sezione, righe);
    QCOMPARE(int(ultimo), int(chiavi.size() - 1));
    QCOMPARE(righe.size(), chiavi.size());
    for (int i = 0; i < righe.size(); ++i) {
        QCOMPARE(righe[i].Chiave, chiavi[i]);
        QCOMPARE(righe[i].Valore, valori[i]);
        if (etichette[i] < 0) {
            QCOMPARE(righe[i].Etichetta, QString());
        } else {
            // A label that is due must not be empty, so an empty label cannot match an empty text
            // by chance.
            QVERIFY(!TestoGen(etichette[i]).isEmpty());
            QCOMPARE(righe[i].Etichetta, TestoGen(etichette[i]));
        }
    }
}

QTEST_GUILESS_MAIN(TestLimits)
#include "tst_limits.moc"
