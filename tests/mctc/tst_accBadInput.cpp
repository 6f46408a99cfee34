// Damaged acceptance files go through all three checks and come out as diagnostics: never a crash, a
// hang or a report that grows without bound.
#include "base/campo.h"
#include "base/files.h"
#include "base/ini.h"
#include "base/utils.h"
#include "mctc/accChecks.h"
#include "mctc/acctestutil.h"
#include "mctc/fieldRules.h"
#include "mctc/visualChecks.h"
#include "support/testsupport.h"

#include <QDir>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Outcome {
    int modello = -2;
    QVector<ErroreAcc> erroriModello;
    int sintassi = -2;
    QVector<ErroreAcc> erroriSintassi;
    int dati = -1;
    QStringList messaggi;
    int visivo = -1;
    QStringList erroriVisivo;
};

Outcome checkAll(const QString& file) {
    Outcome o;
    o.modello = ConfrontaConModello(SourceFile("dati/ModelloAcc.acc"), file, o.erroriModello);
    o.sintassi = ControllaSintassiMctc(file, o.erroriSintassi);
    QVector<tCampo> campi;
    InitCampi(campi, kLastAcceptanceRow);
    fillAcceptanceRows(campi, file);
    loadRowValues(campi, kLastAcceptanceRow, IniSnapshot(file, kAcceptanceRules), {});
    QList<int> rosse;
    o.dati = ControllaDati(campi, o.messaggi, rosse);
    o.visivo = VerificaControlloVisivo(file, o.erroriVisivo);
    return o;
}

QByteArray randomBytes(qsizetype n, quint32 seed) {
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    gen.fillRange(reinterpret_cast<quint32*>(b.data()), n / 4);
    return b;
}

QByteArray sample() {
    return ReadBytes(SourceFile("tests/fixtures/24031501.acc"));
}

} // namespace

class TestAccBadInput : public QObject {
    Q_OBJECT
private slots:
    void init() {
        ResetSharedState();
        QLocale::setDefault(QLocale::c());
    }

    void damagedFiles_data();
    void damagedFiles();
    void lineEndsOfTheSample_data();
    void lineEndsOfTheSample();
    void nulBytes();
    void removedBetweenListingAndChecking();
    void folderInPlaceOfFile();

private:
    QTemporaryDir dir_;
};

void TestAccBadInput::damagedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("structureFails");
    QTest::addColumn<bool>("tooLarge");
    // Damaged files as large as an acceptance file may be: the parsers meet them in full.
    const qsizetype big = kMaxFileAcc - 64;
    QTest::newRow("random bytes") << randomBytes(65536, 1) << true << false;
    QTest::newRow("1 MB of random bytes") << randomBytes(big, 2) << true << false;
    QTest::newRow("empty") << QByteArray("") << true << false;
    QTest::newRow("no sections") << QByteArray("Targa=AB123CD\r\nOra=120000\r\n") << true << false;
    // Each "=" ends a key that runs from the start of the line: hundreds of thousands of ever longer
    // keys, in a file whose sections agree with the template, so that its keys are compared.
    QTest::newRow("1 MB line of x= in a sound file")
        << ReadBytes(SourceFile("dati/ModelloAcc.acc"))
               .replace("[Prenotazione]\r\n", "[Prenotazione]\r\nx" + QByteArray(big - 4096, '=') + "\r\n")
        << true << false;
    QTest::newRow("1 MB of [") << QByteArray(big, '[') << true << false;
    // Hundreds of thousands of faulty lines: the report stops growing at its limit.
    QTest::newRow("1 MB of one-character lines") << QByteArray("a\n").repeated(big / 2) << true << false;
    QTest::newRow("1 MB of repeated keys")
        << "[Vis_Sterzo]\r\n" + QByteArray("k=v\n").repeated(big / 4 - 4) << true << false;
    // Sections written three times or more are not reported, so the sample repeated passes the structure.
    QTest::newRow("1 MB of the sample repeated")
        << sample().repeated(big / sample().size()) << false << false;
    QTest::newRow("1 MB of the sample repeated, CR only")
        << sample().replace("\r\n", "\r").repeated(big / sample().size()) << false << false;
    // Above the bound a file is refused unread, whatever it holds.
    QTest::newRow("the sample grown past the bound")
        << sample() + "\r\n[Vis_Sterzo]\r\n" + QByteArray(kMaxFileAcc, 'x') << true << true;
    QTest::newRow("10 MB of random bytes") << randomBytes(10 * kMaxFileAcc, 3) << true << true;
}

void TestAccBadInput::damagedFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, structureFails);
    QFETCH(bool, tooLarge);
    const QString file = dir_.filePath("12345678.acc");
    WriteBytes(file, bytes);
    const Outcome o = checkAll(file);
    QCOMPARE(o.modello, int(o.erroriModello.size()) - 1);
    QCOMPARE(o.sintassi, int(o.erroriSintassi.size()) - 1);
    QCOMPARE(o.modello >= 0 || o.sintassi >= 0, structureFails);
    QVERIFY(o.erroriModello.size() <= kMaxDiagnostics);
    QVERIFY(o.erroriSintassi.size() <= kMaxDiagnostics);
    for (const ErroreAcc& e : o.erroriModello + o.erroriSintassi)
        QVERIFY(e.Testo.size() <= 32767 && !scopeText(e.Ambito).isEmpty() && !faultText(e.Errore).isEmpty());
    QCOMPARE(o.dati, int(o.messaggi.size()));
    QCOMPARE(o.visivo, int(o.erroriVisivo.size()));
    if (tooLarge) {
        // One clear line from each check, naming the file and the bound; nothing of its content.
        const QString why = QStringLiteral(" troppo grande (oltre 1048576 byte)");
        QCOMPARE(renderedLines(o.erroriModello, false, {file}), QStringList{"File: %1 - File " + why});
        QCOMPARE(renderedLines(o.erroriSintassi, true, {file}), QStringList{"File: %1 - " + why});
        QCOMPARE(o.visivo, 0);
    }
}

// CR, LF and CR LF each end a line, for the structure checks and the INI reader alike.
void TestAccBadInput::lineEndsOfTheSample_data() {
    QTest::addColumn<QByteArray>("eol");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF only") << QByteArray("\n");
    QTest::newRow("CR only") << QByteArray("\r");
    QTest::newRow("LF CR") << QByteArray("\n\r");
}

void TestAccBadInput::lineEndsOfTheSample() {
    QFETCH(QByteArray, eol);
    const QString file = dir_.filePath("24031501.acc");
    WriteBytes(file, sample().replace("\r\n", eol));
    const Outcome o = checkAll(file);
    QCOMPARE(o.modello, -1);
    QCOMPARE(o.sintassi, -1);
    QCOMPARE(o.messaggi, QStringList());
    QCOMPARE(o.dati, 0);
    QCOMPARE(o.visivo, 0);
}

void TestAccBadInput::nulBytes() {
    const QString file = dir_.filePath("24031501.acc");
    WriteBytes(file, sample()
                         .replace("Ora=093000", QByteArray("Ora=09\0"
                                                           "000",
                                                           10))
                         .replace("[Vis_Sterzo]", QByteArray("[Vis_\0Sterzo]", 13)));
    const Outcome o = checkAll(file);
    QCOMPARE(renderedLines(o.erroriModello, false),
             (QStringList{"Sezione: Vis_Sterzo - Sezione Mancante",
                          QString("Sezione: Vis_") + QChar(0) + "Sterzo - Sezione Estranea"}));
    QCOMPARE(o.sintassi, -1);
    QCOMPARE(o.messaggi.size(), 1);
    QVERIFY(o.messaggi.first().contains("Campo:Ora"));
}

void TestAccBadInput::removedBetweenListingAndChecking() {
    QTemporaryDir folder;
    WriteBytes(folder.filePath("24031501.acc"), sample());
    QString cartella = folder.path();
    QStringList names;
    QCOMPARE(ElencoFile(cartella, "*.acc", names, true, true), 0);
    QVERIFY(QFile::remove(names.first()));

    const Outcome o = checkAll(names.first());
    QCOMPARE(renderedLines(o.erroriModello, false, {names.first()}),
             QStringList{"File: %1 - File  non disponibile"});
    QCOMPARE(renderedLines(o.erroriSintassi, true, {names.first()}),
             QStringList{"File: %1 -  non disponibile"});
    QCOMPARE(o.dati, 31); // every required row reads empty
    QCOMPARE(o.visivo, 0);
}

void TestAccBadInput::folderInPlaceOfFile() {
    const QString path = dir_.filePath("87654321.acc");
    QVERIFY(QDir().mkpath(path));
    const Outcome o = checkAll(path);
    QCOMPARE(o.modello, 0);
    QCOMPARE(o.erroriModello.first().Errore, quint8(faultUnavailable));
    QCOMPARE(o.sintassi, 0);
    QCOMPARE(o.erroriSintassi.first().Errore, quint8(faultUnavailable));
}

QTEST_GUILESS_MAIN(TestAccBadInput)
#include "tst_accBadInput.moc"
