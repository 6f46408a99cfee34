// The one loader of a table's row values: each row reads its key from its source file, the settings
// file from the snapshot the window's load took, any other file once.
#include "base/campo.h"
#include "base/ini.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestRowValues : public QObject {
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void snapshotIsNotReread();
};

namespace {

const QByteArray kSettings = "[VEICOLO]\r\nMarca=Fiat\r\nVuota=\r\n[OFFICINA]\r\nWeb=  \"x.it\"  \r\n";
const QByteArray kAcceptance = "[DatiLibrettoVeicolo]\r\nTarga=AB123CD\r\nMarca=Lancia\r\n";

} // namespace

void TestRowValues::values_data() {
    // "settings", "acceptance", "acceptance link" (a link to it in the acceptance folder), "none" or a
    // missing file
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("settings row") << "settings"
                                  << "VEICOLO"
                                  << "Marca"
                                  << "Fiat";
    QTest::newRow("names without regard to case") << "settings"
                                                  << "veicolo"
                                                  << "MARCA"
                                                  << "Fiat";
    QTest::newRow("blanks and quotes go") << "settings"
                                          << "OFFICINA"
                                          << "Web"
                                          << "x.it";
    QTest::newRow("empty value") << "settings"
                                 << "VEICOLO"
                                 << "Vuota"
                                 << "";
    QTest::newRow("missing key") << "settings"
                                 << "VEICOLO"
                                 << "Telaio"
                                 << "";
    QTest::newRow("no key: never read") << "settings"
                                        << "VEICOLO"
                                        << ""
                                        << "";
    QTest::newRow("another file, read on its own") << "acceptance"
                                                   << "DatiLibrettoVeicolo"
                                                   << "Targa"
                                                   << "AB123CD";
    QTest::newRow("same key, the row's own file") << "acceptance"
                                                  << "DatiLibrettoVeicolo"
                                                  << "Marca"
                                                  << "Lancia";
    QTest::newRow("link in the acceptance folder: refused") << "acceptance link"
                                                            << "DatiLibrettoVeicolo"
                                                            << "Targa"
                                                            << "";
    QTest::newRow("no source file: empty") << "none"
                                           << "VEICOLO"
                                           << "Marca"
                                           << "";
    QTest::newRow("missing file: empty") << "missing"
                                         << "VEICOLO"
                                         << "Marca"
                                         << "";
}

void TestRowValues::values() {
    QFETCH(QString, source);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString settings = dir.filePath("lampavista.ini");
    const QString acceptance = dir.filePath("24031501.acc");
    WriteBytes(settings, kSettings);
    WriteBytes(acceptance, kAcceptance);
    // The acceptance folder holds a link to the acceptance file beside the settings file.
    const QString acceptanceFolder = dir.filePath("ESITO/");
    QVERIFY(QDir().mkpath(acceptanceFolder));
    QVERIFY(QFile::link(acceptance, acceptanceFolder + "24031502.acc"));
    const QString file = source == "settings"          ? settings
                         : source == "acceptance"      ? acceptance
                         : source == "acceptance link" ? acceptanceFolder + "24031502.acc"
                         : source == "none"            ? QString()
                                                       : dir.filePath("missing.ini");

    // Row 1 is the row under test, between two settings rows; every stale value is cleared.
    QVector<tCampo> campi;
    InitCampi(campi, 2);
    for (tCampo& c : campi) {
        c.FileOrigine = settings;
        c.Sezione = "VEICOLO";
        c.Chiave = "Marca";
        c.Valore = "stale";
    }
    campi[1].FileOrigine = file;
    campi[1].Sezione = section;
    campi[1].Chiave = key;
    loadRowValues(campi, 1, IniSnapshot(settings), acceptanceFolder);
    QCOMPARE(campi[0].Valore, QString("Fiat"));
    QCOMPARE(campi[1].Valore, expected);
    QCOMPARE(campi[2].Valore, QString("stale")); // beyond ultimo: untouched
}

// The settings rows come from the snapshot as it was taken, however the file changes afterwards: the
// load reads the settings file once, not once per row.
void TestRowValues::snapshotIsNotReread() {
    QTemporaryDir dir;
    const QString settings = dir.filePath("lampavista.ini");
    WriteBytes(settings, kSettings);
    const IniSnapshot snapshot(settings);
    WriteBytes(settings, "[VEICOLO]\r\nMarca=Alfa\r\n");

    QVector<tCampo> campi;
    InitCampi(campi, 1);
    for (tCampo& c : campi) {
        c.FileOrigine = settings;
        c.Sezione = "VEICOLO";
    }
    campi[0].Chiave = "Marca";
    campi[1].Chiave = "Vuota";
    loadRowValues(campi, 1, snapshot, {});
    QCOMPARE(campi[0].Valore, QString("Fiat"));
    QCOMPARE(campi[1].Valore, QString());
    // Bytes already read stand for the file they name.
    loadRowValues(campi, 1, IniSnapshot::DaDati("[VEICOLO]\r\nMarca=Lancia\r\n", settings), {});
    QCOMPARE(campi[0].Valore, QString("Lancia"));
}

QTEST_GUILESS_MAIN(TestRowValues)
#include "tst_rowValues.moc"
