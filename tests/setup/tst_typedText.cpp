// Text the operator types into a data window that the settings file (Windows-1252) cannot hold: every
// window that stores or sends typed text refuses it, naming the characters, whether the operator leaves
// the box by Tab or presses the window's confirm button straight from the box; nothing reaches the
// settings file or the instrument. Text Windows-1252 holds, the euro sign included, goes through.
// Clicks go through the window as the window system delivers them, so a box's check runs before them.
#define QTEST_QPA_MOUSE_HANDLING
#include "base/state.h"
#include "setup/frmAnagOffO.h"
#include "setup/frmSetupO.h"
#include "setup/frmVerPerO.h"
#include "setup/setupRows.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "testrun/frmComm.h"
#include "testrun/frmMctc2.h"
#include "testrun/simProcess.h"
#include "widgets/fields.h"

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// The simulator's settings on serial port 1, with the rows of every window.
const QByteArray kIni =
    "[IMPOSTAZIONI]\r\nLingua=it\r\nPwd=\r\nSimmetrico=0\r\nAltezzaFaro=75\r\n"
    "[MCTC]\r\nIniFile=1\r\nModalita=0\r\nReteDati=/rete/dati/\r\nReteRisultati=/rete/ris/\r\n"
    "[OFFICINA]\r\nDenominazione=Officina Rossi\r\n"
    "[VEICOLO]\r\nMarca=Fiat\r\nNomeCliente=Bianchi\r\nOperatore=Gino\r\nNote=nessuna\r\n"
    "[COMM]\r\nNum=1\r\nBaud=9600\r\nParity=N\r\nDataBit=8\r\nStopBit=1\r\n"
    "[LAMPAVISTA]\r\nComm_Modello=KT5\r\nComm_Marca=Acme\r\nComm_NOmologazione=OM1\r\n"
    "Comm_NSerie=S9\r\nComm_ScadRevisione=31/12/2030\r\n"
    "[CALIBRAZIONE_COM]\r\nMaxManopola=9\r\nMinManopola=1\r\nS1=10\r\nS2=20\r\nS3=30\r\n"
    "S4=40\r\nS5=50\r\nS6=60\r\nS7=70\r\nS8=80\r\n";

// Text Windows-1252 holds, and its bytes there.
const QString kAccepted = QStringLiteral("Müller Café €");
const QByteArray kAcceptedBytes = "M\xFCller Caf\xE9 \x80";

enum class Window { VehicleData, Verification, Setup, Registry };
enum class Leave { Tab, Confirm };

struct Opened {
    QPointer<QWidget> window;
    DataWindowRows* rows = nullptr;
};

Opened Open(Window which) {
    switch (which) {
    case Window::VehicleData: {
        auto* f = new frmMctc2;
        return {f, f};
    }
    case Window::Verification: {
        auto* f = new frmVerPerO;
        return {f, f};
    }
    case Window::Setup: {
        auto* f = new frmSetupO;
        return {f, f};
    }
    case Window::Registry: {
        auto* f = new frmAnagOffO;
        return {f, f};
    }
    }
    return {};
}

// The windows that talk to the instrument themselves.
bool Sends(Window which) {
    return which == Window::Verification || which == Window::Setup;
}

} // namespace

Q_DECLARE_METATYPE(Window)
Q_DECLARE_METATYPE(Leave)

class TestTypedText : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void typedText_data();
    void typedText();

private:
    std::unique_ptr<ProgramFolder> folder_;
};

void TestTypedText::init() {
    ResetSharedState();
    folder_ = std::make_unique<ProgramFolder>(kIni);
    ImpostaFinestraDati();
    // The setup window's folder rows are editable with acceptance files on; the vehicle-data screen
    // takes typing in manual mode whatever the flag, since no booking is being tested.
    stato().gIniFile = true;
    stato().gModalita = false;
    qunsetenv("LAMPAVISTA_COM1");
    frmComm::ImpostaScalaTempo(0.25);
}

void TestTypedText::cleanup() {
    ChiudiFinestre();
    frmComm::ImpostaScalaTempo(1.0);
    folder_.reset();
}

void TestTypedText::typedText_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Leave>("leave");
    QTest::addColumn<QString>("refused"); // the characters named; empty: the text is taken
    QTest::addColumn<QByteArray>("key");  // where the confirm button stores a text that is taken

    const struct {
        const char* name;
        Window window;
        int row;
        const char* key;
    } boxes[] = {
        {"vehicle make", Window::VehicleData, 0, "Marca"},
        {"customer name", Window::VehicleData, 6, "NomeCliente"},
        {"vehicle-data operator", Window::VehicleData, 10, "Operatore"},
        {"verification model", Window::Verification, 0, "Comm_Modello"},
        {"verification make", Window::Verification, 1, "Comm_Marca"},
        {"setup operator", Window::Setup, rigaOperatore, "Operatore"},
        {"setup data folder", Window::Setup, rigaDati, "ReteDati"},
        {"workshop name", Window::Registry, 0, "Denominazione"},
    };
    const struct {
        QString text;
        QString refused;
    } texts[] = {
        {QStringLiteral("Ивано"), QStringLiteral("Ивано")},
        {QStringLiteral("Łukasz Żółć"), QStringLiteral("ŁŻłć")},
        {QStringLiteral("Lampa Ω"), QStringLiteral("Ω")},
        {kAccepted, QString()},
    };
    for (const auto& b : boxes)
        for (const auto& t : texts)
            for (Leave leave : {Leave::Tab, Leave::Confirm})
                QTest::addRow("%s, %s, %s", b.name, qPrintable(t.text),
                              leave == Leave::Tab ? "Tab" : "confirm")
                    << b.window << b.row << t.text << leave << t.refused << QByteArray(b.key);
}

void TestTypedText::typedText() {
    QFETCH(Window, window);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(Leave, leave);
    QFETCH(QString, refused);
    QFETCH(QByteArray, key);
    // The data folder row is given a folder that exists under the test's folder, named with the text.
    QByteArray value = text == kAccepted ? kAcceptedBytes : QByteArray();
    if (window == Window::Setup && row == rigaDati) {
        text = folder_->file(text) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(text));
        value = QFile::encodeName(folder_->path()) + value + '/';
    }

    std::unique_ptr<SimProcess> sim;
    if (Sends(window)) {
        sim = std::make_unique<SimProcess>();
        QVERIFY(sim->ready());
        qputenv("LAMPAVISTA_COM1", sim->link().toLocal8Bit());
    }
    Opened w = Open(window);
    QVERIFY(w.window);
    int measurements = 0;
    if (auto* screen = qobject_cast<frmMctc2*>(w.window.data()))
        connect(screen, &frmMctc2::Notifica, this,
                [&measurements](short&, const QVariant&) { ++measurements; });
    w.window->show();
    QVERIFY(QTest::qWaitForWindowActive(w.window));
    // The vehicle-data screen clears the stored inclination as it loads.
    const QByteArray before = folder_->read(QStringLiteral("lampavista.ini"));
    MessaggiCatturati messaggi;

    QLineEdit* box = w.rows->ctl->txt[w.rows->rows[row].IndiceCtl];
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    Digita(box, text);
    QCOMPARE(box->text(), text);
    if (leave == Leave::Tab)
        QTest::keyClick(box, Qt::Key_Tab);
    else
        QTest::mouseClick(w.rows->cmd[0], Qt::LeftButton);

    if (refused.isEmpty()) {
        QVERIFY2(messaggi.testi.isEmpty(), qPrintable(messaggi.testi.join(QLatin1Char('|'))));
        if (leave == Leave::Tab) {
            QTRY_VERIFY(!box->hasFocus());
            QVERIFY(w.rows->rows[row].Modificato);
            QCOMPARE(w.rows->rows[row].Valore, text);
        } else {
            QTRY_VERIFY(!w.window);
            const QByteArray ini = folder_->read(QStringLiteral("lampavista.ini"));
            QVERIFY2(ini.contains(key + '=' + value + "\r\n"), ini.constData());
        }
        return;
    }
    // Nothing stored, nothing sent: no frame reached the instrument and no measurement started.
    const QByteArray ini = folder_->read(QStringLiteral("lampavista.ini"));
    QVERIFY2(ini == before, ini.constData());
    if (sim)
        QVERIFY2(sim->wire().isEmpty(), qPrintable(sim->wire().join(QLatin1Char(' '))));
    QCOMPARE(measurements, 0);
    // The refusal names the characters; the box keeps the focus and its text, the window stays.
    QTRY_COMPARE(messaggi.testi, QStringList{TestoMctc(kTxtValoreNonValido) + QLatin1Char('\n') + refused});
    QVERIFY(w.window && w.window->isVisible());
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(box->text(), text);
    QVERIFY(!w.rows->rows[row].Modificato);
}

QTEST_MAIN(TestTypedText)
#include "tst_typedText.moc"
