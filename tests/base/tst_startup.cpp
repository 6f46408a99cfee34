#include "base/startup.h"
#include "base/state.h"
#include "support/testsupport.h"

#include <QTest>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetSharedState(); }
    void splash_data();
    void splash();
    void flags_data();
    void flags();
    void languageAndFolders();
    void missingMctcLanguageFileGivesEmptyTexts();
};

void TestStartup::splash_data() {
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QString>("splash");
    QTest::newRow("qb") << QByteArray("qb") << "splash_qb_net.jpg";
    QTest::newRow("QB and more") << QByteArray("QB 17 Roma") << "splash_qb_net.jpg";
    QTest::newRow("QB glued to a letter") << QByteArray("QBX") << "";
    QTest::newRow("another customer") << QByteArray("AB QB") << "";
    QTest::newRow("empty") << QByteArray("") << "";
}

void TestStartup::splash() {
    QFETCH(QByteArray, user);
    QFETCH(QString, splash);
    ProgramFolder dir("[GENERAL]\r\nUser=" + user + "\r\n");
    LeggiImpostazioniAvvio();
    QCOMPARE(stato().SplashFile, splash);
}

void TestStartup::flags_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("blanks around 1") << QByteArray("  1  ") << true;
    QTest::newRow("01") << QByteArray("01") << false;
    QTest::newRow("true") << QByteArray("true") << false;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("empty") << QByteArray("") << false;
}

void TestStartup::flags() {
    QFETCH(QByteArray, value);
    QFETCH(bool, on);
    const char* keys[] = {"IniFile", "ControlloVisivo", "AllarmeAcustico", "AltezzaFaroAuto", "Modalita"};
    // Each flag on its own, the others absent, so a mix-up between flags shows.
    for (int i = 0; i < 5; ++i) {
        ProgramFolder dir("[GENERAL]\r\nDebug=" + value + "\r\n[MCTC]\r\n" + keys[i] + "=" + value + "\r\n");
        LeggiImpostazioniAvvio();
        const Stato& s = stato();
        const bool got[] = {s.gIniFile, s.gControlloVisivo, s.gAllarmeAcustico, s.gAltezzaFaroAuto,
                            s.gModalita};
        for (int j = 0; j < 5; ++j)
            QCOMPARE(got[j], on && i == j);
        QCOMPARE(s.DebugMode, on);
    }
}

void TestStartup::languageAndFolders() {
    ProgramFolder dir("[IMPOSTAZIONI]\r\nLingua=it\r\n[MCTC]\r\nModalita=1\r\nDirDati=/srv/locale/\r\n"
                      "ReteDati=/srv/rete/\r\n");
    LeggiImpostazioniAvvio();
    QCOMPARE(stato().LinguaSel, QStringLiteral("IT"));
    QCOMPARE(stato().gCartellaAcc, QStringLiteral("/srv/locale/DIR_FAR/"));
    QCOMPARE(stato().gModelloAcc, dir.file("dati/ModelloAcc.acc"));
    QCOMPARE(stato().strLinguaMctc.size(), 160);
    QCOMPARE(stato().strLinguaMctc.at(7), QStringLiteral("Esci"));

    ProgramFolder network("[MCTC]\r\nModalita=0\r\nReteDati=/srv/rete/\r\n");
    LeggiImpostazioniAvvio();
    QCOMPARE(stato().gCartellaAcc, QStringLiteral("/srv/rete/ESITO/"));
    QCOMPARE(stato().LinguaSel, QString());

    ProgramFolder bare("[MCTC]\r\nModalita=1\r\n");
    LeggiImpostazioniAvvio();
    QCOMPARE(stato().gCartellaAcc, QStringLiteral("DIR_FAR/"));
}

void TestStartup::missingMctcLanguageFileGivesEmptyTexts() {
    ProgramFolder dir("[IMPOSTAZIONI]\r\nLingua=it\r\n", false);
    LeggiImpostazioniAvvio();
    QCOMPARE(stato().strLinguaMctc.size(), 160);
    QCOMPARE(stato().strLinguaMctc.count(QString()), 160);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
