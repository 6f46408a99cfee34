// The workshop registry on the 1024 x 768 design screen: its layout, what it loads, what Ok writes (byte
// for byte, Windows-1252 included), what the close button and the title bar leave alone, characters the
// settings file cannot hold, a settings file that cannot be written, menu button 5, the key combination
// that opens the check-levels viewer, and the registry's values heading a report printed through a CUPS
// scheduler of the test's own.
#define QTEST_QPA_MOUSE_HANDLING
#include "app/frmMain.h"
#include "base/ini.h"
#include "base/measurement.h"
#include "base/resultsRecord.h"
#include "base/state.h"
#include "setup/frmAnagOffO.h"
#include "setup/frmControlliMctc.h"
#include "support/cupsDaemon.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "testrun/printTables.h"
#include "testrun/printer.h"
#include "testrun/report.h"
#include "widgets/fields.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

const QByteArray kIni = "[IMPOSTAZIONI]\r\n"
                        "Lingua=it\r\n"
                        "[OFFICINA]\r\n"
                        "Denominazione=Officina Rossi\r\n"
                        "Indirizzo=  Via Po 3  \r\n"
                        "Localita=Forl\xEC\r\n"
                        "TelFax=0543 123456\r\n"
                        "Web=www.rossi.it\r\n"
                        "[VEICOLO]\r\n"
                        "Indirizzo=Via Roma 1\r\n";

const short kEtichette[5] = {9, 10, 11, 52, 13};

// Replaces the text of box n as typed and leaves it by Tab (its check runs).
void Lascia(frmAnagOffO& f, int n, const QString& testo) {
    QLineEdit* box = f.ctl->txt[n];
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    if (!testo.isNull()) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        box->insert(testo);
    }
    QTest::keyClick(box, Qt::Key_Tab);
}

// Clicks into box n, as the operator does, and types `testo` over what it holds (null: types nothing).
void Clicca(frmAnagOffO& f, int n, const QString& testo) {
    QLineEdit* box = f.ctl->txt[n];
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());
    if (!testo.isNull()) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        box->insert(testo);
    }
}

// While it lives, no file this process writes may grow beyond `byte` bytes: a write past the bound fails
// (EFBIG) as a full disk fails it, and one within it goes through.
class FileLimitati {
public:
    explicit FileLimitati(qint64 byte) {
        getrlimit(RLIMIT_FSIZE, &prima_);
        segnale_ = std::signal(SIGXFSZ, SIG_IGN); // the write fails rather than ending the process
        rlimit limite = prima_;
        limite.rlim_cur = rlim_t(byte);
        setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~FileLimitati() {
        setrlimit(RLIMIT_FSIZE, &prima_);
        std::signal(SIGXFSZ, segnale_);
    }
    FileLimitati(const FileLimitati&) = delete;
    FileLimitati& operator=(const FileLimitati&) = delete;

private:
    rlimit prima_{};
    void (*segnale_)(int) = SIG_DFL;
};

// A second registry opens, stores `nome` as the workshop's name and closes; `primo` is then the active
// window again.
void AltroRegistro(frmAnagOffO& primo, const QString& nome) {
    QPointer<frmAnagOffO> altro = new frmAnagOffO;
    altro->show();
    QVERIFY(QTest::qWaitForWindowActive(altro));
    Clicca(*altro, 0, nome);
    QTest::mouseClick(altro->cmd[0], Qt::LeftButton);
    QTRY_VERIFY(!altro);
    primo.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&primo));
}

// The settings file with `sostituisci` replaced by `con`, the rest byte for byte.
QByteArray Atteso(QByteArray ini, const QByteArray& sostituisci, const QByteArray& con) {
    ini.replace(sostituisci, con);
    return ini;
}

} // namespace

class TestFrmAnagOffO : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void layout();
    void carica();
    void senzaOfficina();
    void ok_data();
    void ok();
    void chiudi_data();
    void chiudi();
    void caratteriNonAnsi_data();
    void caratteriNonAnsi();
    void scritturaFallita();
    void menu();
    void dueRegistri_data();
    void dueRegistri();
    void okRipetuto_data();
    void okRipetuto();
    void livelli();
    void stampa();

private:
    std::unique_ptr<ProgramFolder> folder_;
    std::unique_ptr<CupsDaemon> cups_;
    QString titolo_;
};

void TestFrmAnagOffO::initTestCase() {
    // Nothing may ask CUPS for printers before this; until the scheduler starts, none answers there.
    cups_ = std::make_unique<CupsDaemon>();
    cups_->useSocket();
}

void TestFrmAnagOffO::init() {
    ResetSharedState();
    folder_ = std::make_unique<ProgramFolder>(kIni);
    ImpostaFinestraDati();
}

void TestFrmAnagOffO::cleanup() {
    ChiudiFinestre();
}

void TestFrmAnagOffO::cleanupTestCase() {
    cups_->stop();
}

void TestFrmAnagOffO::layout() {
    frmAnagOffO f;
    f.show();
    QCOMPARE(f.windowTitle(), TestoMctc(5));
    QCOMPARE(f.size(), QSize(Px(6330), Px(4605)));
    // Centred on the screen by its outer size (client area, border and caption).
    const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(f.pos(),
             QPoint((schermo.width() - Px(6330 + 120)) / 2, (schermo.height() - Px(4605 + 405)) / 2));
    for (int i = 0; i < 5; ++i) {
        const QLineEdit* box = f.ctl->txt[i];
        QCOMPARE(box->geometry(), RectTw(240, 400 + 700 * i, 5775, 285));
        QVERIFY(box->isVisible() && !box->isReadOnly());
        QCOMPARE(RigaDi(box), i);
        const QLabel* label = f.ctl->lbl[i];
        QCOMPARE(label->pos(), QPoint(Px(240), Px(150 + 700 * i)));
        QCOMPARE(label->text(), TestoMctc(kEtichette[i]));
        QVERIFY(label->isVisible());
    }
    // Buttons from the outer size: 6450 x 5010 twips.
    QCOMPARE(f.cmd[0]->geometry(), RectTw(6450 - 4000, 5010 - 1200, 1410, 690));
    QCOMPARE(f.cmd[1]->geometry(), RectTw(6450 - 1800, 5010 - 1200, 1410, 690));
    QCOMPARE(f.cmd[0]->text(), QStringLiteral("Ok"));
    QCOMPARE(f.cmd[1]->text(), TestoMctc(106));
    QVERIFY(!f.cmd[0]->icon().isNull() && !f.cmd[1]->icon().isNull());
    QCOMPARE(CorniciDisegnate(&f), QList<QRect>{QRect(QPoint(100, 100), QPoint(6250, 3760))});
}

void TestFrmAnagOffO::carica() {
    // Values as the settings file holds them, Windows-1252 decoded and without surrounding blanks.
    frmAnagOffO f;
    const QStringList attesi = {QStringLiteral("Officina Rossi"), QStringLiteral("Via Po 3"),
                                QStringLiteral("Forlì"), QStringLiteral("0543 123456"),
                                QStringLiteral("www.rossi.it")};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(f.ctl->txt[i]->text(), attesi[i]);
        QVERIFY(!f.DescAnagOff[i].Modificato);
    }
}

void TestFrmAnagOffO::senzaOfficina() {
    // No OFFICINA section: five empty boxes; Ok without entering any writes only the language.
    const QByteArray ini = "[IMPOSTAZIONI]\r\nLingua=it\r\nPwd=\r\n";
    folder_->write(QStringLiteral("lampavista.ini"), ini);
    frmAnagOffO f;
    f.show();
    for (int i = 0; i < 5; ++i)
        QCOMPARE(f.ctl->txt[i]->text(), QString());
    f.cmd[0]->click();
    QCOMPARE(folder_->read(QStringLiteral("lampavista.ini")),
             QByteArray("[IMPOSTAZIONI]\r\nLingua=IT\r\nPwd=\r\n"));
    QTRY_VERIFY(!f.isVisible());
}

void TestFrmAnagOffO::ok_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("riga");
    QTest::addColumn<QString>("testo"); // null: entered and left unchanged
    QTest::addColumn<QByteArray>("atteso");

    const QByteArray lingua = Atteso(kIni, "Lingua=it", "Lingua=IT");
    QTest::newRow("name typed") << kIni << 0 << QStringLiteral("Officina Bianchi")
                                << Atteso(lingua, "Officina Rossi", "Officina Bianchi");
    QTest::newRow("accented name, byte for byte")
        << kIni << 0 << QStringLiteral("Officina Forlì Cesena")
        << Atteso(lingua, "Officina Rossi", "Officina Forl\xEC Cesena");
    QTest::newRow("euro, OE and quotes of 1252")
        << kIni << 0 << QStringLiteral("€ Œuvre “Sì”")
        << Atteso(lingua, "Officina Rossi", "\x80 \x8Cuvre \x93S\xEC\x94");
    QTest::newRow("a question mark of its own")
        << kIni << 0 << QStringLiteral("Officina? Sì") << Atteso(lingua, "Officina Rossi", "Officina? S\xEC");
    QTest::newRow("name cleared: the key stays, empty")
        << kIni << 0 << QStringLiteral("") << Atteso(lingua, "Officina Rossi", "");
    QTest::newRow("entered and left unchanged: written back")
        << kIni << 1 << QString() << Atteso(lingua, "Indirizzo=  Via Po 3  ", "Indirizzo=Via Po 3");
    QTest::newRow("accented value left unchanged keeps its byte") << kIni << 2 << QString() << lingua;
    QTest::newRow("web only") << kIni << 4 << QStringLiteral("rossi.example")
                              << Atteso(lingua, "www.rossi.it", "rossi.example");
    // The name box has the focus when the window opens: clicking into another box leaves it, so its key
    // is written too, empty.
    QTest::newRow("no OFFICINA, no IMPOSTAZIONI: both appended")
        << QByteArray("[VEICOLO]\r\nTarga=AB123CD\r\n") << 3 << QStringLiteral("0543 1")
        << QByteArray("[VEICOLO]\r\nTarga=AB123CD\r\n[OFFICINA]\r\nDenominazione=\r\nTelFax=0543 1\r\n"
                      "[IMPOSTAZIONI]\r\nLingua=IT\r\n");
}

void TestFrmAnagOffO::ok() {
    QFETCH(QByteArray, ini);
    QFETCH(int, riga);
    QFETCH(QString, testo);
    QFETCH(QByteArray, atteso);
    folder_->write(QStringLiteral("lampavista.ini"), ini);
    QPointer<frmAnagOffO> f = new frmAnagOffO;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    // Typed, then straight to Ok: leaving the box for the button marks its row.
    Clicca(*f, riga, testo);
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QCOMPARE(folder_->read(QStringLiteral("lampavista.ini")), atteso);
    QTRY_VERIFY(!f);
    // Read back, the value is the one typed.
    if (!testo.isNull()) {
        frmAnagOffO riaperta;
        QCOMPARE(riaperta.ctl->txt[riga]->text(), testo);
    }
}

void TestFrmAnagOffO::chiudi_data() {
    QTest::addColumn<bool>("pulsante");
    QTest::newRow("close button") << true;
    QTest::newRow("title bar") << false;
}

void TestFrmAnagOffO::chiudi() {
    // Whatever was edited, closing writes nothing.
    QFETCH(bool, pulsante);
    QPointer<frmAnagOffO> f = new frmAnagOffO;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    Lascia(*f, 0, QStringLiteral("Officina Forlì"));
    Lascia(*f, 4, QString());
    if (pulsante)
        QTest::mouseClick(f->cmd[1], Qt::LeftButton);
    else
        f->close();
    QTRY_VERIFY(!f);
    QCOMPARE(folder_->read(QStringLiteral("lampavista.ini")), kIni);
}

void TestFrmAnagOffO::caratteriNonAnsi_data() {
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("esclusi");
    QTest::newRow("Polish letters") << QStringLiteral("Łódź Serwis") << QStringLiteral("Łź");
    QTest::newRow("a character beyond the basic plane")
        << QStringLiteral("Officina 🚗🚗") << QStringLiteral("🚗");
    QTest::newRow("Greek") << QStringLiteral("Ωmega") << QStringLiteral("Ω");
}

void TestFrmAnagOffO::caratteriNonAnsi() {
    // A character the settings file cannot hold is refused with a message naming it: the focus stays in
    // the box, a click on Ok goes nowhere and nothing is written. Corrected, the value is stored.
    QFETCH(QString, testo);
    QFETCH(QString, esclusi);
    MessaggiCatturati messaggi;
    QPointer<frmAnagOffO> f = new frmAnagOffO;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    Lascia(*f, 0, testo);
    QTRY_COMPARE(messaggi.testi, QStringList{TestoMctc(108) + QLatin1Char('\n') + esclusi});
    QTRY_VERIFY(f->ctl->txt[0]->hasFocus());
    QVERIFY(!f->DescAnagOff[0].Modificato);
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QTRY_COMPARE(messaggi.testi.size(), 2);
    QVERIFY(f && f->isVisible());
    QCOMPARE(folder_->read(QStringLiteral("lampavista.ini")), kIni);

    Lascia(*f, 0, QStringLiteral("Lodz Serwis"));
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QTRY_VERIFY(!f);
    QCOMPARE(messaggi.testi.size(), 2);
    QString v;
    LeggiIni(stato().FileIni, QStringLiteral("OFFICINA"), QStringLiteral("Denominazione"), v);
    QCOMPARE(v, QStringLiteral("Lodz Serwis"));
}

void TestFrmAnagOffO::scritturaFallita() {
    // The settings file cannot be written (its folder is gone): the operator is told where, and the
    // window stays open with what was typed.
    Stato& s = stato();
    s.FileIni = folder_->file(QStringLiteral("gone/lampavista.ini"));
    MessaggiCatturati messaggi;
    QPointer<frmAnagOffO> f = new frmAnagOffO;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    Lascia(*f, 0, QStringLiteral("Officina Bianchi"));
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QTRY_COMPARE(messaggi.testi.size(), 1);
    QVERIFY(messaggi.testi.first().startsWith(QStringLiteral("Impossibile salvare l'impostazione:\r\n") +
                                              QDir::toNativeSeparators(s.FileIni) +
                                              QStringLiteral("\r\n[OFFICINA] Denominazione")));
    QVERIFY(f && f->isVisible());
    QCOMPARE(f->ctl->txt[0]->text(), QStringLiteral("Officina Bianchi"));
    QVERIFY(!QFileInfo::exists(s.FileIni));
}

void TestFrmAnagOffO::menu() {
    // Menu button 5 opens a new registry each time, modeless; the member holds the newest.
    frmMain main;
    main.show();
    main.cmdMnu[5]->click();
    QPointer<frmAnagOffO> primo = qobject_cast<frmAnagOffO*>(main.formAnagOff.data());
    QVERIFY(primo);
    QVERIFY(primo->isVisible());
    QVERIFY(!primo->isModal());
    main.cmdMnu[5]->click();
    auto* secondo = qobject_cast<frmAnagOffO*>(main.formAnagOff.data());
    QVERIFY(secondo && secondo != primo);
    QVERIFY(primo && primo->isVisible());
    QCOMPARE(FinestreCaricate().mid(FinestreCaricate().size() - 2), (QList<QWidget*>{primo, secondo}));
}

void TestFrmAnagOffO::dueRegistri_data() {
    QTest::addColumn<QString>("testo");   // typed into the first registry's name box; null: entered and left
    QTest::addColumn<QByteArray>("nome"); // the name stored at the end
    QTest::newRow("first registry's name entered and left") << QString() << QByteArray("Officina Bianchi");
    QTest::newRow("first registry's name typed")
        << QStringLiteral("Officina Verdi") << QByteArray("Officina Verdi");
}

void TestFrmAnagOffO::dueRegistri() {
    // Two registries on screen, as two presses of the menu button leave them. The second stores a new name;
    // the first, confirmed afterwards, does not put back the name it loaded unless the operator typed
    // one there.
    QFETCH(QString, testo);
    QFETCH(QByteArray, nome);
    QPointer<frmAnagOffO> primo = new frmAnagOffO;
    primo->show();
    QVERIFY(QTest::qWaitForWindowActive(primo));
    Clicca(*primo, 0, testo);
    Clicca(*primo, 1, QString());

    AltroRegistro(*primo, QStringLiteral("Officina Bianchi"));
    QTest::mouseClick(primo->cmd[0], Qt::LeftButton);
    QTRY_VERIFY(!primo);
    const QByteArray lingua = Atteso(kIni, "Lingua=it", "Lingua=IT");
    QCOMPARE(folder_->read(QStringLiteral("lampavista.ini")),
             Atteso(Atteso(lingua, "Officina Rossi", nome), "Indirizzo=  Via Po 3  ", "Indirizzo=Via Po 3"));
}

void TestFrmAnagOffO::okRipetuto_data() {
    // What happens between the Ok that stopped half-way and the next: "indietro", the operator sets the
    // name back to the one the window opened with; "altro", a second registry stores another name and
    // the first one's name box is left alone.
    QTest::addColumn<QString>("poi");
    QTest::addColumn<QByteArray>("nome"); // the name stored at the end
    QTest::newRow("name set back") << "indietro" << QByteArray("Officina Rossi");
    QTest::newRow("another registry stores a name") << "altro" << QByteArray("Officina Bianchi");
}

void TestFrmAnagOffO::okRipetuto() {
    // An Ok that stored the name and then failed at the address leaves the window open. The name it
    // stored counts as its own from then on: set back by the operator, it is stored again; stored over
    // by another registry, it is not put back.
    QFETCH(QString, poi);
    QFETCH(QByteArray, nome);
    const QByteArray nuovoNome = Atteso(kIni, "Officina Rossi", "Officina Rossi e Figli");
    QPointer<frmAnagOffO> f = new frmAnagOffO;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    Clicca(*f, 0, QStringLiteral("Officina Rossi e Figli"));
    Clicca(*f, 1, QStringLiteral("Via Po 3 interno 4"));
    {
        // Room for the new name; the longer address does not fit.
        FileLimitati limite(nuovoNome.size());
        MessaggiCatturati messaggi;
        QTest::mouseClick(f->cmd[0], Qt::LeftButton);
        QTRY_COMPARE(messaggi.testi.size(), 1);
        QVERIFY2(messaggi.testi.first().contains(QStringLiteral("[OFFICINA] Indirizzo")),
                 qPrintable(messaggi.testi.first()));
    }
    QVERIFY(f && f->isVisible());
    QCOMPARE(folder_->read(QStringLiteral("lampavista.ini")), nuovoNome);

    if (poi == QLatin1String("indietro")) {
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        Clicca(*f, 0, QStringLiteral("Officina Rossi"));
    } else {
        AltroRegistro(*f, QStringLiteral("Officina Bianchi"));
    }
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QTRY_VERIFY(!f);
    const QByteArray lingua = Atteso(kIni, "Lingua=it", "Lingua=IT");
    QCOMPARE(folder_->read(QStringLiteral("lampavista.ini")),
             Atteso(Atteso(lingua, "Officina Rossi", nome), "Indirizzo=  Via Po 3  ",
                    "Indirizzo=Via Po 3 interno 4"));
}

void TestFrmAnagOffO::livelli() {
    // Ctrl+L in the registry opens the check-levels viewer over it, the registry's values untouched.
    frmAnagOffO f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.ctl->txt[0]->setFocus();
    QTRY_VERIFY(f.ctl->txt[0]->hasFocus());
    QTest::keyClick(f.ctl->txt[0], Qt::Key_L, Qt::ControlModifier);
    frmControlliMctc* viewer = f.findChild<frmControlliMctc*>();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(f.ctl->txt[0]->text(), QStringLiteral("Officina Rossi"));
    QCOMPARE(folder_->read(QStringLiteral("lampavista.ini")), kIni);
}

void TestFrmAnagOffO::stampa() {
    // The next report printed after Ok heads with the workshop as stored: one real print to PDF.
    QString errore;
    QVERIFY2(cups_->start(errore), qPrintable(errore));
    QVERIFY2(cups_->addPdfQueue(QStringLiteral("LvA4"), {}, errore), qPrintable(errore));
    QVERIFY2(cups_->setDefault(QStringLiteral("LvA4"), errore), qPrintable(errore));

    QPointer<frmAnagOffO> f = new frmAnagOffO;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    const QStringList officina = {QStringLiteral("Autofficina Società Né"), QStringLiteral("Via Ca' Ossi 2"),
                                  QStringLiteral("Forlì"), QStringLiteral("0543 98765"),
                                  QStringLiteral("www.societa-ne.it")};
    for (int i = 0; i < 5; ++i)
        Lascia(*f, i, officina[i]);
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QTRY_VERIFY(!f);

    // The report as the outcome screen prints it, under a title of its own: the PDF queue names the file
    // after it.
    recordEsito().gCampiFar.resize(30);
    CaricaLingua(stato().FileLingue, stato().LinguaSel, 67, stato().strLingua);
    PreparaStampa(0);
    PreparaStampa(2);
    PreparaStampa(3);
    QVERIFY(InitStampante());
    const QString titolo = QStringLiteral("lampavista-registry-%1").arg(QCoreApplication::applicationPid());
    {
        PrinterSurface superficie(statoStampante().StampanteSel, titolo);
        ImpostaUscita(&superficie);
        StampaEsito(statoUscita().PagWidth, statoUscita().PagHeight);
        QVERIFY(superficie.FineDocumento());
        ImpostaUscita(nullptr);
    }
    QVERIFY2(cups_->waitUntilIdle(60000, errore), qPrintable(errore));

    QDir cartella(cups_->pdfFolder());
    const QStringList trovati = cartella.entryList({titolo + QStringLiteral("*.pdf")}, QDir::Files);
    QVERIFY2(trovati.size() == 1, qPrintable(trovati.join(QLatin1Char(' ')) + cups_->errorLog()));
    const QString pdf = cartella.filePath(trovati.first());
    // The first five lines of the page are the workshop's, in order.
    QStringList righe;
    for (const QString& riga : PdfText(pdf).split(QLatin1Char('\n')))
        if (!riga.trimmed().isEmpty())
            righe.append(riga.trimmed());
    QFile::remove(pdf);
    QVERIFY2(righe.size() > 5, qPrintable(righe.join(QLatin1Char('\n'))));
    QCOMPARE(righe.mid(0, 5), officina);
}

QTEST_MAIN(TestFrmAnagOffO)
#include "tst_frmAnagOffO.moc"
