// Template comparison, line syntax, the helpers behind them and the lines the inbox builds from them.
#include "base/utils.h"
#include "mctc/accChecks.h"
#include "mctc/acctestutil.h"
#include "support/testsupport.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A small template: two sections, three keys.
const QByteArray kModello = "[A]\r\nx=\r\ny=\r\n[B]\r\nz=\r\n";

} // namespace

// Qt Test fixture: each private slot is one test, each `_data` slot feeds named rows to the slot
// of the same name, and Qt calls init before every test function and before every data row.
class TestAccChecks : public QObject {
    Q_OBJECT
private slots:
    // Running before each row means a locale set by one nameRule row cannot leak into the next row
    // or into later tests.
    void init() {
        ResetSharedState();
        QLocale::setDefault(QLocale::c());
    }

    void shippedTemplateAndSamplePass_data();
    void shippedTemplateAndSamplePass();
    void nameRule_data();
    void nameRule();
    void templateComparison_data();
    void templateComparison();
    void earlyStopsLeaveOneDiagnostic();
    void syntax_data();
    void syntax();
    void syntaxOfMissingOrUnreadableFile();
    void lineEndsAreEquivalent_data();
    void lineEndsAreEquivalent();
    void confrontaListe_data();
    void confrontaListe();
    void chiaviSezione_data();
    void chiaviSezione();
    void contaDifferenze_data();
    void contaDifferenze();
    void inboxLines();
    void reportsStopAtTheirLimit();

private:
    // One temporary directory serves the whole fixture and is not recreated by init, so rows that
    // write the same file name, such as 12345678.acc, overwrite the previous row's file.
    QTemporaryDir dir_;
    // Returns the full path so it can go straight to the checks; writing an existing name replaces
    // its bytes.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        WriteBytes(path, bytes);
        return path;
    }
};

void TestAccChecks::shippedTemplateAndSamplePass_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("a copy of the template") << "dati/ModelloAcc.acc";
    QTest::newRow("the complete sample") << "tests/fixtures/24031501.acc";
}

// The template must compare clean against a copy of itself, and a complete sample must pass both
// checks.
void TestAccChecks::shippedTemplateAndSamplePass() {
    QFETCH(QString, source);
    const QString modello = SourceFile("dati/ModelloAcc.acc");
    // The copy gets an eight-digit name so the name rule, which the comparison applies first, does
    // not stop it.
    const QString file = write("87654321.acc", ReadBytes(SourceFile(source)));
    // The stale entry shows that each check empties the list before filling it, and -1 is the
    // last-index result for an empty list.
    QVector<ErroreAcc> errori{ErroreAcc{"stale", 1, 1, {}}};
    QCOMPARE(ConfrontaConModello(modello, file, errori), -1);
    QVERIFY(errori.isEmpty());
    QCOMPARE(ControllaSintassiMctc(file, errori), -1);
    QVERIFY(errori.isEmpty());
}

// The rows accept a stem of exactly eight characters that reads as a number under the row's
// locale. Signs, an exponent with digits and a leading blank are accepted; a blank inside, two
// signs, hex, infinity and a group separator are rejected.
void TestAccChecks::nameRule_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("valid");
    QTest::newRow("eight digits") << "C"
                                  << "/x/12345678.acc" << true;
    QTest::newRow("leading zeros") << "C"
                                   << "00000000.acc" << true;
    QTest::newRow("seven digits") << "C"
                                  << "/x/1234567.acc" << false;
    QTest::newRow("nine digits") << "C"
                                 << "/x/123456789.acc" << false;
    QTest::newRow("letters") << "C"
                             << "/x/PRATICA1.acc" << false;
    // Only the text before the first dot of the file name counts, so ".old" is ignored, and dots
    // in folder names do not matter.
    QTest::newRow("cut at the first dot") << "C"
                                          << "/x/12345678.old.acc" << true;
    QTest::newRow("dotted folder") << "C"
                                   << "/x.y/12345678.acc" << true;
    QTest::newRow("sign") << "C"
                          << "-1234567.acc" << true;
    QTest::newRow("plus sign") << "C"
                               << "+1234567.acc" << true;
    QTest::newRow("exponent") << "C"
                              << "1234E567.acc" << true;
    QTest::newRow("blank around") << "C"
                                  << " 1234567.acc" << true;
    QTest::newRow("blank inside") << "C"
                                  << "1234 567.acc" << false;
    QTest::newRow("two signs") << "C"
                               << "--123456.acc" << false;
    QTest::newRow("exponent without digits") << "C"
                                             << "1234567e.acc" << false;
    QTest::newRow("hexadecimal") << "C"
                                 << "0x123456.acc" << false;
    QTest::newRow("infinity") << "C"
                              << "infinity.acc" << false;
    QTest::newRow("group separator") << "C"
                                     << "1,234567.acc" << false;
    // Under it_IT the comma is the decimal mark, so 1234,567 is accepted, while a second decimal
    // mark makes the stem unreadable.
    QTest::newRow("comma in Italian") << "it_IT"
                                      << "1234,567.acc" << true;
    QTest::newRow("two decimal marks in Italian") << "it_IT"
                                                  << "12,34.56.acc" << false;
    QTest::newRow("no name") << "C"
                             << "/x/.acc" << false;
    QTest::newRow("empty path") << "C"
                                << "" << false;
}

void TestAccChecks::nameRule() {
    QFETCH(QString, locale);
    QFETCH(QString, path);
    QFETCH(bool, valid);
    // Overrides the C locale set by init for this row only.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(NomeFileMctcValido(path), valid);
}

// Each row gives the template bytes, the file bytes, and the rendered diagnostics in the order
// they must appear. Names are compared exactly as written, so case and blanks count. Every '='
// ends a key, and any '[' followed by ']' opens a section, even inside a value.
void TestAccChecks::templateComparison_data() {
    QTest::addColumn<QByteArray>("modello");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("same keys in another order")
        << kModello << QByteArray("[B]\r\nz=1\r\n[A]\r\ny=2\r\nx=3") << QStringList();
    QTest::newRow("missing key") << kModello << QByteArray("[A]\r\nx=\r\n[B]\r\nz=\r\n")
                                 << QStringList{"Sezione:[A] - Entry: y - Entry Mancante"};
    // Once an extraneous section is found, no key is compared: A's missing y and B's missing z go
    // unreported.
    QTest::newRow("extraneous section, no key checks")
        << kModello << QByteArray("[A]\r\nx=\r\n[B]\r\n[XYZ]\r\nq=\r\n")
        << QStringList{"Sezione: XYZ - Sezione Estranea"};
    QTest::newRow("section case counts")
        << kModello << QByteArray("[a]\r\nx=\r\ny=\r\n[B]\r\nz=\r\n")
        << QStringList{"Sezione: A - Sezione Mancante", "Sezione: a - Sezione Estranea"};
    // "[A ]" is taken as section "A " with its blank, so the extraneous line shows two blanks
    // before the dash.
    QTest::newRow("section blanks count")
        << kModello << QByteArray("[A ]\r\nx=\r\ny=\r\n[B]\r\nz=\r\n")
        << QStringList{"Sezione: A - Sezione Mancante", "Sezione: A  - Sezione Estranea"};
    QTest::newRow("blank before =") << kModello << QByteArray("[A]\r\nx =1\r\ny=\r\n[B]\r\nz=\r\n")
                                    << QStringList{"Sezione:[A] - Entry: x - Entry Mancante",
                                                   "Sezione:[A] - Entry: x  - Entry Estranea"};
    QTest::newRow("key case counts") << kModello << QByteArray("[A]\r\nX=1\r\ny=\r\n[B]\r\nz=\r\n")
                                     << QStringList{"Sezione:[A] - Entry: x - Entry Mancante",
                                                    "Sezione:[A] - Entry: X - Entry Estranea"};
    // "x=a=b" yields keys x and x=a. The first matches the template and the second is extraneous.
    QTest::newRow("equals in a value") << kModello << QByteArray("[A]\r\nx=a=b\r\ny=\r\n[B]\r\nz=\r\n")
                                       << QStringList{"Sezione:[A] - Entry: x=a - Entry Estranea"};
    QTest::newRow("brackets in a value") << kModello << QByteArray("[A]\r\nx=see [1]\r\ny=\r\n[B]\r\nz=\r\n")
                                         << QStringList{"Sezione: 1 - Sezione Estranea"};
    QTest::newRow("section twice") << kModello << QByteArray("[A]\r\nx=\r\ny=\r\n[B]\r\nz=\r\n[A]\r\n")
                                   << QStringList{"Sezione: A - Sezione Duplicata"};
    // Only a section that occurs exactly twice is reported as duplicated.
    QTest::newRow("section three times is not reported")
        << kModello << QByteArray("[A]\r\nx=\r\ny=\r\n[B]\r\nz=\r\n[A]\r\n[A]\r\n") << QStringList();
    // With three occurrences nothing is reported as duplicated, and only the first occurrence's
    // keys (just x) are compared, so y is missing once.
    QTest::newRow("section three times compares its first occurrence once")
        << kModello << QByteArray("[A]\r\nx=\r\n[A]\r\ny=\r\n[B]\r\nz=\r\n[A]\r\n")
        << QStringList{"Sezione:[A] - Entry: y - Entry Mancante"};
    QTest::newRow("section twice in the template")
        << QByteArray("[A]\r\nx=\r\n[A]\r\n[B]\r\nz=\r\n") << QByteArray("[A]\r\nx=\r\n[B]\r\nz=\r\n")
        << QStringList{"Sezione: A - Sezione Duplicata"};
    QTest::newRow("key twice") << kModello << QByteArray("[A]\r\nx=\r\ny=\r\nx=\r\n[B]\r\nz=\r\n")
                               << QStringList{"Sezione:[A] - Entry: x - Entry Duplicata"};
    QTest::newRow("key three times") << kModello << QByteArray("[A]\r\nx=\r\ny=\r\nx=\r\nx=\r\n[B]\r\nz=\r\n")
                                     << QStringList();
    // A file section with no keys is skipped, so A's template keys x and y are not reported
    // missing.
    QTest::newRow("keyless section in the file is not compared")
        << kModello << QByteArray("[A]\r\n[B]\r\nz=\r\n") << QStringList();
    QTest::newRow("last key without line end")
        << kModello << QByteArray("[A]\r\nx=\r\ny=\r\n[B]\r\nz=") << QStringList();
    QTest::newRow("last key missing at the end")
        << kModello << QByteArray("[A]\r\nx=\r\ny=\r\n[B]\r\nw=")
        << QStringList{"Sezione:[B] - Entry: z - Entry Mancante", "Sezione:[B] - Entry: w - Entry Estranea"};
    QTest::newRow("LF only") << kModello << QByteArray("[A]\nx=\ny=\n[B]\nz=\n") << QStringList();
    QTest::newRow("CR only") << kModello << QByteArray("[A]\rx=\ry=\r[B]\rz=\r") << QStringList();
    QTest::newRow("bracket without close is no header")
        << kModello << QByteArray("[A]\r\nx=[\r\ny=\r\n[B]\r\nz=\r\n") << QStringList();
    // A 40000-byte value does not stop the comparison: B's keys are still checked and its
    // difference reported.
    QTest::newRow("long file is checked like any other")
        << kModello << QByteArray("[A]\r\nx=" + QByteArray(40000, 'v') + "\r\ny=\r\n[B]\r\nq=\r\n")
        << QStringList{"Sezione:[B] - Entry: z - Entry Mancante", "Sezione:[B] - Entry: q - Entry Estranea"};
}

void TestAccChecks::templateComparison() {
    QFETCH(QByteArray, modello);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, lines);
    const QString m = write("modello.acc", modello);
    const QString f = write("12345678.acc", file);
    QVector<ErroreAcc> errori;
    // The return value is the index of the last diagnostic, so it equals the row's line count
    // minus one.
    const int last = ConfrontaConModello(m, f, errori);
    QCOMPARE(renderedLines(errori, false), lines);
    QCOMPARE(last, int(lines.size()) - 1);
}

// Name, readability and presence of sections stop the comparison with one file diagnostic, in that order.
void TestAccChecks::earlyStopsLeaveOneDiagnostic() {
    // A null template or file means that path is never written, while an empty but non-null array
    // writes a zero-byte file. The expected line uses %1 for the template path m and %2 for the
    // file path f, matching the list given to renderedLines.
    struct Case {
        const char* name;
        QByteArray modello; // null: no template file
        QByteArray file;    // null: no acceptance file
        const char* fileName;
        const char* line;
    };
    // A key with no section header: readable, yet it has no section.
    const QByteArray bad = "x=1\r\n";
    const Case cases[] = {
        {"bad name wins over everything", {}, {}, "PRATICA1.acc", "File: %2 - File  non idoneo"},
        {"seven characters", kModello, "[A]\r\n", "1234567.acc", "File: %2 - File  non idoneo"},
        {"template missing", {}, bad, "12345678.acc", "File: %1 - File  non disponibile"},
        {"template empty", "", bad, "12345678.acc", "File: %1 - File  non disponibile"},
        {"file missing", kModello, {}, "12345678.acc", "File: %2 - File  non disponibile"},
        {"file empty", kModello, "", "12345678.acc", "File: %2 - File  non disponibile"},
        {"template without sections", bad, bad, "12345678.acc", "File: %1 - File  non idoneo"},
        {"file without sections", kModello, bad, "12345678.acc", "File: %2 - File  non idoneo"},
    };
    for (const Case& c : cases) {
        // A fresh directory per case keeps a file written by one case from being found by a case
        // that expects it absent.
        QTemporaryDir d;
        const QString m = d.filePath("modello.acc");
        const QString f = d.filePath(QLatin1String(c.fileName));
        if (!c.modello.isNull())
            WriteBytes(m, c.modello);
        if (!c.file.isNull())
            WriteBytes(f, c.file);
        // Five stale entries show that an early stop leaves exactly one diagnostic, index 0,
        // rather than appending.
        QVector<ErroreAcc> errori(5, ErroreAcc{"stale", 1, 1, {}});
        QCOMPARE(ConfrontaConModello(m, f, errori), 0);
        QCOMPARE(renderedLines(errori, false, {m, f}), QStringList{QLatin1String(c.line)});
    }
}

// Each row gives a file and the syntax diagnostics expected in file order. Entry lines need at
// least three characters and no blank next to '=' or at either end. A line with leading and
// trailing blanks gets two diagnostics. Lines after the first section that are neither headers nor
// entries are reported as extraneous.
void TestAccChecks::syntax_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("lines");
    // Common tail of the bad-value text, shared by several fault kinds, as inboxLines also checks.
    const QString bad = QStringLiteral(" - Non \u00e8 un valore valido");

    QTest::newRow("sound lines, blank lines skipped")
        << QByteArray("[A]\r\n\r\nx=1\r\nyy=\r\nabc=\r\n\r\n[B]\r\n") << QStringList();
    QTest::newRow("blank before =") << QByteArray("[Prenotazione]\r\nNome =X\r\n")
                                    << QStringList{"Sezione:[Prenotazione] - Entry: Nome =X" + bad};
    QTest::newRow("blank after =") << QByteArray("[A]\r\nx= 1\r\n")
                                   << QStringList{"Sezione:[A] - Entry: x= 1" + bad};
    QTest::newRow("leading and trailing blanks")
        << QByteArray("[A]\r\n x=1 \r\n")
        << QStringList{"Sezione:[A] - Entry:  x=1 " + bad, "Sezione:[A] - Entry:  x=1 " + bad};
    QTest::newRow("blanks on both sides of =")
        << QByteArray("[A]\r\nx = 1\r\n")
        << QStringList{"Sezione:[A] - Entry: x = 1" + bad, "Sezione:[A] - Entry: x = 1" + bad};
    QTest::newRow("two characters") << QByteArray("[A]\r\na=\r\n")
                                    << QStringList{"Sezione:[A] - Entry: a=" + bad};
    QTest::newRow("one character") << QByteArray("[A]\r\n=\r\n")
                                   << QStringList{"Sezione:[A] - Entry: =" + bad};
    QTest::newRow("three characters pass") << QByteArray("[A]\r\nab=\r\n") << QStringList();
    QTest::newRow("comment after the first section")
        << QByteArray("[A]\r\n;note\r\n") << QStringList{"File: ;note - Estranea"};
    QTest::newRow("blanks only after the first section")
        << QByteArray("[A]\r\n   \r\n") << QStringList{"File:     - Estranea"};
    // Before any section the section name renders as "[]". A line without '=' there gets both the
    // bad-value and the extraneous diagnostic, while "x=1" gets only the first.
    QTest::newRow("comment before the first section")
        << QByteArray(";note\r\n[A]\r\n")
        << QStringList{"Sezione:[] - Entry: ;note" + bad, "File: ;note - Estranea"};
    QTest::newRow("entry before the first section")
        << QByteArray("x=1\r\n[A]\r\n") << QStringList{"Sezione:[] - Entry: x=1" + bad};
    // Header lines must be exactly "[name]": a blank outside the brackets makes the whole line a
    // bad value.
    QTest::newRow("trailing blank after ]") << QByteArray("[A] \r\n") << QStringList{"Sezione: [A] " + bad};
    QTest::newRow("leading blank before [") << QByteArray(" [A]\r\n") << QStringList{"Sezione:  [A]" + bad};
    // A value containing "[1]" makes its line a header: the line is reported as a bad header, and
    // later entries belong to section 1.
    QTest::newRow("brackets in a value change the section")
        << QByteArray("[A]\r\nNote=see [1]\r\nx= 1\r\n")
        << QStringList{"Sezione: Note=see [1]" + bad, "Sezione:[1] - Entry: x= 1" + bad};
    // "[B" is not a header, so x stays in section A, and the unclosed line itself draws no
    // diagnostic.
    QTest::newRow("bracket without close")
        << QByteArray("[A]\r\n[B\r\nx= 1\r\n") << QStringList{"Sezione:[A] - Entry: x= 1" + bad};
    QTest::newRow("tab is an ordinary character") << QByteArray("[A]\r\nx\t=1\r\n") << QStringList();
    QTest::newRow("every faulty line is reported")
        << QByteArray("junk\r\n[A]\r\nx =1\r\ny= 2\r\n;c\r\n")
        << QStringList{"Sezione:[] - Entry: junk" + bad, "File: junk - Estranea",
                       "Sezione:[A] - Entry: x =1" + bad, "Sezione:[A] - Entry: y= 2" + bad,
                       "File: ;c - Estranea"};
    QTest::newRow("last line without line end")
        << QByteArray("[A]\r\nx =1") << QStringList{"Sezione:[A] - Entry: x =1" + bad};
}

void TestAccChecks::syntax() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, lines);
    const QString f = write("12345678.acc", file);
    // Three stale entries show the syntax check also replaces, rather than extends, the list.
    QVector<ErroreAcc> errori(3, ErroreAcc{"stale", 1, 1, {}});
    const int last = ControllaSintassiMctc(f, errori);
    // true selects the syntax form of the rendered lines, false the template form.
    QCOMPARE(renderedLines(errori, true), lines);
    QCOMPARE(last, int(lines.size()) - 1);
}

void TestAccChecks::syntaxOfMissingOrUnreadableFile() {
    const QString missing = dir_.filePath("missing.acc");
    QVector<ErroreAcc> errori;
    QCOMPARE(ControllaSintassiMctc(missing, errori), 0);
    // The syntax form of the unavailable line differs from the template form: "-  non disponibile"
    // against "- File  non disponibile".
    QCOMPARE(renderedLines(errori, true, {missing}), QStringList{"File: %1 -  non disponibile"});

    // A file that exists but whose reading fails: the process's own memory file answers reads with EIO.
    const QString unreadable = dir_.filePath("11111111.acc");
    if (!QFile::link(QStringLiteral("/proc/self/mem"), unreadable))
        QSKIP("no /proc here");
    QCOMPARE(ControllaSintassiMctc(unreadable, errori), 0);
    QCOMPARE(renderedLines(errori, true, {unreadable}), QStringList{"File: %1 -  non disponibile"});
    // The same list is reused on purpose: each call must replace what the last one left.
    QCOMPARE(ConfrontaConModello(SourceFile("dati/ModelloAcc.acc"), unreadable, errori), 0);
    QCOMPARE(renderedLines(errori, false, {unreadable}), QStringList{"File: %1 - File  non disponibile"});
}

void TestAccChecks::lineEndsAreEquivalent_data() {
    QTest::addColumn<QByteArray>("eol");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("\r");
    // "\n\r" must give the same diagnostics as a single line end.
    QTest::newRow("LF CR") << QByteArray("\n\r");
}

void TestAccChecks::lineEndsAreEquivalent() {
    QFETCH(QByteArray, eol);
    // The lines hit each syntax fault and one template mismatch. The empty line is skipped, "z= 3"
    // is a bad value whose key z still matches the template, and "junk" before any section plays
    // no part in the template comparison.
    const QList<QByteArray> lines = {"junk", "[A]", "x =1", "y=1", "", "[B]", "z= 3"};
    const QString f = write("12345678.acc", lines.join(eol));
    const QString m = write("modello.acc", kModello);
    QVector<ErroreAcc> errori;
    // The return value is ignored here; only the rendered lines matter.
    ControllaSintassiMctc(f, errori);
    const QString bad = QStringLiteral(" - Non \u00e8 un valore valido");
    QCOMPARE(renderedLines(errori, true),
             (QStringList{"Sezione:[] - Entry: junk" + bad, "File: junk - Estranea",
                          "Sezione:[A] - Entry: x =1" + bad, "Sezione:[B] - Entry: z= 3" + bad}));
    ConfrontaConModello(m, f, errori);
    QCOMPARE(renderedLines(errori, false), (QStringList{"Sezione:[A] - Entry: x - Entry Mancante",
                                                        "Sezione:[A] - Entry: x  - Entry Estranea"}));
}

// Fault numbers in the rows: 2 for a reference absent from the names, 1 for a name absent from the
// references, and 3 for a value that occurs exactly twice in either list. All references are
// reported before all names.
void TestAccChecks::confrontaListe_data() {
    QTest::addColumn<QStringList>("riferimento");
    QTest::addColumn<QStringList>("nomi");
    QTest::addColumn<QStringList>("expected"); // fault number and name
    QTest::newRow("equal") << QStringList{"a", "b"} << QStringList{"b", "a"} << QStringList();
    QTest::newRow("references first, then names") << QStringList{"a", "b", "c"} << QStringList{"d", "b", "e"}
                                                  << QStringList{"2 a", "2 c", "1 d", "1 e"};
    QTest::newRow("exactly twice in the names")
        << QStringList{"a"} << QStringList{"a", "a"} << QStringList{"3 a"};
    QTest::newRow("three times in the names")
        << QStringList{"a"} << QStringList{"a", "a", "a"} << QStringList();
    QTest::newRow("twice in the references")
        << QStringList{"a", "a"} << QStringList{"a"} << QStringList{"3 a"};
    QTest::newRow("empty names") << QStringList{"a"} << QStringList() << QStringList{"2 a"};
}

void TestAccChecks::confrontaListe() {
    QFETCH(QStringList, riferimento);
    QFETCH(QStringList, nomi);
    QFETCH(QStringList, expected);
    // The running counter continues an existing list.
    QVector<ErroreAcc> errori(2, ErroreAcc{"earlier", 3, 5, {}});
    int contatore = 1;
    // The result is the number of appended entries minus one, not an index into errori, and
    // contatore grows by one for each appended entry. For "references first, then names", four
    // entries give a result of 3 and a counter of 5.
    const int appended = ConfrontaListe(riferimento, nomi, scopeEntry, contatore, errori, "S");
    QCOMPARE(appended, int(expected.size()) - 1);
    QCOMPARE(contatore, 1 + int(expected.size()));
    QCOMPARE(errori.size(), 2 + expected.size());
    QCOMPARE(errori[0].Testo, QString("earlier"));
    QStringList got;
    for (qsizetype i = 2; i < errori.size(); ++i) {
        // Each appended entry carries the scope and section passed to the call.
        QCOMPARE(errori[i].Ambito, quint8(scopeEntry));
        QCOMPARE(errori[i].Sezione, QString("S"));
        got << QString::number(errori[i].Errore) + ' ' + errori[i].Testo;
    }
    QCOMPARE(got, expected);
}

// ChiaviSezione returns the index of the last key collected, and -1 when the section is absent or
// has no keys; in that case the list keeps its previous contents.
void TestAccChecks::chiaviSezione_data() {
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("sezione");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("chiavi");
    const QStringList untouched{"untouched"};
    QTest::newRow("middle section") << "[A]\r\nx=1\r\n[B]\r\ny=2\r\nz=\r\n[C]\r\nw="
                                    << "B" << 1 << QStringList{"y", "z"};
    QTest::newRow("last section, no line end") << "[A]\r\nx=1\r\n[C]\r\nw="
                                               << "C" << 0 << QStringList{"w"};
    QTest::newRow("first occurrence only") << "[A]\r\nx=\r\n[A]\r\ny="
                                           << "A" << 0 << QStringList{"x"};
    QTest::newRow("exact name") << "[a]\r\nx="
                                << "A" << -1 << untouched;
    QTest::newRow("keyless") << "[A]\r\n[B]\r\nx="
                             << "A" << -1 << untouched;
    QTest::newRow("bracket without close is no header") << "[A]\r\nx=[\r\ny=\r\n[B]"
                                                        << "A" << 1 << QStringList{"x", "y"};
    // Only the last '[' before ']' starts a name, so "[A[B]" is section B and no section named
    // "A[B" exists.
    QTest::newRow("[ before ] makes no header") << "[A[B]\r\nx="
                                                << "A[B" << -1 << untouched;
    QTest::newRow("inner header counts") << "[A[B]\r\nx="
                                         << "B" << 0 << QStringList{"x"};
    // The ']' may lie on a later line, so the name "Z\r\ny=" spans a line break and only z follows
    // it.
    QTest::newRow("last [ takes any ]") << "[A]\r\nx=\r\n[Z\r\ny=]\r\nz="
                                        << "Z\r\ny=" << 0 << QStringList{"z"};
    QTest::newRow("value with =") << "[A]\r\nx=a=b"
                                  << "A" << 1 << QStringList{"x", "x=a"};
}

void TestAccChecks::chiaviSezione() {
    QFETCH(QString, testo);
    QFETCH(QString, sezione);
    QFETCH(int, last);
    QFETCH(QStringList, chiavi);
    QStringList got{"untouched"};
    QCOMPARE(ChiaviSezione(testo, sezione, got), last);
    QCOMPARE(got, chiavi);
}

// ContaDifferenze gives -1 for equal lists and 0 for lists of different length. Otherwise it gives
// the number of differing indices minus one: three differing positions give 2.
void TestAccChecks::contaDifferenze_data() {
    QTest::addColumn<QStringList>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("equal") << QStringList{"x", "y"} << QStringList{"x", "y"} << -1;
    QTest::newRow("both empty") << QStringList() << QStringList() << -1;
    QTest::newRow("different length") << QStringList{"x"} << QStringList{"x", "y"} << 0;
    QTest::newRow("one empty") << QStringList() << QStringList{"x"} << 0;
    QTest::newRow("one index") << QStringList{"x", "y", "z"} << QStringList{"x", "Y", "z"} << 0;
    QTest::newRow("three indices") << QStringList{"a", "b", "c", "d"} << QStringList{"A", "b", "C", "D"} << 2;
}

void TestAccChecks::contaDifferenze() {
    QFETCH(QStringList, a);
    QFETCH(QStringList, b);
    QFETCH(int, expected);
    QCOMPARE(ContaDifferenze(a, b), expected);
}

// Every inbox line ends with CR LF. File-scope template lines keep two blanks between "File" and
// the fault text.
void TestAccChecks::inboxLines() {
    QCOMPARE(templateLine({"Nome", scopeEntry, faultMissing, "Prenotazione"}),
             QString("Sezione:[Prenotazione] - Entry: Nome - Entry Mancante\r\n"));
    QCOMPARE(templateLine({"XYZ", scopeSection, faultExtraneous, {}}),
             QString("Sezione: XYZ - Sezione Estranea\r\n"));
    QCOMPARE(templateLine({"/a/1.acc", scopeFile, faultUnsuitable, {}}),
             QString("File: /a/1.acc - File  non idoneo\r\n"));
    QCOMPARE(templateLine({"/m", scopeFile, faultUnavailable, {}}),
             QString("File: /m - File  non disponibile\r\n"));
    QCOMPARE(templateLine({"k", scopeEntry, faultDuplicated, "S"}),
             QString("Sezione:[S] - Entry: k - Entry Duplicata\r\n"));
    QCOMPARE(syntaxLine({"Nome =X", scopeEntry, faultBadStart, "Prenotazione"}),
             QString::fromUtf8("Sezione:[Prenotazione] - Entry: Nome =X - Non è un valore valido\r\n"));
    // Both faults render the same text as faultBadStart.
    for (quint8 f : {faultBadEnd, faultMisplaced})
        QCOMPARE(faultText(f), QString::fromUtf8("Non è un valore valido"));
}

// A damaged file yields at most kMaxDiagnostics diagnostics per list, the first ones in file order, each
// text cut to 32767 characters.
void TestAccChecks::reportsStopAtTheirLimit() {
    QVector<ErroreAcc> errori;
    // 600 junk lines before the first section give two diagnostics each, so the cap is reached
    // long before the 40000-byte line.
    const QString junk =
        write("12345678.acc", QByteArray("junk\r\n").repeated(600) + "[A]\r\n" + QByteArray(40000, 'x'));
    QCOMPARE(ControllaSintassiMctc(junk, errori), kMaxDiagnostics - 1);
    QCOMPARE(errori.size(), kMaxDiagnostics);
    // The cap falls right after a junk line's extraneous diagnostic, which comes second in each
    // pair.
    QCOMPARE(errori.last().Testo, QString("junk"));
    QCOMPARE(errori.last().Errore, quint8(faultExtraneous)); // each junk line gives faults 8 and 1

    // The template comparison reports x and y missing first, then the 40000-character key, whose
    // text is cut, then the first k.
    const QString keys = write("12345678.acc", "[A]\r\n" + QByteArray(40000, 'y') + "=\r\n" +
                                                   QByteArray("k=\r\n").repeated(1500) + "[B]\r\nz=\r\n");
    const QString m = write("modello.acc", kModello);
    // errori still holds the syntax results, which this call replaces.
    QCOMPARE(ConfrontaConModello(m, keys, errori), kMaxDiagnostics - 1);
    QCOMPARE(
        renderedLines(errori.mid(0, 2), false),
        (QStringList{"Sezione:[A] - Entry: x - Entry Mancante", "Sezione:[A] - Entry: y - Entry Mancante"}));
    QCOMPARE(errori[2].Testo, QString(32767, 'y'));
    QCOMPARE(errori[3].Testo, QString("k"));

    const QString longLine = write("12345678.acc", "[A]\r\n " + QByteArray(40000, 'x') + "=\r\n");
    // Only the leading blank is a fault here, so exactly one diagnostic results. Its text, blank
    // included, is cut to 32767 characters.
    QCOMPARE(ControllaSintassiMctc(longLine, errori), 0);
    QCOMPARE(errori.first().Testo, " " + QString(32766, 'x'));
}

// Runs the tests under QCoreApplication, without a GUI. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestAccChecks)
#include "tst_accChecks.moc"
