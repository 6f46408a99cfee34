// The start-up options stored into the shared state.
#include "app/programStart.h"
#include "base/ini.h"
#include "base/state.h"
#include "support/testsupport.h"

#include <QTest>

class TestProgramStart : public QObject {
    Q_OBJECT
private slots:
    void optionsLanguageAndFolders();
    void missingMctcLanguageFileGivesEmptyTexts();
};

namespace {

// Snapshots the settings file that the current ProgramFolder wrote and applies it, so each folder
// must be created before this call.
void applyFromFile() {
    ApplyStartupSettings(IniSnapshot(stato().FileIni));
}

} // namespace

void TestProgramStart::optionsLanguageAndFolders() {
    ProgramFolder dir("[GENERAL]\r\nDebug=1\r\nUser=QB 1\r\n[IMPOSTAZIONI]\r\nLingua=it\r\n"
                      "[MCTC]\r\nModalita=1\r\nAltezzaFaroAuto=1\r\nDirDati=/srv/locale/\r\n"
                      "ReteDati=/srv/rete/\r\n");
    applyFromFile();
    const Stato& s = stato();
    QVERIFY(s.DebugMode);
    QCOMPARE(s.SplashFile, QStringLiteral("splash_qb_net.jpg"));
    QVERIFY(s.gModalita && s.gAltezzaFaroAuto);
    QVERIFY(!s.gIniFile && !s.gControlloVisivo && !s.gAllarmeAcustico);
    QCOMPARE(s.LinguaSel, QStringLiteral("IT"));
    // In local mode (Modalita=1), the acceptance folder is DirDati with "DIR_FAR/" appended, and
    // ReteDati is ignored.
    QCOMPARE(s.gCartellaAcc, QStringLiteral("/srv/locale/DIR_FAR/"));
    QCOMPARE(s.gModelloAcc, dir.file("dati/ModelloAcc.acc"));
    QCOMPARE(s.strLinguaMctc.size(), 160);
    QCOMPARE(s.strLinguaMctc.at(7), QStringLiteral("Esci"));

    // A fresh folder with no Lingua key: the empty LinguaSel shows that the earlier apply leaves
    // nothing behind.
    ProgramFolder network("[MCTC]\r\nModalita=0\r\nReteDati=/srv/rete/\r\n");
    applyFromFile();
    // In network mode (Modalita=0), the folder is ReteDati with "ESITO/" appended.
    QCOMPARE(stato().gCartellaAcc, QStringLiteral("/srv/rete/ESITO/"));
    QCOMPARE(stato().LinguaSel, QString());

    ProgramFolder bare("[MCTC]\r\nModalita=1\r\n");
    applyFromFile();
    // With no DirDati, "DIR_FAR/" stays relative.
    QCOMPARE(stato().gCartellaAcc, QStringLiteral("DIR_FAR/"));
}

void TestProgramStart::missingMctcLanguageFileGivesEmptyTexts() {
    ProgramFolder dir("[IMPOSTAZIONI]\r\nLingua=it\r\n", false);
    applyFromFile();
    QCOMPARE(stato().strLinguaMctc.size(), 160);
    // All 160 entries are empty strings: when the texts cannot be read, the list keeps its full
    // size.
    QCOMPARE(stato().strLinguaMctc.count(QString()), 160);
}

QTEST_GUILESS_MAIN(TestProgramStart)
#include "tst_programStart.moc"
