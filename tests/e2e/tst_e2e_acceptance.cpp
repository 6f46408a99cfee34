// A whole MCTC test of the real program under X, with the instrument simulator on serial port 1:
// acceptance mode on, menu button 2 opens the acceptance inbox, the acceptance file is picked and
// proceeded with, the vehicle-data screen shows its values read-only, a height and confirm start the
// measurement, the results file lands beside the acceptance file and the outcome screen shows. Local
// mode deletes the acceptance file once the results are written; network mode leaves it as it was.
#include "support/e2e.h"
#include "testrun/simProcess.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

QSet<QString> Ids(const QList<std::pair<QString, QRect>>& windows) {
    QSet<QString> ids;
    for (const auto& w : windows)
        ids.insert(w.first);
    return ids;
}

} // namespace

class TestAcceptance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wholeTest_data();
    void wholeTest();
};

void TestAcceptance::initTestCase() {
    E2E_REQUIRE_DISPLAY();
}

void TestAcceptance::wholeTest_data() {
    QTest::addColumn<bool>("locale");  // local mode (Modalita 1) or network mode
    QTest::addColumn<QString>("nome"); // the acceptance file's name on disk
    QTest::newRow("local mode") << true << "24031501.acc";
    QTest::newRow("network mode, upper-case extension") << false << "24031501.ACC";
}

void TestAcceptance::wholeTest() {
    QFETCH(bool, locale);
    QFETCH(QString, nome);
    SimProcess sim({"--status", "1,4", "--beams", "0450O#,1200OO,0038OO,1499OO"});
    QVERIFY(sim.ready());

    E2eProgram program;
    const QString dati = program.file("archivio/");
    const QString cartella = dati + (locale ? "DIR_FAR/" : "ESITO/");
    const QByteArray accettazione =
        ReadAll(qEnvironmentVariable("LAMPAVISTA_SOURCE_DIR") + "/tests/fixtures/24031501.acc");
    QVERIFY(!accettazione.isEmpty());
    program.write("archivio/" + QString(locale ? "DIR_FAR/" : "ESITO/") + nome, accettazione);
    program.write("lampavista.ini", SettingsWith(ReadAll(program.file("lampavista.ini")),
                                                 {{"IniFile", "1"},
                                                  {"Modalita", locale ? "1" : "0"},
                                                  {locale ? "DirDati" : "ReteDati", QFile::encodeName(dati)},
                                                  {"Comm_Marca", "Lampavista"},
                                                  {"Comm_Modello", "KT5"},
                                                  {"Comm_NOmologazione", "OM-0001"},
                                                  {"Comm_NSerie", "SIM00001"},
                                                  {"Comm_ScadRevisione", "31/12/2030"},
                                                  {"Targa", "MENU001"},
                                                  {"Operatore", "VERDI"}}));

    QProcess* p = program.start({"LAMPAVISTA_COM1=" + sim.link()});
    const auto menu = program.waitForWindows(p);
    QCOMPARE(menu.size(), 1);

    // Menu button 2 (third column of the first row): the inbox covers the screen.
    const int top = 11520 - 3 * 1050;
    Click(Px(2 * 5120 + 2560), Px(top + 525));
    const auto inbox = WaitForCount(program, p, 2, 10000);
    QVERIFY(!inbox.isEmpty());
    QSet<QString> prima = Ids(inbox);

    // The first row of the list (left 1240, top 720), then proceed (left 240, 1500 above the bottom,
    // 3000 x 1000): the inbox gives way to the vehicle-data screen.
    Click(Px(1240) + 40, Px(720) + 10);
    Click(Px(240 + 1500), Px(11520 - 1500 + 500));
    const auto scheda = WaitFor(
        program, p, [&](const auto& w) { return w.size() == 2 && Ids(w) != prima; }, 10000);
    QVERIFY2(!scheda.isEmpty(), "the vehicle-data screen after proceed");

    // The plate box (row 3: left 2890, top 5760 + 3500) is read-only: typing changes nothing. Then
    // the height box (left 2890, top 2750) and confirm (left 0, top 5260, 5120 x 1170).
    Click(Px(2890 + 750), Px(5760 + 3500 + 140));
    Run("xdotool", {"type", "--delay", "20", "ZZ"});
    Click(Px(2890 + 750), Px(2750 + 140));
    Run("xdotool", {"type", "--delay", "20", "85"});
    Click(Px(2560), Px(5260 + 585));

    // The instrument window runs over the vehicle-data screen; once the results are written the
    // outcome screen covers the screen over them. Its close button (left 12860, 1500 above the bottom,
    // 1575 x 975) brings the program back to its menu.
    QVERIFY(!WaitForCount(program, p, 3, 10000).isEmpty());
    bool esito = false;
    for (const auto& w : WaitForCount(program, p, 4, 30000))
        esito = esito || w.second == QRect(0, 0, 1024, 768);
    QVERIFY2(esito, "the outcome screen");
    Click(Px(12860 + 787), Px(10020 + 487));
    QVERIFY(!WaitForCount(program, p, 1, 30000).isEmpty());
    QCOMPARE(p->state(), QProcess::Running);

    // The results file, byte for byte but for the date and the two times.
    const QByteArray far = ReadAll(cartella + "24031501.far");
    QVERIFY2(!far.isEmpty(), qPrintable(QDir(cartella).entryList().join(' ')));
    const QRegularExpression data("DataMisura=(\\d{2})(\\d{2})(\\d{4})\r\n");
    const QRegularExpression ore("InizioMisura=(\\d{6})\r\nFineMisura=(\\d{6})\r\n");
    const auto mData = data.match(QString::fromLatin1(far));
    const auto mOre = ore.match(QString::fromLatin1(far));
    QVERIFY(mData.hasMatch());
    QVERIFY(mOre.hasMatch());
    QVERIFY(mOre.captured(1) <= mOre.captured(2) || mOre.captured(1).startsWith("23"));
    QString resto = QString::fromLatin1(far);
    resto.replace(data, "DataMisura=*\r\n").replace(ore, "InizioMisura=*\r\nFineMisura=*\r\n");
    QCOMPARE(resto, QStringLiteral("[TestaLuci]\r\n"
                                   "Marca=Lampavista\r\n"
                                   "Tipo=KT5\r\n"
                                   "NumOmologa=OM-0001\r\n"
                                   "NumSerie=SIM00001\r\n"
                                   "NumVersioneSoftware=1.0\r\n"
                                   "DataScadenza=31122030\r\n"
                                   "AltezzaAnab=#85\r\n"
                                   "TipoAnab=#A\r\n"
                                   "VertAnabDx=R\r\n"
                                   "VertAnabSx=R\r\n"
                                   "VertAbbDx=R\r\n"
                                   "VertAbbSx=R\r\n"
                                   "OrizzAnabDx=R\r\n"
                                   "OrizzAnabSx=R\r\n"
                                   "OrizzAbbDx=R\r\n"
                                   "OrizzAbbSx=R\r\n"
                                   "IllumLuxAnabDx=3800\r\n"
                                   "IllumLuxAnabSx=45000\r\n"
                                   "IllumLuxAbbDx=149900\r\n"
                                   "IllumLuxAbbSx=120000\r\n"
                                   "EsitoIllumLuxAnabDx=R\r\n"
                                   "EsitoIllumLuxAnabSx=R\r\n"
                                   "EsitoIllumLuxAbbDx=R\r\n"
                                   "EsitoIllumLuxAbbSx=R\r\n"
                                   "Esito=R\r\n"
                                   "CodErrore=\r\n"
                                   "DataMisura=*\r\n"
                                   "InizioMisura=*\r\n"
                                   "FineMisura=*\r\n"
                                   "Operatore=VERDI\r\n"));

    // The acceptance file: gone in local mode, untouched in network mode; nothing else left behind.
    if (locale) {
        QVERIFY(!QFile::exists(cartella + nome));
        QCOMPARE(QDir(cartella).entryList(QDir::Files | QDir::Hidden), QStringList{"24031501.far"});
    } else {
        QCOMPARE(ReadAll(cartella + nome), accettazione);
        QCOMPARE(QDir(cartella).entryList(QDir::Files | QDir::Hidden), (QStringList{nome, "24031501.far"}));
    }
    // The acceptance data never reach the settings file.
    QVERIFY(ReadAll(program.file("lampavista.ini")).contains("\r\nTarga=MENU001\r\n"));
    QVERIFY(ReadAll(program.file("lampavista.ini")).contains("\r\nAltezzaFaro=85\r\n"));
}

QTEST_GUILESS_MAIN(TestAcceptance)
#include "tst_e2e_acceptance.moc"
