// The visual-check sections: verdicts, date, times, operator and the overall outcome.
#include "base/files.h"
#include "base/ini.h"
#include "mctc/accChecks.h"
#include "mctc/visualChecks.h"
#include "support/testsupport.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

class TestVisualChecks : public QObject {
    Q_OBJECT
private slots:
    // Every test function starts from reset shared state and the C locale, so the checks' number
    // and date parsing cannot depend on the machine's locale.
    void init() {
        ResetSharedState();
        QLocale::setDefault(QLocale::c());
    }

    void failures_data();
    void failures();
    void shippedFilesPass_data();
    void shippedFilesPass();
    void verdictKeysAreTheTemplates();
    void lines();

private:
    // One temporary folder serves every row; each row rewrites the same file name in it.
    QTemporaryDir dir_;
};

// Each row pairs the file's bytes (a null array means no file at all) with the expected failures:
// one section name per failing check, so a section appears once for each bad value in it.
void TestVisualChecks::failures_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("failures");
    const QString id = "Vis_IdentificazioneVeicolo";
    const QString esito = "EsitoComplessivo";
    const QByteArray idSec = "[Vis_IdentificazioneVeicolo]\r\n";
    const QByteArray esSec = "[EsitoComplessivo]\r\n";

    // A file without visual sections and an absent file both yield no failures.
    QTest::newRow("no visual sections") << QByteArray("[Prenotazione]\r\nOra=1\r\n") << QStringList();
    QTest::newRow("missing file") << QByteArray() << QStringList();
    QTest::newRow("verdicts I R A and empty pass")
        << QByteArray("[Vis_Sterzo]\r\nStatoMeccanicoSterzo_21=I\r\nGiocoSterzo_22=R\r\n"
                      "FissaggioSistemaSterzo_23=A\r\nCuscinettiRuota_24=\r\n")
        << QStringList();
    QTest::newRow("blanks around a verdict are dropped")
        << QByteArray("[Vis_Sterzo]\r\nGiocoSterzo_22=  R  \r\n") << QStringList();
    // Section and key names match regardless of case, and the failure is reported under the
    // spelling Vis_Sterzo; the verdict letter itself must be upper case, so r fails.
    QTest::newRow("names ignore case")
        << QByteArray("[vis_sterzo]\r\ngiocosterzo_22=r\r\n") << QStringList{"Vis_Sterzo"};
    QTest::newRow("three bad verdicts in one section")
        << QByteArray(
               "[Vis_Sterzo]\r\nStatoMeccanicoSterzo_21=i\r\nGiocoSterzo_22=X\r\nCuscinettiRuota_24=RR\r\n")
        << QStringList{"Vis_Sterzo", "Vis_Sterzo", "Vis_Sterzo"};
    QTest::newRow("right main beam vertical aim is checked")
        << QByteArray("[Vis_ImpiantoElettrico]\r\nOrientVertAbbDx_41221=X\r\n")
        << QStringList{"Vis_ImpiantoElettrico"};
    // Times are HHMMSS and each part out of range is a failure of its own: 256000 fails hour 25
    // and minute 60 (two entries), and 996099 fails hour 99, minute 60 and second 99 (three).
    QTest::newRow("hour 24") << idSec + "OraInizioControlli=240000\r\n" << QStringList{id};
    QTest::newRow("hour 25, minute 60") << idSec + "OraInizioControlli=256000\r\n" << QStringList{id, id};
    QTest::newRow("all three parts out of range") << idSec + "OraFineControlli=996099\r\n"
                                                  << QStringList{id, id, id};
    // A value that is not exactly six digits fails once, however many parts it spoils.
    QTest::newRow("five digits") << idSec + "OraFineControlli=12345\r\n" << QStringList{id};
    QTest::newRow("time not a number") << idSec + "OraFineControlli=12h345\r\n" << QStringList{id};
    QTest::newRow("negative hour") << idSec + "OraFineControlli=-10000\r\n" << QStringList{id};
    QTest::newRow("time 23:59:59") << idSec + "OraInizioControlli=235959\r\nOraFineControlli=000000\r\n"
                                   << QStringList();
    // Dates are DDMMYYYY with Gregorian leap years: 2024 has a 29 February, 1900 (divisible by 100
    // but not 400) does not.
    QTest::newRow("29 February 2024") << idSec + "DataControlli=29022024\r\n" << QStringList();
    QTest::newRow("29 February 1900") << idSec + "DataControlli=29021900\r\n" << QStringList{id};
    QTest::newRow("31 April") << idSec + "DataControlli=31042001\r\n" << QStringList{id};
    QTest::newRow("date of seven digits") << idSec + "DataControlli=0102200\r\n" << QStringList{id};
    QTest::newRow("date not a number") << idSec + "DataControlli=01-02-2000\r\n" << QStringList{id};
    // The bounds sit on the limits: Operatore passes at 50 characters and fails at 51, Note passes
    // at 320 and fails at 321.
    QTest::newRow("Operatore of 50") << idSec + "Operatore=" + QByteArray(50, 'o') + "\r\n" << QStringList();
    QTest::newRow("Operatore of 51") << idSec + "Operatore=" + QByteArray(51, 'o') + "\r\n"
                                     << QStringList{id};
    QTest::newRow("Note of 320") << esSec + "Note=" + QByteArray(320, 'n') + "\r\n" << QStringList();
    QTest::newRow("Note of 321") << esSec + "Note=" + QByteArray(321, 'n') + "\r\n" << QStringList{esito};
    QTest::newRow("EsitoRevisione Regolare") << esSec + "EsitoRevisione=Regolare\r\n" << QStringList{esito};
    QTest::newRow("EsitoRevisione IN RIPARAZIONE") << esSec + "EsitoRevisione=IN RIPARAZIONE\r\n"
                                                   << QStringList();
    QTest::newRow("DataEffettiva bad") << esSec + "DataEffettiva=32012024\r\n" << QStringList{esito};
    // The sections lie in the file in the reverse of the expected order. Failures follow the order
    // of the checks: Vis_Sterzo, Vis_EffettiNocivi, the identification time then date, then the
    // outcome's Note and EsitoRevisione.
    QTest::newRow("failures in the order of the checks")
        << esSec + "Note=" + QByteArray(400, 'n') + "\r\nEsitoRevisione=X\r\n" + idSec +
               "OraFineControlli=1\r\nDataControlli=1\r\n[Vis_EffettiNocivi]\r\nRumori_81=x\r\n"
               "[Vis_Sterzo]\r\nGiocoSterzo_22=x\r\n"
        << QStringList{"Vis_Sterzo", "Vis_EffettiNocivi", id, id, esito, esito};
}

// The previous row's file is removed first, so a null row really tests a missing file.
void TestVisualChecks::failures() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, failures);
    const QString path = dir_.filePath("12345678.acc");
    QFile::remove(path);
    if (!file.isNull())
        WriteBytes(path, file);
    // Two stale entries are put in first: the comparison then proves the call replaces the list
    // rather than appending to it, and the count returned equals the list's size.
    QStringList got{"stale", "stale"};
    QCOMPARE(VerificaControlloVisivo(path, got), int(failures.size()));
    QCOMPARE(got, failures);
}

// The all-empty template and the sample must both pass, since empty verdicts count as passing.
void TestVisualChecks::shippedFilesPass_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("template, all empty") << "dati/ModelloAcc.acc";
    QTest::newRow("sample") << "tests/fixtures/24031501.acc";
}

void TestVisualChecks::shippedFilesPass() {
    QFETCH(QString, source);
    QStringList got;
    QCOMPARE(VerificaControlloVisivo(SourceFile(source), got), 0);
    QVERIFY(got.isEmpty());
}

// The verdict keys are the template's Vis_ keys, in template order, less the four further keys.
void TestVisualChecks::verdictKeysAreTheTemplates() {
    QString modello;
    QVERIFY(LeggiFile(SourceFile("dati/ModelloAcc.acc"), modello) > 0);
    QStringList sezioni;
    ElencoSezioni(modello, sezioni);
    // The expected list holds the (section, key) pairs in the template's order, so the comparison
    // below checks order as well as content.
    std::vector<std::pair<QString, QString>> expected;
    const QStringList further{"DataControlli", "OraInizioControlli", "OraFineControlli", "Operatore"};
    for (const QString& s : sezioni) {
        if (!s.startsWith("Vis_"))
            continue;
        QStringList keys;
        QVERIFY(ChiaviSezione(modello, s, keys) >= 0);
        for (const QString& k : keys)
            if (!(s == "Vis_IdentificazioneVeicolo" && further.contains(k)))
                expected.emplace_back(s, k);
    }
    // The template has nine Vis_ sections, and 61 verdict keys remain once the four identification
    // keys are dropped.
    QCOMPARE(
        std::count_if(sezioni.begin(), sezioni.end(), [](const QString& s) { return s.startsWith("Vis_"); }),
        9);
    QCOMPARE(visualVerdictKeys().size(), size_t(61));
    QVERIFY(visualVerdictKeys() == expected);
}

void TestVisualChecks::lines() {
    // The report line is a fixed prefix, the section name and a CRLF ending.
    QCOMPARE(visualCheckLine("Vis_Sterzo"), QString("Controllo Visivo-Sezione: Vis_Sterzo\r\n"));
}

// No widget is shown, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestVisualChecks)
#include "tst_visualChecks.moc"
