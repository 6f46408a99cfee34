// The acceptance rows and their rules: one value against one rule, the messages, and all rows at once.
#include "base/campo.h"
#include "base/files.h"
#include "base/ini.h"
#include "base/state.h"
#include "mctc/accChecks.h"
#include "mctc/fieldRules.h"
#include "support/testsupport.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kSample = QStringLiteral("tests/fixtures/24031501.acc");

// The sample file with some keys' lines replaced: "Section/Key" -> new value.
QByteArray sampleWith(const QList<std::pair<QString, QString>>& changes) {
    // Splitting on '\n' alone leaves each line's '\r' in place, so the CRLF line ends of the
    // sample survive the round trip. A replaced line gets its '\r' back by hand for the same
    // reason.
    QList<QByteArray> lines = ReadBytes(SourceFile(kSample)).split('\n');
    QByteArray section;
    for (QByteArray& line : lines) {
        // Only header lines change the current section: for "[Prenotazione]\r", mid(1,
        // indexOf(']') - 1) gives "Prenotazione", and the lines after it are matched under that
        // name.
        if (line.startsWith('['))
            section = line.mid(1, line.indexOf(']') - 1);
        // Header lines and lines without "=" are left untouched. The key is everything before the
        // first "=", so a value holding "=" still matches by its key alone.
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        // A change whose "Section/Key" names no line in the sample is silently dropped, so a
        // misspelt entry leaves the file valid rather than failing here.
        for (const auto& [where, value] : changes)
            if (where == QString::fromLatin1(section + '/' + line.left(eq)))
                line = line.left(eq + 1) + value.toLatin1() + '\r';
    }
    // Joining with '\n' restores exactly the separators removed by the split, so unchanged lines
    // keep their bytes.
    return lines.join('\n');
}

} // namespace

// Each slot checks one layer: a single value against its row's rule, the error texts, the row
// table, and ControllaDati over all the rows together.
class TestFieldRules : public QObject {
    Q_OBJECT
private slots:
    // Every case starts from fresh shared state and the C locale, so decimal checks and loaded
    // language strings do not carry over from the machine or from an earlier case.
    void init() {
        ResetSharedState();
        QLocale::setDefault(QLocale::c());
    }

    void rule_data();
    void rule();
    void decimalsInLocales_data();
    void decimalsInLocales();
    void classOutsideRange();
    void dataValida_data();
    void dataValida();
    void messages();
    void initCampi();
    void acceptanceRows();
    void samplePasses();
    void twentyBadRows();
    void vehicleTypeChoosesDescriptionList();
    void rowWithoutClassIsPassedOver();
};

// Each row gives an acceptance row index, a value, row 18's vehicle type (used only by row 19) and
// the expected code. Per the messages slot, 5 is a missing value, 6 a length fault, 7 a value not
// allowed, 8 a bad plate, 2 a bad date and 3 a bad time.
void TestFieldRules::rule_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("vehicleType"); // row 18's value, for row 19
    QTest::addColumn<int>("code");
    const QString none;
    // The type defaults to empty, which every row except 19 ignores.
    auto add = [&](const char* name, int row, const QString& value, int code, const QString& type = {}) {
        QTest::newRow(name) << row << value << type << code;
    };
    // Class 0, text with a length.
    add("Operatore empty", 3, "", 5);
    add("Operatore 50", 3, QString(50, 'x'), 0);
    add("Operatore 51", 3, QString(51, 'x'), 6);
    add("Nome empty, not required", 7, "", 0);
    add("Nome 21", 7, QString(21, 'x'), 6);
    // Class 0, list.
    add("TipoRevisione empty", 5, "", 7);
    add("TipoRevisione ok", 5, "STRAORDINARIE", 0);
    // Matching against the list is case-sensitive, so "periodiche" is refused even if its
    // upper-case form is listed.
    add("TipoRevisione lower case", 5, "periodiche", 7);
    add("Sesso empty, not required", 9, "", 0);
    add("Sesso X", 9, "X", 7);
    add("Alimentazione_1 empty", 28, "", 7);
    add("Alimentazione_1 MISCELA", 28, "MISCELA", 0);
    add("Alimentazione_2 NESSUNA", 29, "NESSUNA", 0);
    add("Alimentazione_2 BENZINA<86", 29, "BENZINA<86", 0);
    add("Alimentazione_2 with a blank", 29, "GPL ", 7);
    add("FrenoStazionamento Pedale", 40, "Pedale", 7);
    add("FrenoStazionamento PEDALE", 40, "PEDALE", 0);
    add("Veicolo4WD empty", 43, "", 7);
    add("Veicolo4WD s", 43, "s", 7);
    add("ImpiantoABS S", 44, "S", 0);
    add("FrenoSoccorso NON NOTO", 45, "NON NOTO", 0);
    add("Versione 100", 47, "100", 0);
    add("Versione 1.00", 47, "1.00", 7);
    add("Versione empty", 47, "", 7);
    add("Data 02111999", 48, "02111999", 0);
    add("Data 02111998", 48, "02111998", 7);
    add("TipoVeicolo lower case", 18, "leggero", 7);
    // Only an exact "PESANTE" selects the list that refuses AUTOVETTURA and CICLOMOTORE. Any other
    // type, including "pesante" and no type at all, gives the list that accepts AUTOVETTURA.
    add("AUTOVETTURA, LEGGERO", 19, "AUTOVETTURA", 0, "LEGGERO");
    add("AUTOVETTURA, PESANTE", 19, "AUTOVETTURA", 7, "PESANTE");
    add("AUTOVETTURA, pesante", 19, "AUTOVETTURA", 0, "pesante");
    add("AUTOVETTURA, no type", 19, "AUTOVETTURA", 0);
    add("TRATTORE PER SEMIRIMORCHIO, PESANTE", 19, "TRATTORE PER SEMIRIMORCHIO", 0, "PESANTE");
    add("CICLOMOTORE, PESANTE", 19, "CICLOMOTORE", 7, "PESANTE");
    // Class 1, two decimals.
    add("PotMaxkW empty", 36, "", 0);
    add("PotMaxkW 12.50", 36, "12.50", 0);
    add("PotMaxkW 12.5", 36, "12.5", 7);
    add("PotMaxkW 12,50", 36, "12,50", 7);
    add("PotMaxkW 12", 36, "12", 7);
    add("PotMaxkW .50", 36, ".50", 0);
    add("PotMaxkW 1234.50", 36, "1234.50", 6);
    add("PotMaxkW letters", 36, "12.5x", 7);
    add("PotMaxkW letters too long", 36, "abcdefg", 7);
    // Class 2, date.
    add("DataAccettazione empty", 0, "", 2);
    add("DataNascita empty, not required", 8, "", 0);
    add("29 February 2000", 0, "29022000", 0);
    add("29 February 1900", 0, "29021900", 2);
    add("29 February 2024", 1, "29022024", 0);
    add("31 April 1999", 1, "31041999", 2);
    add("31 December 1899", 26, "31121899", 2);
    add("1 January 1900", 26, "01011900", 0);
    add("month 13", 27, "01132000", 2);
    add("day 0", 27, "00012000", 2);
    add("seven digits, valid parts", 0, "0102200", 6);
    add("seven digits, year 1200", 0, "0101200", 2);
    add("nine digits, valid parts", 0, "010202000", 6);
    add("slashes", 0, "01/02/2000", 2);
    add("one digit", 0, "1", 2);
    add("decimal mark inside", 0, "01.22000", 2);
    // Class 3, time.
    add("Ora empty", 2, "", 3);
    add("Ora 23:59:59", 2, "235959", 0);
    add("Ora 00:00:00", 2, "000000", 0);
    add("Ora hour 24", 2, "240000", 3);
    add("Ora minute 60", 2, "236000", 3);
    add("Ora second 60", 2, "235960", 3);
    add("Ora five digits in range", 2, "12345", 6);
    add("Ora seven digits, seconds out of range", 2, "1234567", 3);
    add("Ora with colons", 2, "12:34:56", 3);
    add("Ora negative hour", 2, "-12345", 3);
    // Class 4, digits.
    add("Km empty", 30, "", 0);
    add("Km six digits", 30, "123456", 0);
    add("Km seven digits", 30, "1234567", 6);
    add("Km with a dot", 30, "12.34", 7);
    add("Km with a letter", 30, "12a4", 7);
    add("Linea empty", 4, "", 5);
    add("Linea 12", 4, "12", 0);
    add("Linea 123", 4, "123", 6);
    add("NumTotalePosti empty", 39, "", 5);
    add("NumTotaleAssi 2", 41, "2", 0);
    add("NumAssiStazionamento 10", 42, "10", 6);
    // Class 5, exact length.
    add("CAP empty", 13, "", 6);
    add("CAP four digits", 13, "1012", 6);
    add("CAP five letters", 13, "ABCDE", 0);
    add("Provincia empty", 15, "", 6);
    add("ProvinciaNascita empty, not required", 11, "", 0);
    add("ProvinciaNascita one letter", 11, "T", 6);
    // Class 6, year.
    add("AnnoPrimaImm empty", 25, "", 6);
    add("AnnoPrimaImm 1900", 25, "1900", 0);
    add("AnnoPrimaImm 1899", 25, "1899", 7);
    add("AnnoPrimaImm with a letter", 25, "19a0", 7);
    add("AnnoPrimaImm three digits", 25, "190", 6);
    // Class 7, plate.
    add("Targa empty", 46, "", 5);
    add("Targa three", 46, "AB1", 8);
    add("Targa four", 46, "AB12", 0);
    add("Targa seven", 46, "AB123CD", 0);
    add("Targa ten", 46, "ABCDEFGHIJ", 0);
    add("Targa eleven", 46, "ABCDEFGHIJK", 8);
    add("Targa characters not tested", 46, "!? -", 0);
}

// acceptanceRule yields the class, length, allowed list and required flag for a row.
// ControllaCampo returns the fault code compared here.
void TestFieldRules::rule() {
    QFETCH(int, row);
    QFETCH(QString, value);
    QFETCH(QString, vehicleType);
    QFETCH(int, code);
    const FieldRule r = acceptanceRule(row, vehicleType);
    QCOMPARE(int(ControllaCampo(value, r.valueClass, r.length, r.allowed, r.required)), code);
}

// Whatever the default locale, including it_IT and de_DE where the comma is the decimal mark, "."
// is the only accepted separator.
void TestFieldRules::decimalsInLocales_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("code");
    for (const char* loc : {"it_IT", "en_US", "de_DE"}) {
        QTest::addRow("%s 12.50", loc) << loc << "12.50" << 0;
        QTest::addRow("%s 12,50", loc) << loc << "12,50" << 7;
    }
}

void TestFieldRules::decimalsInLocales() {
    QFETCH(QString, locale);
    QFETCH(QString, value);
    QFETCH(int, code);
    QLocale::setDefault(QLocale(locale));
    // Row 36 is PotMaxkW, the two-decimal row also exercised in rule_data.
    const FieldRule r = acceptanceRule(36, {});
    QCOMPARE(int(ControllaCampo(value, r.valueClass, r.length, r.allowed, r.required)), code);
}

// Classes outside the known range (8 and -1 here) accept anything, even an empty required value.
void TestFieldRules::classOutsideRange() {
    QCOMPARE(int(ControllaCampo("x", 8, 0, {}, true)), 0);
    QCOMPARE(int(ControllaCampo("", -1, 0, {}, true)), 0);
}

// Gregorian leap years: 2000 and 2024 have 29 February, while 1900, 2100 and 2023 do not. Any date
// before 1900, a month outside 1–12, or a day below 1 is invalid.
void TestFieldRules::dataValida_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("valid");
    QTest::newRow("2000-02-29") << 2000 << 2 << 29 << true;
    QTest::newRow("1900-02-29") << 1900 << 2 << 29 << false;
    QTest::newRow("2100-02-29") << 2100 << 2 << 29 << false;
    QTest::newRow("2024-02-29") << 2024 << 2 << 29 << true;
    QTest::newRow("2023-02-29") << 2023 << 2 << 29 << false;
    QTest::newRow("1999-04-31") << 1999 << 4 << 31 << false;
    QTest::newRow("1999-12-31") << 1999 << 12 << 31 << true;
    QTest::newRow("1899-12-31") << 1899 << 12 << 31 << false;
    QTest::newRow("1900-01-01") << 1900 << 1 << 1 << true;
    QTest::newRow("month 0") << 2000 << 0 << 1 << false;
    QTest::newRow("month 13") << 2000 << 13 << 1 << false;
    QTest::newRow("day 0") << 2000 << 1 << 0 << false;
    QTest::newRow("negative day") << 2000 << 1 << -1 << false;
}

void TestFieldRules::dataValida() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(bool, valid);
    QCOMPARE(DataValida(short(year), short(month), short(day)), valid);
}

// The texts come from the Italian language table, which needs the program folder and CaricaLingua
// first.
void TestFieldRules::messages() {
    ProgramFolder folder;
    stato().LinguaSel = "IT";
    CaricaLingua(stato().FileLingueMctc, stato().LinguaSel, 159, stato().strLinguaMctc);
    tCampo targa;
    targa.Sezione = "DatiLibrettoVeicolo";
    targa.Chiave = "Targa";
    QCOMPARE(MessaggioErrore(8, targa),
             QString("Sezione:[DatiLibrettoVeicolo] - Campo:Targa - Targa non valida"));
    QCOMPARE(MessaggioErrore(5, targa),
             QString("Sezione:[DatiLibrettoVeicolo] - Campo:Targa - Valore non presente"));
    QCOMPARE(MessaggioErrore(6, targa),
             QString("Sezione:[DatiLibrettoVeicolo] - Campo:Targa - Errore di lunghezza"));
    QCOMPARE(MessaggioErrore(7, targa),
             QString::fromUtf8("Sezione:[DatiLibrettoVeicolo] - Campo:Targa - Non è un valore valido"));
    // Codes 2 and 3 take their wording from language strings 94 and 96. The next check makes sure
    // those strings are not empty, so the comparison cannot pass on two blanks.
    QCOMPARE(MessaggioErrore(2, targa), "Sezione:[DatiLibrettoVeicolo] - Campo:Targa - " + TestoMctc(94));
    QCOMPARE(MessaggioErrore(3, targa), "Sezione:[DatiLibrettoVeicolo] - Campo:Targa - " + TestoMctc(96));
    QVERIFY(!TestoMctc(94).isEmpty() && !TestoMctc(96).isEmpty());
    // Codes for which no message exists give an empty string, not a placeholder.
    for (short none : {0, 1, 4, 9})
        QCOMPARE(MessaggioErrore(none, targa), QString());
}

// InitCampi(campi, ultimo) resets rows 0 to ultimo inclusive and grows the vector to ultimo + 1
// when it is shorter. Later rows and each row's Lista stay as they were.
void TestFieldRules::initCampi() {
    QVector<tCampo> campi(3);
    for (tCampo& c : campi) {
        c.Etichetta = 5;
        c.Valore = "v";
        c.Tipo = 1;
        c.Modificabile = false;
        c.Modificato = true;
        c.Lista = {"a"};
        c.ClasseValore = 2;
        c.Sx = 10;
    }
    // With -1 no row is in range, so nothing changes.
    InitCampi(campi, -1);
    QCOMPARE(campi[0].Valore, QString("v"));
    InitCampi(campi, 1);
    const tCampo fresh;
    for (int i : {0, 1}) {
        QCOMPARE(campi[i].Etichetta, short(-1));
        QCOMPARE(campi[i].Valore, QString());
        QCOMPARE(campi[i].Tipo, quint8(0));
        QCOMPARE(campi[i].IndiceCtl, short(-1));
        QCOMPARE(campi[i].Modificabile, true);
        QCOMPARE(campi[i].Modificato, false);
        QCOMPARE(campi[i].ClasseValore, short(-1));
        QCOMPARE(campi[i].Formato, short(-1));
        QCOMPARE(campi[i].Sx, fresh.Sx);
        QCOMPARE(campi[i].Sx, short(-1));
        QCOMPARE(campi[i].Lista, QStringList{"a"}); // left as it was
    }
    QCOMPARE(campi[2].Valore, QString("v")); // beyond ultimo
    // Asking for row 5 in a three-row vector grows it to six rows.
    InitCampi(campi, 5);
    QCOMPARE(campi.size(), 6);
}

// What the rows are, checked against the template (every row names a key it holds) and against the
// statements on labels, controls, formats and value classes.
void TestFieldRules::acceptanceRows() {
    // fillAcceptanceRows needs the rows already initialised up to kLastAcceptanceRow, and stamps
    // each with the given path as its origin.
    QVector<tCampo> campi;
    InitCampi(campi, kLastAcceptanceRow);
    fillAcceptanceRows(campi, "/acc/12345678.acc");
    QCOMPARE(campi.size(), kLastAcceptanceRow + 1);

    QString modello;
    QVERIFY(LeggiFile(SourceFile("dati/ModelloAcc.acc"), modello) > 0);
    for (int i = 0; i <= kLastAcceptanceRow; ++i) {
        const tCampo& c = campi[i];
        QStringList keys;
        QVERIFY2(ChiaviSezione(modello, c.Sezione, keys) >= 0 && keys.contains(c.Chiave),
                 qPrintable(c.Sezione + '/' + c.Chiave));
        QCOMPARE(c.FileOrigine, QString("/acc/12345678.acc"));
        QVERIFY(!c.Modificabile);
        // These rows have no label of their own.
        const bool unlabelled = QList<int>{9, 11, 13, 15, 46, 47, 48}.contains(i);
        QCOMPARE(c.Etichetta == -1, unlabelled);
        // Rows 43 and 44 are check boxes (kind 4) and rows 46 to 48 have no control (kind 5). The
        // rest are kind 1.
        const int kind = i == 43 || i == 44 ? 4 : i >= 46 ? 5 : 1;
        QCOMPARE(int(c.Tipo), kind);
        const int format = QList<int>{0, 1, 8, 26, 27}.contains(i) ? 0 : i == 2 ? 1 : -1;
        QCOMPARE(int(c.Formato), format);
        const QList<int> one{4, 20, 25, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 41, 42};
        const int valueClass = QList<int>{0, 1, 8, 26, 27, 48}.contains(i) ? 2
                               : i == 2                                    ? 3
                               : one.contains(i)                           ? 1
                                                                           : 0;
        QCOMPARE(int(c.ClasseValore), valueClass);
    }
    // The two check boxes differ in their default: 43 defaults to 0 and 44 to 1.
    QCOMPARE(campi[43].Predefinito, short(0));
    QCOMPARE(campi[44].Predefinito, short(1));
    QCOMPARE(campi[12].Etichetta, short(10));
    QCOMPARE(campi[25].Chiave, QString("AnnoPrimaImm"));
}

// The unmodified sample must load and pass every row rule with no message and no red row.
void TestFieldRules::samplePasses() {
    QTemporaryDir dir;
    const QString file = dir.filePath("24031501.acc");
    WriteBytes(file, ReadBytes(SourceFile(kSample)));
    QVector<tCampo> campi;
    InitCampi(campi, kLastAcceptanceRow);
    fillAcceptanceRows(campi, file);
    loadRowValues(campi, kLastAcceptanceRow, IniSnapshot(file, kAcceptanceRules), {});
    QCOMPARE(campi[46].Valore, QString("AB123CD"));
    // The value must come back as the text "FORLÌ", accent included.
    QCOMPARE(campi[10].Valore, QString::fromUtf8("FORLÌ"));
    // The stale entries prove ControllaDati clears both output lists before filling them.
    QStringList messaggi{"stale"};
    QList<int> rosse{7};
    QCOMPARE(ControllaDati(campi, messaggi, rosse), 0);
    QVERIFY(messaggi.isEmpty());
    QVERIFY(rosse.isEmpty());
}

// Twenty bad rows give twenty messages in row order; check-box and control-less rows give messages but
// no text box to paint.
void TestFieldRules::twentyBadRows() {
    // Each change breaks one row in its own way. The trailing numbers are the row indices, which
    // set the order of the messages.
    const QList<std::pair<QString, QString>> changes = {
        {"Prenotazione/DataAccettazione", "31041999"},    // 0
        {"Prenotazione/Ora", "246000"},                   // 2
        {"Prenotazione/Operatore", ""},                   // 3
        {"Prenotazione/Linea", "1a"},                     // 4
        {"Prenotazione/TipoRevisione", "Annuali"},        // 5
        {"Prenotazione/Nome", QString(21, 'N')},          // 7
        {"Prenotazione/DataNascita", "0102200"},          // 8
        {"Prenotazione/Sesso", "m"},                      // 9
        {"Prenotazione/CAP", "1012"},                     // 13
        {"DatiLibrettoVeicolo/Telaio", QString(21, 'T')}, // 20
        {"DatiLibrettoVeicolo/AnnoPrimaImm", "1899"},     // 25
        {"DatiLibrettoVeicolo/Alimentazione_2", "gpl"},   // 29
        {"DatiLibrettoVeicolo/Km", "1234567"},            // 30
        {"DatiLibrettoVeicolo/PotMaxkW", "57,00"},        // 36
        {"DatiLibrettoVeicolo/NumTotalePosti", ""},       // 39
        {"DatiLibrettoVeicolo/Veicolo4WD", "s"},          // 43 (check box)
        {"DatiLibrettoVeicolo/FrenoSoccorso", "XY"},      // 45
        {"DatiLibrettoVeicolo/Targa", "AB1"},             // 46 (no control)
        {"IdentificazioneProtocollo/Versione", "1.00"},   // 47 (no control)
        {"IdentificazioneProtocollo/Data", ""},           // 48 (no control)
    };
    QTemporaryDir dir;
    const QString file = dir.filePath("24031501.acc");
    WriteBytes(file, sampleWith(changes));
    ProgramFolder folder;
    stato().LinguaSel = "IT";
    CaricaLingua(stato().FileLingueMctc, stato().LinguaSel, 159, stato().strLinguaMctc);

    QVector<tCampo> campi;
    InitCampi(campi, kLastAcceptanceRow);
    fillAcceptanceRows(campi, file);
    loadRowValues(campi, kLastAcceptanceRow, IniSnapshot(file, kAcceptanceRules), {});
    QStringList messaggi;
    QList<int> rosse;
    // The return value counts the faulty rows, one message each.
    QCOMPARE(ControllaDati(campi, messaggi, rosse), 20);
    const QString p = "Sezione:[Prenotazione] - Campo:";
    const QString d = "Sezione:[DatiLibrettoVeicolo] - Campo:";
    const QString i = "Sezione:[IdentificazioneProtocollo] - Campo:";
    const QString bad = QString::fromUtf8("Non è un valore valido");
    const QStringList expected = {
        p + "DataAccettazione - " + TestoMctc(94),
        p + "Ora - " + TestoMctc(96),
        p + "Operatore - Valore non presente",
        p + "Linea - " + bad,
        p + "TipoRevisione - " + bad,
        p + "Nome - Errore di lunghezza",
        p + "DataNascita - Errore di lunghezza",
        p + "Sesso - " + bad,
        p + "CAP - Errore di lunghezza",
        d + "Telaio - Errore di lunghezza",
        d + "AnnoPrimaImm - " + bad,
        d + "Alimentazione_2 - " + bad,
        d + "Km - Errore di lunghezza",
        d + "PotMaxkW - " + bad,
        d + "NumTotalePosti - Valore non presente",
        d + "Veicolo4WD - " + bad,
        d + "FrenoSoccorso - " + bad,
        d + "Targa - Targa non valida",
        i + "Versione - " + bad,
        i + "Data - " + bad,
    };
    QCOMPARE(messaggi, expected);
    // Rows 43 (check box) and 46–48 (no control) have messages but no text box, so they are
    // missing from the red list.
    QCOMPARE(rosse, (QList<int>{0, 2, 3, 4, 5, 7, 8, 9, 13, 20, 25, 29, 30, 36, 39, 45}));
}

void TestFieldRules::vehicleTypeChoosesDescriptionList() {
    QVector<tCampo> campi;
    InitCampi(campi, kLastAcceptanceRow);
    // The rows start from a path that does not exist; they are then pointed at the written sample,
    // so every value comes from a valid file.
    fillAcceptanceRows(campi, "/missing.acc");
    // Every other row valid, so that only rows 18 and 19 can speak.
    QTemporaryDir dir;
    const QString file = dir.filePath("24031501.acc");
    WriteBytes(file, ReadBytes(SourceFile(kSample)));
    for (tCampo& c : campi)
        c.FileOrigine = file;
    loadRowValues(campi, kLastAcceptanceRow, IniSnapshot(file, kAcceptanceRules), {});
    QStringList messaggi;
    QList<int> rosse;

    // With an exact "PESANTE", AUTOVETTURA is not in row 19's list, so only row 19 fails.
    campi[18].Valore = "PESANTE";
    campi[19].Valore = "AUTOVETTURA";
    QCOMPARE(ControllaDati(campi, messaggi, rosse), 1);
    QCOMPARE(rosse, QList<int>{19});

    // The lists are reused between calls; ControllaDati clears them, so each result stands alone.
    campi[18].Valore = "pesante"; // row 18 fails, row 19 is judged against the long list
    QCOMPARE(ControllaDati(campi, messaggi, rosse), 1);
    QCOMPARE(rosse, QList<int>{18});
}

// With nothing to read, every row is empty and each required row fails.
void TestFieldRules::rowWithoutClassIsPassedOver() {
    QVector<tCampo> campi;
    InitCampi(campi, kLastAcceptanceRow);
    fillAcceptanceRows(campi, "/missing.acc");
    loadRowValues(campi, kLastAcceptanceRow, IniSnapshot("/missing.acc", kAcceptanceRules),
                  {}); // nothing to read: every row empty
    QStringList messaggi;
    QList<int> rosse;
    const int all = ControllaDati(campi, messaggi, rosse);
    // 31 is the number of required rows, and row 0 (DataAccettazione) reports first because
    // messages follow row order.
    QCOMPARE(all, 31); // the required rows
    QVERIFY(messaggi.first().contains("DataAccettazione"));
    // A class of -1 falls outside the known range, so row 0 now passes and the count drops by
    // exactly one.
    campi[0].ClasseValore = -1;
    QCOMPARE(ControllaDati(campi, messaggi, rosse), all - 1);
    QVERIFY(!messaggi.first().contains("DataAccettazione"));
}

QTEST_GUILESS_MAIN(TestFieldRules)
#include "tst_fieldRules.moc"
