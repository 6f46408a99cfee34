// The inbox's verdict on an acceptance file, without a window: which checks decide, the text the
// operator is shown, and the rows the inbox paints red.
#include "base/campo.h"
#include "base/files.h"
#include "base/ini.h"
#include "base/utils.h"
#include "mctc/acceptanceVerdict.h"
#include "mctc/fieldRules.h"
#include "support/testsupport.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Sostituzioni = QList<std::pair<QByteArray, QByteArray>>;

QByteArray Campione() {
    return ReadBytes(SourceFile(QStringLiteral("tests/fixtures/24031501.acc")));
}

// The sample with some of its lines replaced; each `da` must occur in it.
QByteArray Variante(const Sostituzioni& sostituzioni) {
    QByteArray b = Campione();
    for (const auto& [da, a] : sostituzioni) {
        if (!b.contains(da))
            qFatal("the sample holds no %s", da.constData());
        b.replace(da, a);
    }
    return b;
}

// The acceptance rows holding `file`'s values, as the inbox holds them when it judges the file.
QVector<tCampo> Righe(const QString& file) {
    QVector<tCampo> campi;
    InitCampi(campi, kLastAcceptanceRow);
    fillAcceptanceRows(campi, file);
    loadRowValues(campi, kLastAcceptanceRow, IniSnapshot(file), {});
    return campi;
}

// How a case's file is made.
enum class Tipo { Contenuto, Mancante, Enorme, Tubo, Illeggibile };

} // namespace

Q_DECLARE_METATYPE(Tipo)

class TestAcceptanceVerdict : public QObject {
    Q_OBJECT
private slots:
    void init() {
        ResetSharedState();
        QLocale::setDefault(QLocale::c());
    }
    void verdict_data();
    void verdict();
    void missingTemplate();
    void hostileBooking_data();
    void hostileBooking();
};

void TestAcceptanceVerdict::verdict_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<Tipo>("tipo");
    QTest::addColumn<QByteArray>("contenuto");
    QTest::addColumn<bool>("visivo");
    QTest::addColumn<int>("esito");
    QTest::addColumn<QString>("testo"); // %1 stands for the file's path
    QTest::addColumn<QList<int>>("rosse");

    const QString d = QStringLiteral("24031501.acc");
    const QByteArray visivoErrato = Variante({{"Targa_91=I", "Targa_91=X"}, {"Rumori_81=R", "Rumori_81=?"}});
    const QString righeVisivo = QStringLiteral("Controllo Visivo-Sezione: Vis_EffettiNocivi\r\n"
                                               "Controllo Visivo-Sezione: Vis_IdentificazioneVeicolo\r\n");

    QTest::newRow("valid") << d << Tipo::Contenuto << Campione() << true << int(verdictValid) << QString()
                           << QList<int>();
    QTest::newRow("valid, CR-only line ends")
        << d << Tipo::Contenuto << QByteArray(Campione()).replace("\r\n", "\r") << true << int(verdictValid)
        << QString() << QList<int>();

    // Structure faults outweigh field faults: only they are listed, yet the bad box is still marked.
    QTest::newRow("missing key and a bad field")
        << d << Tipo::Contenuto << Variante({{"Nome=LUCA\r\n", ""}, {"Linea=1\r\n", "Linea=X\r\n"}}) << true
        << int(verdictStructure)
        << QStringLiteral("Sezione:[Prenotazione] - Entry: Nome - Entry Mancante\r\n") << QList<int>{4};
    QTest::newRow("extraneous section")
        << d << Tipo::Contenuto
        << Variante({{"[Vis_Sterzo]", "[Vis_Sterzo]\r\n[Extra]\r\nA=1\r\n[Vis_Sterzo2]"}}) << false
        << int(verdictStructure)
        << QStringLiteral("Sezione: Extra - Sezione Estranea\r\nSezione: Vis_Sterzo2 - Sezione Estranea\r\n")
        << QList<int>();
    // A line with neither "[" nor "=" leaves the keys as they are: a syntax fault alone, listed after
    // the structure lines (none here).
    QTest::newRow("syntax only") << d << Tipo::Contenuto
                                 << Variante({{"Linea=1\r\n", "Linea=1\r\nGARBAGE\r\n"}}) << true
                                 << int(verdictStructure) << QStringLiteral("File: GARBAGE - Estranea\r\n")
                                 << QList<int>();
    QTest::newRow("structure, then syntax")
        << d << Tipo::Contenuto
        << Variante({{"Nome=LUCA\r\n", ""}, {"Linea=1\r\n", "Linea=1\r\nGARBAGE\r\n"}}) << true
        << int(verdictStructure)
        << QStringLiteral("Sezione:[Prenotazione] - Entry: Nome - Entry Mancante\r\n"
                          "File: GARBAGE - Estranea\r\n")
        << QList<int>();

    QTest::newRow("field rules, in row order")
        << d << Tipo::Contenuto
        << Variante(
               {{"Linea=1\r\n", "Linea=X\r\n"}, {"CAP=10121", "CAP=101"}, {"Targa=AB123CD", "Targa=AB1"}})
        << true << int(verdictData)
        << QStringLiteral("Sezione:[Prenotazione] - Campo:Linea - Non \u00e8 un valore valido\r\n"
                          "Sezione:[Prenotazione] - Campo:CAP - Errore di lunghezza\r\n"
                          "Sezione:[DatiLibrettoVeicolo] - Campo:Targa - Targa non valida\r\n")
        << QList<int>{4, 13};
    QTest::newRow("visual checks configured")
        << d << Tipo::Contenuto << visivoErrato << true << int(verdictData) << righeVisivo << QList<int>();
    QTest::newRow("visual checks not configured")
        << d << Tipo::Contenuto << visivoErrato << false << int(verdictValid) << QString() << QList<int>();
    QTest::newRow("field rules, then visual checks")
        << d << Tipo::Contenuto
        << Variante(
               {{"Linea=1\r\n", "Linea=X\r\n"}, {"Targa_91=I", "Targa_91=X"}, {"Rumori_81=R", "Rumori_81=?"}})
        << true << int(verdictData)
        << QStringLiteral("Sezione:[Prenotazione] - Campo:Linea - Non \u00e8 un valore valido\r\n") +
               righeVisivo
        << QList<int>{4};

    // Files that cannot be judged: each check says so for itself.
    QTest::newRow("bad name") << QStringLiteral("2403150X.acc") << Tipo::Contenuto << Campione() << true
                              << int(verdictStructure) << QStringLiteral("File: %1 - File  non idoneo\r\n")
                              << QList<int>();
    // A file that cannot be read shows every row empty: the required rows in a text box turn red.
    const QList<int> tutteVuote = {0,  1,  2,  3,  4,  5,  6,  12, 13, 14, 15, 18, 19,
                                   20, 21, 22, 24, 25, 26, 28, 29, 39, 40, 41, 42, 45};
    QTest::newRow("removed") << d << Tipo::Mancante << QByteArray() << true << int(verdictStructure)
                             << QStringLiteral(
                                    "File: %1 - File  non disponibile\r\nFile: %1 -  non disponibile\r\n")
                             << tutteVuote;
    QTest::newRow("empty") << d << Tipo::Contenuto << QByteArray() << true << int(verdictStructure)
                           << QStringLiteral("File: %1 - File  non disponibile\r\n") << tutteVuote;
    QTest::newRow("a pipe") << d << Tipo::Tubo << QByteArray() << true << int(verdictStructure)
                            << QStringLiteral(
                                   "File: %1 - File  non disponibile\r\nFile: %1 -  non disponibile\r\n")
                            << tutteVuote;
    if (geteuid() != 0) // root reads a file whatever its permissions
        QTest::newRow("unreadable")
            << d << Tipo::Illeggibile << Campione() << true << int(verdictStructure)
            << QStringLiteral("File: %1 - File  non disponibile\r\nFile: %1 -  non disponibile\r\n")
            << tutteVuote;
    const QString troppo = QStringLiteral(" troppo grande (oltre %1 byte)").arg(kMaxFileAcc);
    // Refused unread by both checks; its rows show the sample at its start, so no box turns red.
    QTest::newRow("oversized") << d << Tipo::Enorme << QByteArray() << true << int(verdictStructure)
                               << QStringLiteral("File: %1 - File ") + troppo +
                                      QStringLiteral("\r\nFile: %1 - ") + troppo + QStringLiteral("\r\n")
                               << QList<int>();
}

void TestAcceptanceVerdict::verdict() {
    QFETCH(QString, nome);
    QFETCH(Tipo, tipo);
    QFETCH(QByteArray, contenuto);
    QFETCH(bool, visivo);
    QFETCH(int, esito);
    QFETCH(QString, testo);
    QFETCH(QList<int>, rosse);

    QTemporaryDir dir;
    const QString file = dir.filePath(nome);
    switch (tipo) {
    case Tipo::Contenuto:
        WriteBytes(file, contenuto);
        break;
    case Tipo::Mancante:
        break;
    case Tipo::Enorme:
        WriteBytes(file, Campione());
        QVERIFY(::truncate(QFile::encodeName(file).constData(), kMaxFileAcc + 1) == 0);
        break;
    case Tipo::Tubo:
        QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
        break;
    case Tipo::Illeggibile:
        WriteBytes(file, contenuto);
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0) == 0);
        break;
    }

    const AcceptanceVerdict v =
        judgeAcceptanceFile(SourceFile(QStringLiteral("dati/ModelloAcc.acc")), file,
                            tipo == Tipo::Tubo ? Righe(QString()) : Righe(file), visivo);
    QCOMPARE(int(v.result), esito);
    QCOMPARE(v.text, testo.replace(QStringLiteral("%1"), file));
    QCOMPARE(v.failingTextRows, rosse);
    // The text is made of what the checks found: nothing is lost between the two.
    if (esito == verdictData)
        QCOMPARE(v.dataMessages.size() + v.visualFailures.size(), v.text.count(QStringLiteral("\r\n")));
    if (esito == verdictStructure)
        QCOMPARE(v.templateFaults.size() + v.syntaxFaults.size(), v.text.count(QStringLiteral("\r\n")));
    if (!visivo)
        QVERIFY(v.visualFailures.isEmpty());
}

void TestAcceptanceVerdict::missingTemplate() {
    // A template that cannot be read refuses every file, whatever its own state.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("24031501.acc"));
    WriteBytes(file, Campione());
    const QString modello = dir.filePath(QStringLiteral("ModelloAcc.acc"));
    const AcceptanceVerdict v = judgeAcceptanceFile(modello, file, Righe(file), true);
    QCOMPARE(int(v.result), int(verdictStructure));
    QCOMPARE(v.text, QStringLiteral("File: %1 - File  non disponibile\r\n").arg(modello));
}

void TestAcceptanceVerdict::hostileBooking_data() {
    // Bookings made to hurt: the report lists every fault the checks found, but shows the operator only
    // the first lines, each cut short, and says how many more there are.
    QTest::addColumn<QByteArray>("contenuto");
    const QByteArray modello = ReadBytes(SourceFile(QStringLiteral("dati/ModelloAcc.acc")));
    // The template's sections and keys, then 1 000 keys far longer than a diagnostic keeps.
    QTest::newRow("1 000 keys of 40 000 characters")
        << modello + "\r\n" + QByteArray(40000, 'x') + QByteArray(1000, '=') + "\r\n";
    // An "=" every 32 characters: 1 000 keys, each a different prefix of the line.
    QTest::newRow("1 000 keys, each longer than the last")
        << modello + "\r\n" + (QByteArray(31, 'x') + '=').repeated(1000) + "\r\n";
    QByteArray junk(256 * 1024, Qt::Uninitialized);
    QRandomGenerator gen(20240315);
    for (char& c : junk)
        c = char(gen.bounded(256));
    QTest::newRow("binary junk") << junk;
}

void TestAcceptanceVerdict::hostileBooking() {
    QFETCH(QByteArray, contenuto);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("24031501.acc"));
    WriteBytes(file, contenuto);
    const AcceptanceVerdict v =
        judgeAcceptanceFile(SourceFile(QStringLiteral("dati/ModelloAcc.acc")), file, Righe(file), true);
    QCOMPARE(int(v.result), int(verdictStructure));
    // Every fault found is kept, each with its whole text, up to the lists' own bound.
    QStringList lines;
    for (const ErroreAcc& e : v.templateFaults)
        lines << templateLine(e);
    for (const ErroreAcc& e : v.syntaxFaults)
        lines << syntaxLine(e);
    QVERIFY2(lines.size() > kMaxShownLines, qPrintable(QString::number(lines.size())));

    // The operator is shown the first of them, each cut to a line's bound, then how many were left.
    QStringList shown = v.text.split(QStringLiteral("\r\n"));
    QCOMPARE(shown.takeLast(), QString()); // every line ends with CR LF
    QCOMPARE(shown.size(), kMaxShownLines + 1);
    for (int i = 0; i < kMaxShownLines; ++i) {
        const QString whole = lines.at(i)
                                  .chopped(2)
                                  .replace(QLatin1Char('\r'), QLatin1Char(' '))
                                  .replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QString& line = shown.at(i);
        QVERIFY2(line.size() <= kMaxShownLineLength, qPrintable(QString::number(line.size())));
        if (whole.size() <= kMaxShownLineLength)
            QCOMPARE(line, whole);
        else // the start and the end, with the ellipsis between them
            QCOMPARE(line, whole.first(kMaxShownLineLength / 2) + QChar(0x2026) +
                               whole.last(kMaxShownLineLength / 2 - 1));
    }
    QCOMPARE(shown.last(), QStringLiteral("\u2026 e altri %1 errori").arg(lines.size() - kMaxShownLines));
}

QTEST_MAIN(TestAcceptanceVerdict)
#include "tst_acceptanceVerdict.moc"
