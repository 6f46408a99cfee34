// What the setup window's Ok plans from its rows, what an operator change sends to the instrument, and
// what an instrument exchange's result stores; no window.
#include "base/ini.h"
#include "base/measurement.h"
#include "setup/setupRows.h"
#include "setup/setupSave.h"
#include "support/testsupport.h"
#include "testrun/frames.h"

#include <QTest>

namespace {

// The rows as a freshly loaded setup window in network mode holds them: sections and keys, every value
// "unchanged" as read, nothing modified.
QVector<tCampo> Rows() {
    QVector<tCampo> rows(kUltimaRigaSetup + 1);
    for (int r = 0; r <= kUltimaRigaSetup; ++r) {
        rows[r].Tipo = kRigheSetup[r].tipo;
        rows[r].Sezione = QString::fromLatin1(kRigheSetup[r].sezione);
        rows[r].Chiave = QString::fromLatin1(kRigheSetup[r].chiave);
        rows[r].Valore = QStringLiteral("unchanged");
        rows[r].Letto = rows[r].Valore;
    }
    rows[rigaRisultati].Chiave = QStringLiteral("ReteRisultati");
    rows[rigaDati].Chiave = QStringLiteral("ReteDati");
    return rows;
}

// The settings file the rows were read from, with "section/key=value" stored behind the window since.
IniSnapshot Stored(const QVector<tCampo>& rows, const QStringList& behind) {
    QByteArray file;
    for (const tCampo& c : rows)
        if (!c.Sezione.isEmpty())
            ImpostaChiaveIni(file, c.Sezione, c.Chiave, c.Letto);
    for (const QString& b : behind) {
        const QString key = b.section(QLatin1Char('='), 0, 0);
        ImpostaChiaveIni(file, key.section(QLatin1Char('/'), 0, 0), key.section(QLatin1Char('/'), 1),
                         b.section(QLatin1Char('='), 1));
    }
    return IniSnapshot::DaDati(file);
}

// Applies edits "row=value" (the row is marked modified with that value, as leaving its box does) and
// "row=value@n" (also list position n, as a pick in a list leaves it). A leading "+" marks the operator's
// own input in the row: he typed, picked or ticked.
void Edit(QVector<tCampo>& rows, const QStringList& edits) {
    for (QString e : edits) {
        const bool own = e.startsWith(QLatin1Char('+'));
        if (own)
            e.remove(0, 1);
        tCampo& c = rows[e.section(QLatin1Char('='), 0, 0).toInt()];
        c.Edited = own;
        const QString rest = e.section(QLatin1Char('='), 1);
        c.Valore = rest.section(QLatin1Char('@'), 0, 0);
        if (rest.contains(QLatin1Char('@')))
            c.Predefinito = short(rest.section(QLatin1Char('@'), 1).toInt());
        c.Modificato = true;
    }
}

QString Describe(const OkStep& s) {
    switch (s.kind) {
    case OkStep::Write:
        return QStringLiteral("write %1/%2=%3").arg(s.write.section, s.write.key, s.write.value);
    case OkStep::SendIdentity:
        return QStringLiteral("send identity");
    case OkStep::SetFlag: {
        const std::pair<bool Stato::*, const char*> names[] = {
            {&Stato::gModalita, "gModalita"},
            {&Stato::gIniFile, "gIniFile"},
            {&Stato::gControlloVisivo, "gControlloVisivo"},
            {&Stato::gAllarmeAcustico, "gAllarmeAcustico"},
            {&Stato::gAltezzaFaroAuto, "gAltezzaFaroAuto"}};
        for (const auto& [flag, name] : names)
            if (flag == s.flag)
                return QStringLiteral("%1 %2").arg(QLatin1String(name), s.on ? "on" : "off");
        return QStringLiteral("unknown flag");
    }
    case OkStep::RecomputeFolders:
        return QStringLiteral("recompute folders");
    case OkStep::NotifyMctcChange:
        return QStringLiteral("notify 4");
    }
    return QStringLiteral("unknown step");
}

QStringList Describe(const QVector<OkStep>& plan) {
    QStringList out;
    for (const OkStep& s : plan)
        out << Describe(s);
    return out;
}

} // namespace

class TestSetupSave : public QObject {
    Q_OBJECT
private slots:
    void planOk_data();
    void planOk();
    void identityToSend();
    void settingsFromExchange_data();
    void settingsFromExchange();
    void calibrationReadsBackAsStored();
};

void TestSetupSave::planOk_data() {
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("plan");
    // What an exchange or another window stored behind the window's rows ("section/key=value").
    QTest::addColumn<QStringList>("behind");

    QTest::newRow("no change") << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("operator") << QStringList{"5=Rossi"}
                              << QStringList{"write VEICOLO/Operatore=Rossi", "send identity"}
                              << QStringList{};
    // The instrument write comes before the mode and folders, which come before the acceptance flag.
    QTest::newRow("operator, mode and acceptance box in one Ok")
        << QStringList{"22=0", "19=1", "5=Verdi"}
        << QStringList{"write VEICOLO/Operatore=Verdi",
                       "write MCTC/Modalita=1",
                       "write MCTC/IniFile=0",
                       "send identity",
                       "gModalita on",
                       "recompute folders",
                       "gIniFile off",
                       "notify 4"}
        << QStringList{};
    // What a window loaded from a file with these two flags "1" holds at an Ok without a change.
    QTest::newRow("flags ticked by the load")
        << QStringList{"22=1", "25=1"}
        << QStringList{"write MCTC/IniFile=1", "write MCTC/AllarmeAcustico=1", "gIniFile on", "notify 4",
                       "gAllarmeAcustico on"}
        << QStringList{};
    // The port is stored as its number before any exchange, so the exchanges of this Ok use it.
    QTest::newRow("port COM12") << QStringList{"31=COM12@11"} << QStringList{"write COMM/Num=12"}
                                << QStringList{};
    QTest::newRow("operator and port in one Ok")
        << QStringList{"31=COM12@11", "5=Rossi"}
        << QStringList{"write VEICOLO/Operatore=Rossi", "write COMM/Num=12", "send identity"}
        << QStringList{};
    QTest::newRow("model") << QStringList{"30=0@0"}
                           << QStringList{"write IMPOSTAZIONI/ModSeriale=0",
                                          "write IMPOSTAZIONI/ModSeriale=1", "notify 4"}
                           << QStringList{};
    // The folders are stored when their box is left; the unlock box is never stored.
    QTest::newRow("folder rows and unlock box")
        << QStringList{"20=/x/", "21=/x/", "28=1"} << QStringList{} << QStringList{};
    QTest::newRow("flags: on for anything but 0") << QStringList{"29=1", "27=0", "26=1", "24=2", "23=1"}
                                                  << QStringList{"write MCTC/Esce=1",
                                                                 "write MCTC/ControlloVisivo=2",
                                                                 "write MCTC/Alimentazione=1",
                                                                 "write MCTC/AltezzaFaroAuto=0",
                                                                 "write IMPOSTAZIONI/CamReset=1",
                                                                 "gControlloVisivo on",
                                                                 "gAltezzaFaroAuto off"}
                                                  << QStringList{};
    QTest::newRow("language, limit, identity row, in row order")
        << QStringList{"11=9,5", "6=fr", "0=KT5"}
        << QStringList{"write LAMPAVISTA/Comm_Modello=KT5", "write IMPOSTAZIONI/Lingua=fr",
                       "write PARAMETRI/LuxMaxAnab=9,5"}
        << QStringList{};
    // A row entered and left is written back as it was read, unless something stored another value
    // behind it: then it plans nothing, neither its write nor its action. The operator's own change
    // still counts.
    QTest::newRow("expiry entered and left")
        << QStringList{"4=unchanged"} << QStringList{"write LAMPAVISTA/Comm_ScadRevisione=unchanged"}
        << QStringList{};
    QTest::newRow("expiry entered and left, a newer one stored behind")
        << QStringList{"4=unchanged"} << QStringList{}
        << QStringList{"LAMPAVISTA/Comm_ScadRevisione=15/12/2027"};
    QTest::newRow("identity and operator entered and left, a read stored behind")
        << QStringList{"0=unchanged", "1=unchanged", "4=unchanged", "5=unchanged"} << QStringList{}
        << QStringList{"LAMPAVISTA/Comm_Modello=KT5", "LAMPAVISTA/Comm_Marca=Nuova",
                       "LAMPAVISTA/Comm_ScadRevisione=01/01/2030", "VEICOLO/Operatore=Verdi"};
    QTest::newRow("operator changed, another stored behind")
        << QStringList{"5=Rossi"} << QStringList{"write VEICOLO/Operatore=Rossi", "send identity"}
        << QStringList{"VEICOLO/Operatore=Verdi"};
    // The operator's own entry is written whatever its value, also when he set it back to the loaded one.
    QTest::newRow("language picked back, the verification's stored behind")
        << QStringList{"+6=unchanged"} << QStringList{"write IMPOSTAZIONI/Lingua=unchanged"}
        << QStringList{"IMPOSTAZIONI/Lingua=EN"};
    QTest::newRow("operator typed back, a read's stored behind")
        << QStringList{"+5=unchanged"} << QStringList{"write VEICOLO/Operatore=unchanged", "send identity"}
        << QStringList{"VEICOLO/Operatore=Gialli"};
    QTest::newRow("operator entered and left, the expiry stored behind")
        << QStringList{"5=unchanged"} << QStringList{"write VEICOLO/Operatore=unchanged", "send identity"}
        << QStringList{"LAMPAVISTA/Comm_ScadRevisione=15/12/2027"};
    QTest::newRow("everything") << QStringList{"31=COM3@2", "30=0@0", "24=1", "22=1", "19=0", "5=Neri"}
                                << QStringList{"write VEICOLO/Operatore=Neri",
                                               "write MCTC/Modalita=0",
                                               "write MCTC/IniFile=1",
                                               "write MCTC/ControlloVisivo=1",
                                               "write IMPOSTAZIONI/ModSeriale=0",
                                               "write COMM/Num=3",
                                               "send identity",
                                               "gModalita off",
                                               "recompute folders",
                                               "gIniFile on",
                                               "notify 4",
                                               "gControlloVisivo on",
                                               "write IMPOSTAZIONI/ModSeriale=1",
                                               "notify 4"}
                                << QStringList{};
}

void TestSetupSave::planOk() {
    QFETCH(QStringList, edits);
    QFETCH(QStringList, plan);
    QFETCH(QStringList, behind);
    QVector<tCampo> rows = Rows();
    const IniSnapshot stored = Stored(rows, behind);
    Edit(rows, edits);
    QCOMPARE(Describe(PlanSetupOk(rows, stored)), plan);
}

void TestSetupSave::identityToSend() {
    const IniSnapshot settings =
        IniSnapshot::DaDati("[LAMPAVISTA]\r\nComm_Modello=KT5\r\nComm_Marca=Acme\r\nComm_NSerie=S9\r\n"
                            "Comm_ScadRevisione=31/12/2030\r\n[VEICOLO]\r\nOperatore=Verdi\r\n");
    QCOMPARE(IdentityToSend(settings), (QStringList{"KT5", "Acme", "", "S9", "31/12/2030", "Verdi"}));
    QCOMPARE(IdentityToSend(IniSnapshot::DaDati({})), QStringList(6));
}

void TestSetupSave::settingsFromExchange_data() {
    QTest::addColumn<bool>("read");
    QTest::addColumn<QStringList>("identity");
    QTest::addColumn<QStringList>("calibration");
    QTest::addColumn<QStringList>("stored"); // "row section/key=value"

    const QStringList identity{"KT5", "Ottica", "OM-77", "SN-42", "30/06/2031", "Gialli"};
    const QStringList storedIdentity{"1 LAMPAVISTA/Comm_Marca=Ottica", "0 LAMPAVISTA/Comm_Modello=KT5",
                                     "2 LAMPAVISTA/Comm_NOmologazione=OM-77",
                                     "3 LAMPAVISTA/Comm_NSerie=SN-42",
                                     "4 LAMPAVISTA/Comm_ScadRevisione=30/06/2031"};
    const QStringList calibration{"900", "40", "110", "210", "310", "410", "510", "610", "710", "810"};
    const QStringList storedCalibration{
        "-1 CALIBRAZIONE_COM/MaxManopola=900", "-1 CALIBRAZIONE_COM/MinManopola=40",
        "-1 CALIBRAZIONE_COM/S1=110",          "-1 CALIBRAZIONE_COM/S2=210",
        "-1 CALIBRAZIONE_COM/S3=310",          "-1 CALIBRAZIONE_COM/S4=410",
        "-1 CALIBRAZIONE_COM/S5=510",          "-1 CALIBRAZIONE_COM/S6=610",
        "-1 CALIBRAZIONE_COM/S7=710",          "-1 CALIBRAZIONE_COM/S8=810"};

    QTest::newRow("read: identity with operator, calibration")
        << true << identity + QStringList{"7"} << calibration + QStringList{"3"}
        << storedIdentity + QStringList{"5 VEICOLO/Operatore=Gialli"} + storedCalibration;
    // The check character that ends a read's list is not a field.
    QTest::newRow("read: identity without operator")
        << true << identity.mid(0, 5) + QStringList{"7"} << QStringList{} << storedIdentity;
    QTest::newRow("read: nine calibration values")
        << true << QStringList{} << calibration.mid(0, 9) + QStringList{"3"} << QStringList{};
    QTest::newRow("operator write, no read before")
        << false << identity << QStringList{} << storedIdentity + QStringList{"5 VEICOLO/Operatore=Gialli"};
    // The calibration an earlier read of this run left (with its check character) is stored again.
    QTest::newRow("operator write after a read")
        << false << identity << calibration + QStringList{"3"}
        << storedIdentity + QStringList{"5 VEICOLO/Operatore=Gialli"} + storedCalibration;
    QTest::newRow("nothing returned") << true << QStringList{} << QStringList{} << QStringList{};
}

void TestSetupSave::settingsFromExchange() {
    QFETCH(bool, read);
    QFETCH(QStringList, identity);
    QFETCH(QStringList, calibration);
    QFETCH(QStringList, stored);
    QStringList got;
    for (const ExchangeSetting& s : SettingsFromExchange(read, identity, calibration))
        got << QStringLiteral("%1 %2/%3=%4").arg(s.row).arg(s.write.section, s.write.key, s.write.value);
    QCOMPARE(got, stored);
}

void TestSetupSave::calibrationReadsBackAsStored() {
    // The keys a model read stores are the keys the calibration write reads back, in the same order.
    ProgramFolder folder;
    const QStringList values{"900", "40", "110", "210", "310", "410", "510", "610", "710", "810"};
    for (const ExchangeSetting& s : SettingsFromExchange(false, {}, values))
        QVERIFY(ScriviIni(folder.file("lampavista.ini"), s.write.section, s.write.key, s.write.value));
    QCOMPARE(LeggiCalibrazioneIni(folder.file("lampavista.ini")), values);
}

QTEST_GUILESS_MAIN(TestSetupSave)
#include "tst_setupSave.moc"
