// The real program under X, one whole manual test: menu button 2, the height typed and confirmed, the
// measurement against the instrument simulator on port 1, the outcome screen, the report printed through
// a CUPS scheduler of the test's own to a PDF queue, and the outcome screen closed.
#include "support/cupsDaemon.h"
#include "support/e2e.h"
#include "testrun/simProcess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Waits until the program shows `count` windows covering the whole screen.
bool WaitForFullScreen(const E2eProgram& program, QProcess* p, int count, int ms = 20000) {
    const auto fullScreen = [count](const E2eWindows& windows) {
        int full = 0;
        for (const auto& w : windows)
            full += w.second == QRect(0, 0, 1024, 768);
        return full == count;
    };
    return !WaitFor(program, p, fullScreen, ms).isEmpty();
}

// The colour of one screen pixel, as ImageMagick reads it from the X display.
QString Pixel(int x, int y) {
    const QString out = Run("import", {"-window", "root", "-crop", QStringLiteral("1x1+%1+%2").arg(x).arg(y),
                                       "-depth", "8", "txt:-"});
    const auto m = QRegularExpression(QStringLiteral("#([0-9A-Fa-f]{6})")).match(out);
    return m.hasMatch() ? m.captured(1).toUpper() : out;
}

// Sets `key` of the settings file's `section` (the key exists in the shipped file).
void Setting(const E2eProgram& program, const QByteArray& section, const QByteArray& key,
             const QByteArray& value) {
    QFile f(program.file("lampavista.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    bool inSection = false, done = false;
    for (QByteArray& line : lines) {
        const QByteArray t = line.trimmed();
        if (t.startsWith('['))
            inSection = t == '[' + section + ']';
        else if (inSection && t.startsWith(key + '=')) {
            line = key + '=' + value + '\r';
            done = true;
        }
    }
    QVERIFY2(done, key.constData());
    program.write("lampavista.ini", lines.join('\n'));
}

} // namespace

class TestOutcomeE2e : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void manualTestPrintsReport();
    void cleanupTestCase();

private:
    QStringList newReports() const;

    CupsDaemon cups_;
    QDateTime start_;
};

void TestOutcomeE2e::initTestCase() {
    E2E_REQUIRE_DISPLAY();
    start_ = QDateTime::currentDateTime().addSecs(-1);
    QString error;
    QVERIFY2(cups_.start(error), qPrintable(error));
    QVERIFY2(cups_.addPdfQueue(QStringLiteral("LvE2e"), {}, error), qPrintable(error));
    QVERIFY2(cups_.setDefault(QStringLiteral("LvE2e"), error), qPrintable(error));
}

void TestOutcomeE2e::cleanupTestCase() {
    cups_.stop();
    for (const QString& pdf : newReports())
        QFile::remove(pdf);
}

QStringList TestOutcomeE2e::newReports() const {
    // The PDF queue names the file after the document title.
    QStringList out;
    QDir folder(cups_.pdfFolder());
    for (const QFileInfo& fi : folder.entryInfoList({QStringLiteral("Lampavista*.pdf")}, QDir::Files))
        if (fi.lastModified() >= start_)
            out << fi.filePath();
    return out;
}

void TestOutcomeE2e::manualTestPrintsReport() {
    E2eProgram program;
    Setting(program, "OFFICINA", "Denominazione", "Officina Collaudo E2E");
    Setting(program, "VEICOLO", "Targa", "EE123EE");
    Setting(program, "LAMPAVISTA", "Comm_Marca", "Banco Prova");

    // The simulator's default beams: dipped 0600, main 1200, every aim verdict "O": a regular outcome.
    SimProcess sim;
    QVERIFY(sim.ready());
    QProcess* p = program.start({"LAMPAVISTA_COM1=" + sim.link(), "CUPS_SERVER=" + cups_.socketPath()});
    QVERIFY(WaitForFullScreen(program, p, 1));

    // Menu button 2: third column of the first row.
    const int top = 11520 - 3 * 1050;
    Click(Px(2 * 5120 + 2560), Px(top + 525));
    QVERIFY(WaitForFullScreen(program, p, 2));
    // The height box, then confirm.
    Click(Px(2890 + 750), Px(2750 + 140));
    Run("xdotool", {"type", "--delay", "20", "85"});
    Click(Px(2560), Px(5260 + 585));

    // The measurement runs; the outcome screen covers the screen above the main window and the
    // vehicle-data screen, with its green band.
    QVERIFY2(WaitForFullScreen(program, p, 3), qPrintable(sim.lines().join('\n')));
    QTRY_COMPARE_WITH_TIMEOUT(Pixel(512, 5), QStringLiteral("00FF00"), 10000);
    QVERIFY(sim.wire().size() >= 6);

    // Print: cmd(1) at left 500, top 10020, 1575 x 975.
    Click(Px(500 + 787), Px(10020 + 487));
    QString error;
    QTRY_VERIFY_WITH_TIMEOUT(!newReports().isEmpty(), 30000);
    QVERIFY2(cups_.waitUntilIdle(60000, error), qPrintable(error));
    const QStringList reports = newReports();
    QCOMPARE(reports.size(), 1);
    const QString text = PdfText(reports.first());
    for (const char* expected :
         {"Officina Collaudo E2E", "Rapporto di prova fari", "EE123EE", "Banco Prova", "60000", "120000"})
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(expected + QStringLiteral(":\n") + text));
    // The screen stays after printing.
    QVERIFY(WaitForFullScreen(program, p, 3, 2000));

    // Close: cmd(0) at left 12860. The outcome screen goes, then the vehicle-data screen.
    Click(Px(12860 + 787), Px(10020 + 487));
    QVERIFY(WaitForFullScreen(program, p, 1));
    QCOMPARE(p->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestOutcomeE2e)
#include "tst_e2e_outcome.moc"
