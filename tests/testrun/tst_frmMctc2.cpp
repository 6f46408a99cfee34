// The vehicle-data screen in manual and acceptance mode, its confirm and close, its layout on the
// design screen and on 800 x 600, and how the main menu opens it.
#define QTEST_QPA_MOUSE_HANDLING
#include "app/frmMain.h"
#include "base/ini.h"
#include "base/measurement.h"
#include "base/state.h"
#include "mctc/frmMctcO.h"
#include "support/fullDisk.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "testrun/frmComm.h"
#include "testrun/frmMctc2.h"
#include "testrun/vehicledata.h"
#include "widgets/fields.h"
#include "widgets/screen.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kIni = "[IMPOSTAZIONI]\r\n"
                        "Lingua=it\r\n"
                        "Simmetrico=0\r\n"
                        "AltezzaFaro=75\r\n"
                        "InclinazioneFaro=1,2\r\n"
                        "[MCTC]\r\n"
                        "IniFile=0\r\n"
                        "[VEICOLO]\r\n"
                        "Marca=Fiat\r\n"
                        "Modello=Panda\r\n"
                        "Allestimento=Easy\r\n"
                        "Targa=AB123CD\r\n"
                        "Telaio=ZFA1690000\r\n"
                        "AnnoImm=2012\r\n"
                        "NomeCliente=Bianchi\r\n"
                        "Indirizzo=Via Po 3\r\n"
                        "Citta=Torino\r\n"
                        "Telefono=011 555\r\n"
                        "Operatore=Gino\r\n"
                        "Note=nessuna\r\n";

const QByteArray kAcc = "[Prenotazione]\r\n"
                        "CognomeDenominazione=VERDI MARIO\r\n"
                        "Indirizzo=CORSO FRANCIA 10\r\n"
                        "Citta=RIVOLI\r\n"
                        "Telefono=0119876\r\n"
                        "Operatore=ROSSI\r\n"
                        "Note=\r\n"
                        "[DatiLibrettoVeicolo]\r\n"
                        "Fabbrica=LANCIA\r\n"
                        "Tipo=YPSILON\r\n"
                        "TipoMotore=169A4000\r\n"
                        "Targa=CD456EF\r\n"
                        "Telaio=ZLA3120000\r\n"
                        "AnnoPrimaImm=2008\r\n";

const char* const kChiaviVeicolo[12] = {"Marca",  "Modello",  "Allestimento", "Targa",
                                        "Telaio", "AnnoImm",  "NomeCliente",  "Indirizzo",
                                        "Citta",  "Telefono", "Operatore",    "Note"};
const short kEtichette[15] = {58, 45, 60, 37, 57, 62, 47, 10, 51, 52, 142, 53, 118, 119, 140};

QString Leggi(const QString& sezione, const QString& chiave) {
    QString v;
    LeggiIni(stato().FileIni, sezione, chiave, v);
    return v;
}

// How many times `azione` opens the file `nome` of `cartella` (any open, for reading or writing).
int Aperture(const QString& cartella, const QString& nome, const std::function<void()>& azione) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Closes are watched too: the kernel merges an event into an identical one still queued before it,
    // so back-to-back opens would count once.
    if (fd < 0 || inotify_add_watch(fd, QFile::encodeName(cartella).constData(), IN_OPEN | IN_CLOSE) < 0)
        return -1;
    azione();
    int aperture = 0;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if ((e->mask & IN_OPEN) && e->len > 0 && QFile::decodeName(e->name) == nome)
                ++aperture;
            p += sizeof(inotify_event) + e->len;
        }
    }
    close(fd);
    return aperture;
}

// Leaves text box n by Tab (its check runs), after replacing its text when `testo` is given.
void Lascia(frmMctc2& f, int n, const QString* testo = nullptr) {
    QLineEdit* box = f.ctl->txt[n];
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    if (testo) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, *testo);
    }
    QTest::keyClick(box, Qt::Key_Tab);
}

void Lascia(frmMctc2& f, int n, const QString& testo) {
    Lascia(f, n, &testo);
}

// Clicks into text box n (leaving the box that had the focus) and replaces its text when given.
void Clicca(frmMctc2& f, int n, const QString& testo = QString()) {
    QLineEdit* box = f.ctl->txt[n];
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());
    if (!testo.isNull()) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, testo);
    }
}

// The screen's Notifica calls, recorded with whether the screen was still shown during the raise.
struct Notifiche {
    explicit Notifiche(frmMctc2* f) {
        QObject::connect(f, &frmMctc2::Notifica, [this, f](short& codice, const QVariant& param) {
            codici.append(codice);
            parametri.append(param.toInt());
            visibileDurante = f->isVisible();
        });
    }
    QList<int> codici, parametri;
    bool visibileDurante = false;
};

} // namespace

class TestFrmMctc2 : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void regole_data();
    void regole();
    void simmetrico_data();
    void simmetrico();
    void modoManuale();
    void confermaScriveLeRigheLasciate();
    void inclinazioneDigitata_data();
    void inclinazioneDigitata();
    void modoAccettazione();
    void accettazioneSenzaFile();
    void altezza_data();
    void altezza();
    void altezzaAutomatica();
    void confermaSenzaAltezza();
    void confermaConDiscoPieno();
    void inclinazioneSvuotata();
    void impostazioniLetteUnaVolta();
    void chiudi();
    void tabelleDistinte();
    void layout_data();
    void layout();
    void menuManuale();
    void menuAccettazione();
    void menuSecondoSchermo();

private:
    std::unique_ptr<ProgramFolder> folder_;
};

void TestFrmMctc2::init() {
    ResetSharedState();
    QLocale::setDefault(QLocale::c());
    folder_ = std::make_unique<ProgramFolder>(kIni);
    Stato& s = stato();
    s.LinguaSel = QStringLiteral("IT");
    s.ScreenW = 1024 * 15;
    s.ScreenH = 768 * 15;
    s.StatoCiclo = cicloDatiVeicolo;
    CaricaLingua(s.FileLingueMctc, s.LinguaSel, 159, s.strLinguaMctc);
    QFile::copy(SourceFile(QStringLiteral("dati/faro0.jpg")), s.PathDati + QStringLiteral("faro0.jpg"));
    QFile::copy(SourceFile(QStringLiteral("dati/faro1.jpg")), s.PathDati + QStringLiteral("faro1.jpg"));
    // A confirm runs the measurement: no instrument here, so the port fails at once and the instrument
    // window's 4000 ms of explanation are cut short.
    qputenv("LAMPAVISTA_COM1", folder_->file(QStringLiteral("no-instrument")).toLocal8Bit());
    frmComm::ImpostaScalaTempo(0.01);
}

void TestFrmMctc2::cleanup() {
    ChiudiFinestre();
    QLocale::setDefault(QLocale::c());
    frmComm::ImpostaScalaTempo(1.0);
}

void TestFrmMctc2::regole_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<bool>("valida");
    QTest::newRow("90") << "C"
                        << "90" << true;
    QTest::newRow("three digits") << "C"
                                  << "120" << true;
    QTest::newRow("four digits") << "C"
                                 << "1000" << false;
    QTest::newRow("four characters") << "C"
                                     << " 90 " << false;
    QTest::newRow("blank around") << "C"
                                  << " 90" << true;
    QTest::newRow("abc") << "C"
                         << "abc" << false;
    QTest::newRow("empty") << "C"
                           << "" << false;
    QTest::newRow("digits and letter") << "C"
                                       << "9a" << false;
    QTest::newRow("decimal point") << "C"
                                   << "7.5" << true;
    QTest::newRow("decimal comma, Italian") << "it_IT"
                                            << "7,5" << true;
    QTest::newRow("decimal comma, C") << "C"
                                      << "7,5" << false;
    QTest::newRow("nan") << "C"
                         << "nan" << false;
    QTest::newRow("inf") << "C"
                         << "inf" << false;
}

void TestFrmMctc2::regole() {
    QFETCH(QString, locale);
    QFETCH(QString, testo);
    QFETCH(bool, valida);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(AltezzaValida(testo), valida);
}

void TestFrmMctc2::simmetrico_data() {
    QTest::addColumn<QString>("memorizzato");
    QTest::addColumn<int>("predefinito");
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("not a number") << "si" << 0;
    QTest::newRow("0.6 rounds to 1") << "0.6" << 1;
    QTest::newRow("0.5 rounds to 0") << "0.5" << 0;
    QTest::newRow("1.5 rounds to 2") << "1.5" << 0;
    QTest::newRow("1.4 rounds to 1") << "1.4" << 1;
    QTest::newRow("2") << "2" << 0;
}

void TestFrmMctc2::simmetrico() {
    QFETCH(QString, memorizzato);
    QFETCH(int, predefinito);
    QCOMPARE(int(SimmetricoPredefinito(memorizzato)), predefinito);
    if (memorizzato.isEmpty())
        return;
    // The screen shows the matching box, picture and caption.
    ScriviIni(stato().FileIni, QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Simmetrico"), memorizzato);
    frmMctc2 f;
    QCOMPARE(f.ctl->chk[0]->isChecked(), predefinito == 1);
    QVERIFY(f.picSim->property("picture").toString().endsWith(predefinito ? "faro1.jpg" : "faro0.jpg"));
    QVERIFY(!f.picSim->pixmap().isNull());
    QCOMPARE(f.lblFaro->text(), TestoMctc(predefinito ? 120 : 121));
}

void TestFrmMctc2::modoManuale() {
    ScriviIni(stato().FileIni, QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Simmetrico"),
              QStringLiteral("1"));
    QPointer<frmMctc2> p = new frmMctc2;
    frmMctc2& f = *p;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(f.ctl->txt.size(), 14);
    QCOMPARE(f.ctl->chk.size(), 1);
    QCOMPARE(f.ctl->lbl.size(), 16);
    for (int r = 0; r <= 11; ++r) {
        QLineEdit* box = f.ctl->txt[r];
        QCOMPARE(box->text(), Leggi(QStringLiteral("VEICOLO"), QLatin1String(kChiaviVeicolo[r])));
        QVERIFY(!box->text().isEmpty());
        QVERIFY(!box->isReadOnly());
        QCOMPARE(box->palette().color(QPalette::Base), f.palette().color(QPalette::Base));
        QCOMPARE(f.DescMctc2[r].FileOrigine, stato().FileIni);
    }
    for (int r = 0; r <= 14; ++r) {
        QCOMPARE(f.ctl->lbl[r]->text(), TestoMctc(kEtichette[r]));
        QVERIFY(f.ctl->lbl[r]->isVisible());
        QVERIFY(f.ctl->lbl[r]->isEnabled());
    }
    QVERIFY(!f.ctl->lbl[15]->isVisible());
    QCOMPARE(f.ctl->txt[12]->text(), QStringLiteral("75"));
    QCOMPARE(f.cmd[0]->text(), TestoMctc(113));
    QCOMPARE(f.cmd[2]->text(), TestoMctc(7));
    QVERIFY(!f.cmd[1]->isEnabled());

    // A stored 1 ticks the box through its click handler: the row is already changed at opening.
    QVERIFY(f.ctl->chk[0]->isChecked());
    QVERIFY(f.DescMctc2[14].Modificato);
    QCOMPARE(f.DescMctc2[14].Valore, QStringLiteral("1"));
    QVERIFY(f.picSim->property("picture").toString().endsWith("faro1.jpg"));
    QCOMPARE(f.lblFaro->text(), TestoMctc(120));

    // Unticking switches picture and caption at once; confirm stores "0".
    QTest::mouseClick(f.ctl->chk[0], Qt::LeftButton);
    QVERIFY(!f.ctl->chk[0]->isChecked());
    QVERIFY(f.picSim->property("picture").toString().endsWith("faro0.jpg"));
    QCOMPARE(f.lblFaro->text(), TestoMctc(121));
    QTest::mouseClick(f.cmd[0], Qt::LeftButton);
    QCOMPARE(Leggi(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Simmetrico")), QStringLiteral("0"));
    QTRY_VERIFY(!p);
}

void TestFrmMctc2::confermaScriveLeRigheLasciate() {
    QPointer<frmMctc2> f = new frmMctc2;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    Notifiche n(f);

    // The fields the operator changed are written; a field only entered and left is written back as
    // loaded, but does not put back what was stored behind the screen meanwhile (the setup window's
    // operator, say); fields never entered are not written. The first box holds the focus at opening,
    // so it is left too. Each click leaves the box before.
    QVERIFY(f->ctl->txt[0]->hasFocus());
    Clicca(*f, 3, QStringLiteral("ZZ999ZZ"));
    Clicca(*f, 5);
    Clicca(*f, 10, QStringLiteral("Pia"));
    Clicca(*f, 12, QStringLiteral("90"));
    // Overwrite the stored vehicle data behind the screen's back to see which keys it writes; the make
    // stays as loaded.
    for (const char* k : kChiaviVeicolo)
        if (qstrcmp(k, "Marca") != 0)
            ScriviIni(stato().FileIni, QStringLiteral("VEICOLO"), QLatin1String(k), QStringLiteral("DISCO"));

    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    for (int r = 0; r <= 11; ++r) {
        const QString atteso = r == 0    ? QStringLiteral("Fiat")
                               : r == 3  ? QStringLiteral("ZZ999ZZ")
                               : r == 10 ? QStringLiteral("Pia")
                                         : QStringLiteral("DISCO");
        QCOMPARE(Leggi(QStringLiteral("VEICOLO"), QLatin1String(kChiaviVeicolo[r])), atteso);
    }
    QCOMPARE(Leggi(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("AltezzaFaro")), QStringLiteral("90"));
    QCOMPARE(misura().gAltezzaAnab, 90.0f);
    // Notifica(4, 4) once, raised while the screen is still up; the screen unloads afterwards.
    QCOMPARE(n.codici, QList<int>{4});
    QCOMPARE(n.parametri, QList<int>{4});
    QVERIFY(n.visibileDurante);
    QTRY_VERIFY(!f);
}

void TestFrmMctc2::inclinazioneDigitata_data() {
    QTest::addColumn<QString>("testo"); // typed into the inclination box
    // The last test's inclination, which the screen emptied in the settings file as it opened.
    QTest::newRow("the last test's") << QStringLiteral("1,2");
    QTest::newRow("another") << QStringLiteral("3,4");
}

void TestFrmMctc2::inclinazioneDigitata() {
    // The inclination the operator types is stored at confirm, whatever the last test stored.
    QFETCH(QString, testo);
    QPointer<frmMctc2> f = new frmMctc2;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    QCOMPARE(Leggi(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("InclinazioneFaro")), QString());
    Clicca(*f, 13, testo);
    Clicca(*f, 12, QStringLiteral("90"));
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QTRY_VERIFY(!f);
    QCOMPARE(Leggi(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("InclinazioneFaro")), testo);
    QCOMPARE(Leggi(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("AltezzaFaro")), QStringLiteral("90"));
}

void TestFrmMctc2::modoAccettazione() {
    Stato& s = stato();
    s.gIniFile = true;
    s.gFileAcc = folder_->file(QStringLiteral("24031501.acc"));
    folder_->write(QStringLiteral("24031501.acc"), kAcc);
    const QByteArray iniPrima = folder_->read(QStringLiteral("lampavista.ini"));

    QPointer<frmMctc2> f = new frmMctc2;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    const QStringList attesi = {"LANCIA",     "YPSILON", "169A4000",    "CD456EF",
                                "ZLA3120000", "2008",    "VERDI MARIO", "CORSO FRANCIA 10",
                                "RIVOLI",     "0119876", "ROSSI",       ""};
    for (int r = 0; r <= 11; ++r) {
        QLineEdit* box = f->ctl->txt[r];
        QCOMPARE(box->text(), attesi[r]);
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->palette().color(QPalette::Base), f->palette().color(QPalette::Button));
        QVERIFY(f->ctl->lbl[r]->isEnabled());
    }
    // Typing changes nothing; tabbing through every read-only field and confirming writes none of
    // them anywhere.
    f->ctl->txt[3]->setFocus();
    QTRY_VERIFY(f->ctl->txt[3]->hasFocus());
    QTest::keyClicks(f->ctl->txt[3], QStringLiteral("XX"));
    QCOMPARE(f->ctl->txt[3]->text(), QStringLiteral("CD456EF"));
    for (int r = 0; r <= 11; ++r)
        Lascia(*f, r);
    QVERIFY(f->DescMctc2[3].Modificato);
    Lascia(*f, 12, QStringLiteral("80"));

    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QTRY_VERIFY(!f);
    QCOMPARE(folder_->read(QStringLiteral("24031501.acc")), kAcc);
    // Only the headlamp rows reached the settings file: the vehicle section is byte for byte intact.
    const QByteArray iniDopo = folder_->read(QStringLiteral("lampavista.ini"));
    QCOMPARE(iniDopo.mid(iniDopo.indexOf("[VEICOLO]")), iniPrima.mid(iniPrima.indexOf("[VEICOLO]")));
    QCOMPARE(Leggi(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("AltezzaFaro")), QStringLiteral("80"));
}

void TestFrmMctc2::accettazioneSenzaFile() {
    // Acceptance mode reached from the menu with no file waiting: empty, locked rows.
    stato().gIniFile = true;
    stato().gFileAcc.clear();
    frmMctc2 f;
    for (int r = 0; r <= 11; ++r) {
        QVERIFY(f.ctl->txt[r]->text().isEmpty());
        QVERIFY(f.ctl->txt[r]->isReadOnly());
    }
    QVERIFY(!f.ctl->txt[12]->isReadOnly());
}

void TestFrmMctc2::altezza_data() {
    QTest::addColumn<QString>("testo");
    QTest::addColumn<bool>("accettata");
    QTest::newRow("90") << "90" << true;
    QTest::newRow("four characters") << "1000" << false;
    QTest::newRow("abc") << "abc" << false;
    QTest::newRow("empty") << "" << false;
}

void TestFrmMctc2::altezza() {
    QFETCH(QString, testo);
    QFETCH(bool, accettata);
    QPointer<frmMctc2> p = new frmMctc2;
    frmMctc2& f = *p;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    Notifiche n(&f);
    MessaggiCatturati messaggi;

    Lascia(f, 12, testo);
    if (accettata) {
        QVERIFY(messaggi.testi.isEmpty());
        QVERIFY(f.ctl->txt[13]->hasFocus());
        QVERIFY(f.DescMctc2[12].Modificato);
        QCOMPARE(f.DescMctc2[12].Valore, testo);
        return;
    }
    // Refused with text 108; the focus stays, the row keeps its value and mark.
    QCOMPARE(messaggi.testi, QStringList{TestoMctc(108)});
    QTRY_VERIFY(f.ctl->txt[12]->hasFocus());
    QVERIFY(!f.DescMctc2[12].Modificato);
    QCOMPARE(f.DescMctc2[12].Valore, QStringLiteral("75"));
    // A click on confirm does not get past the refused field either. Its release may be lost
    // while the message is up; the next click still works once the height is right.
    QTest::mousePress(f.cmd[0], Qt::LeftButton);
    QVERIFY(n.codici.isEmpty());
    QTRY_VERIFY(f.ctl->txt[12]->hasFocus());
    QCOMPARE(messaggi.testi.size(), 2);
    f.ctl->txt[12]->setText(QStringLiteral("95"));
    QTest::mouseClick(f.cmd[0], Qt::LeftButton);
    QCOMPARE(n.codici, QList<int>{4});
    QCOMPARE(misura().gAltezzaAnab, 95.0f);
    QTRY_VERIFY(!p);
}

void TestFrmMctc2::altezzaAutomatica() {
    // With the height set automatically the box is locked, its caption greyed, it is never checked,
    // and confirm uses the stored height read afresh.
    stato().gAltezzaFaroAuto = true;
    ScriviIni(stato().FileIni, QStringLiteral("IMPOSTAZIONI"), QStringLiteral("AltezzaFaro"),
              QStringLiteral("abcd"));
    QPointer<frmMctc2> f = new frmMctc2;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    MessaggiCatturati messaggi;
    QVERIFY(f->ctl->txt[12]->isReadOnly());
    QVERIFY(!f->ctl->lbl[12]->isEnabled());
    QVERIFY(f->ctl->lbl[13]->isEnabled());
    Lascia(*f, 12);
    QVERIFY(f->ctl->txt[13]->hasFocus());
    QVERIFY(messaggi.testi.isEmpty());

    ScriviIni(stato().FileIni, QStringLiteral("IMPOSTAZIONI"), QStringLiteral("AltezzaFaro"),
              QStringLiteral("85"));
    f->DescMctc2[12].Modificato = false;
    Notifiche n(f);
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QCOMPARE(n.codici, QList<int>{4});
    QCOMPARE(misura().gAltezzaAnab, 85.0f);
}

void TestFrmMctc2::confermaSenzaAltezza() {
    // No usable height (never typed, stored value missing or bad): text 108, nothing saved, nothing
    // raised, the screen stays.
    for (const QString& memorizzato : {QString(), QStringLiteral("xyz")}) {
        ScriviIni(stato().FileIni, QStringLiteral("IMPOSTAZIONI"), QStringLiteral("AltezzaFaro"),
                  memorizzato);
        misura().gAltezzaAnab = 33;
        QPointer<frmMctc2> f = new frmMctc2;
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f));
        Notifiche n(f);
        MessaggiCatturati messaggi;
        Lascia(*f, 3, QStringLiteral("NUOVA"));
        QTest::mouseClick(f->cmd[0], Qt::LeftButton);
        QCOMPARE(messaggi.testi, QStringList{TestoMctc(108)});
        QVERIFY(n.codici.isEmpty());
        QCOMPARE(misura().gAltezzaAnab, 33.0f);
        QCOMPARE(Leggi(QStringLiteral("VEICOLO"), QStringLiteral("Targa")), QStringLiteral("AB123CD"));
        QVERIFY(f && f->isVisible());
        delete f;
    }
}

void TestFrmMctc2::confermaConDiscoPieno() {
    // The beam type reaches the results only through the settings file: when it cannot be saved the
    // operator is told (file and cause) and no measurement starts; once there is room, the same
    // confirm saves and starts it.
    DiscoPieno disco;
    if (!disco.utilizzabile())
        QSKIP("root without a tmpfs: no full disk to try");
    Stato& s = stato();
    s.FileIni = disco.file(QStringLiteral("lampavista.ini"));
    WriteBytes(s.FileIni, kIni);
    QPointer<frmMctc2> f = new frmMctc2;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    Notifiche n(f);
    const QByteArray prima = ReadBytes(s.FileIni); // the inclination emptied at opening
    disco.Riempi();

    QTest::mouseClick(f->ctl->chk[0], Qt::LeftButton);
    QVERIFY(f->ctl->chk[0]->isChecked());
    {
        MessaggiCatturati messaggi;
        QTest::mouseClick(f->cmd[0], Qt::LeftButton);
        QCOMPARE(messaggi.testi.size(), 1);
        const QString testo = messaggi.testi.first();
        QVERIFY2(testo.startsWith(TestoMctc(111)) && !TestoMctc(111).isEmpty(), qPrintable(testo));
        QVERIFY2(testo.contains(s.FileIni), qPrintable(testo));
        QVERIFY2(testo.contains(QString::fromLocal8Bit(strerror(ENOSPC))) ||
                     testo.contains(QString::fromLocal8Bit(strerror(EACCES))),
                 qPrintable(testo));
    }
    QVERIFY(n.codici.isEmpty());
    QVERIFY(f && f->isVisible());
    QCOMPARE(ReadBytes(s.FileIni), prima);
    QCOMPARE(QDir(disco.file({})).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")),
             QStringList());

    disco.Libera();
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QCOMPARE(n.codici, QList<int>{4});
    QCOMPARE(Leggi(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Simmetrico")), QStringLiteral("1"));
    QTRY_VERIFY(!f);
}

void TestFrmMctc2::inclinazioneSvuotata() {
    // Opening empties the stored inclination, also when the screen is then closed.
    QPointer<frmMctc2> chiuso = new frmMctc2;
    QVERIFY(chiuso->ctl->txt[13]->text().isEmpty());
    QCOMPARE(chiuso->DescMctc2[13].Valore, QStringLiteral("1,2"));
    QCOMPARE(Leggi(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("InclinazioneFaro")), QString());
    chiuso->show();
    QTest::mouseClick(chiuso->cmd[2], Qt::LeftButton);
    QTRY_VERIFY(!chiuso);
    QVERIFY(folder_->read(QStringLiteral("lampavista.ini")).contains("InclinazioneFaro=\r\n"));

    // A typed inclination is stored at confirm and blanked again by the next opening.
    QPointer<frmMctc2> f = new frmMctc2;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    Lascia(*f, 13, QStringLiteral("2"));
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QCOMPARE(Leggi(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("InclinazioneFaro")), QStringLiteral("2"));
    frmMctc2 g;
    QCOMPARE(Leggi(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("InclinazioneFaro")), QString());
}

void TestFrmMctc2::impostazioniLetteUnaVolta() {
    // Opening the screen reads the settings file once and writes the emptied inclination: two opens of
    // the file, in manual mode and in acceptance mode alike.
    const QString file = QStringLiteral("lampavista.ini");
    const int manuale = Aperture(folder_->path(), file, [] { frmMctc2 f; });
    QVERIFY2(manuale == 2, qPrintable(QString::number(manuale)));

    Stato& s = stato();
    s.gIniFile = true;
    s.gFileAcc = folder_->file(QStringLiteral("24031501.acc"));
    folder_->write(QStringLiteral("24031501.acc"), kAcc);
    const int accettazione = Aperture(folder_->path(), file, [] { frmMctc2 f; });
    QVERIFY2(accettazione == 2, qPrintable(QString::number(accettazione)));
}

void TestFrmMctc2::chiudi() {
    QPointer<frmMctc2> f = new frmMctc2;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    Notifiche n(f);
    misura().gAltezzaAnab = 12;
    Lascia(*f, 3, QStringLiteral("NUOVA"));
    Lascia(*f, 12, QStringLiteral("99"));
    const QByteArray prima = folder_->read(QStringLiteral("lampavista.ini"));
    QTest::mouseClick(f->cmd[2], Qt::LeftButton);
    QTRY_VERIFY(!f);
    QVERIFY(n.codici.isEmpty());
    QCOMPARE(misura().gAltezzaAnab, 12.0f);
    QCOMPARE(folder_->read(QStringLiteral("lampavista.ini")), prima);
}

void TestFrmMctc2::tabelleDistinte() {
    // Two screens open at once each keep their own rows: the second one's load does not reset the
    // rows the operator changed on the first.
    QPointer<frmMctc2> primo = new frmMctc2;
    primo->show();
    QVERIFY(QTest::qWaitForWindowActive(primo));
    Lascia(*primo, 3, QStringLiteral("PRIMA1"));
    Lascia(*primo, 12, QStringLiteral("91"));
    QPointer<frmMctc2> secondo = new frmMctc2;
    secondo->show();
    QVERIFY(QTest::qWaitForWindowActive(secondo));
    QVERIFY(!secondo->DescMctc2[3].Modificato);
    QVERIFY(primo->DescMctc2[3].Modificato);

    primo->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(primo));
    QTest::mouseClick(primo->cmd[0], Qt::LeftButton);
    QCOMPARE(Leggi(QStringLiteral("VEICOLO"), QStringLiteral("Targa")), QStringLiteral("PRIMA1"));
    QCOMPARE(Leggi(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("AltezzaFaro")), QStringLiteral("91"));
    QVERIFY(secondo);
}

void TestFrmMctc2::layout_data() {
    QTest::addColumn<int>("pxW");
    QTest::addColumn<int>("pxH");
    QTest::newRow("1024x768") << 1024 << 768;
    QTest::newRow("800x600") << 800 << 600;
}

void TestFrmMctc2::layout() {
    QFETCH(int, pxW);
    QFETCH(int, pxH);
    stato().ScreenW = pxW * 15;
    stato().ScreenH = pxH * 15;
    frmMctc2 f;
    const auto& d = f.DescMctc2;
    if (pxW == 1024) {
        // On the design screen every scaling is the identity.
        QCOMPARE(d[0].Sx, short(2890));
        QCOMPARE(d[0].Alto, short(7160));
        QCOMPARE(d[5].Alto, short(7160 + 5 * 700));
        QCOMPARE(d[6].Sx, short(9635));
        QCOMPARE(d[6].Alto, short(7160));
        QCOMPARE(d[11].Alto, short(7160 + 5 * 700));
        QCOMPARE(d[0].EtSx, short(140));
        QCOMPARE(d[6].EtSx, short(7285));
        QCOMPARE(d[12].Sx, short(2890));
        QCOMPARE(d[12].Alto, short(2750));
        QCOMPARE(d[12].EtSx, short(190));
        QCOMPARE(d[13].Sx, short(4215));
        QCOMPARE(d[13].Alto, short(3500));
        QCOMPARE(d[14].Sx, short(7680 + 2650));
        QCOMPARE(d[14].Alto, short(2950));
        QCOMPARE(d[14].EtSx, short(7680));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.cmd[i]->geometry(), RectTw(i * 5120, 5260, 5120, 1170));
        QCOMPARE(f.ctl->txt[0]->width(), Px(4000));
        QCOMPARE(f.ctl->txt[12]->width(), Px(1500));
        QCOMPARE(f.picSim->pos(), QPoint(Px(10240 + 2000), Px(2750)));
        QCOMPARE(f.lblFaro->pos(), QPoint(Px(10240 + 1800), Px(2350)));
        QCOMPARE(f.ctl->lbl[0]->height(), Px(255));
    } else {
        // 800 x 600: 12000 x 9000 twips (ScaleX = x * 12000 / 15360, ScaleY = y * 9000 / 11520, halves
        // to even); the buttons are 1000 high, not ScaleY(1170) = 914.
        QCOMPARE(d[0].Sx, short(2258));
        QCOMPARE(d[0].Alto, short(4500 + 1094));
        QCOMPARE(d[6].Sx, short(7527));
        QCOMPARE(d[14].Sx, short(6000 + 2070));
        QCOMPARE(d[12].Alto, short(2148));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.cmd[i]->geometry(), RectTw(i * 4000, 4500 - 391, 4000, 1000));
        QCOMPARE(f.ctl->txt[0]->width(), Px(3125));
        QCOMPARE(f.picSim->pos(), QPoint(Px(8000 + 1562), Px(2148)));
        QCOMPARE(f.ctl->lbl[0]->height(), Px(199));
    }
    // Every row's control and caption where its table row says; captions share the control's top.
    for (int r = 0; r <= 14; ++r) {
        QWidget* control = r <= 13 ? static_cast<QWidget*>(f.ctl->txt[r]) : f.ctl->chk[0];
        QCOMPARE(control->pos(), QPoint(Px(d[r].Sx), Px(d[r].Alto)));
        QCOMPARE(f.ctl->lbl[r]->pos(), QPoint(Px(d[r].EtSx), Px(d[r].Alto)));
        QCOMPARE(f.ctl->lbl[r]->width(), Px(r >= 12 ? 2000 : 3975));
    }
    QCOMPARE(f.ctl->txt[5]->width(), f.ctl->txt[0]->width());
    QCOMPARE(f.ctl->txt[11]->width(), f.ctl->txt[0]->width());
}

void TestFrmMctc2::menuManuale() {
    // Menu button 2 opens the screen with the values of VEICOLO; a height and confirm write the
    // changed keys and reach the measurement start (StatoCiclo 4, general texts loaded).
    frmMain main;
    main.show();
    stato().strLingua.clear();
    main.cmdMnu[2]->click();
    QPointer<frmMctc2> f = qobject_cast<frmMctc2*>(main.formMctc2.data());
    QVERIFY(f);
    QVERIFY(f->isVisible());
    QCOMPARE(stato().StatoCiclo, short(cicloDatiVeicolo));
    QCOMPARE(f->ctl->txt[3]->text(), QStringLiteral("AB123CD"));
    QVERIFY(QTest::qWaitForWindowActive(f));
    Lascia(*f, 3, QStringLiteral("EF789GH"));
    Lascia(*f, 12, QStringLiteral("88"));
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QCOMPARE(Leggi(QStringLiteral("VEICOLO"), QStringLiteral("Targa")), QStringLiteral("EF789GH"));
    QCOMPARE(Leggi(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("AltezzaFaro")), QStringLiteral("88"));
    QCOMPARE(stato().StatoCiclo, short(cicloMisura));
    QVERIFY(!stato().strLingua.isEmpty());
    QTRY_VERIFY(!f);
}

void TestFrmMctc2::menuAccettazione() {
    // Acceptance mode: the screen opens when the acceptance folder holds no *.acc file; otherwise
    // the inbox is due and no screen opens.
    Stato& s = stato();
    s.gIniFile = true;
    s.gCartellaAcc = folder_->file(QStringLiteral("DIR_FAR/"));
    folder_->write(QStringLiteral("DIR_FAR/24031501.txt"), "x");
    s.gFileAcc = QStringLiteral("stale.acc");
    frmMain main;
    main.cmdMnu[2]->click();
    QVERIFY(s.gFileAcc.isEmpty());
    QVERIFY(!main.formMctcO);
    auto* f = qobject_cast<frmMctc2*>(main.formMctc2.data());
    QVERIFY(f);
    QVERIFY(f->ctl->txt[0]->isReadOnly());
    delete f;

    folder_->write(QStringLiteral("DIR_FAR/24031501.acc"), kAcc);
    main.cmdMnu[2]->click();
    QVERIFY(qobject_cast<frmMctcO*>(main.formMctcO.data()));
    QVERIFY(!main.formMctc2);
    delete main.formMctcO.data();
}

void TestFrmMctc2::menuSecondoSchermo() {
    // A second test while the first screen is open starts nothing: the screen on show stays the one the
    // main window listens to, and its confirmation reaches the measurement.
    frmMain main;
    main.cmdMnu[2]->click();
    QPointer<frmMctc2> f = qobject_cast<frmMctc2*>(main.formMctc2.data());
    QVERIFY(f && f->isVisible());
    main.cmdMnu[2]->click();
    QCOMPARE(main.formMctc2.data(), f.data());
    for (QWidget* w : FinestreCaricate())
        QVERIFY(w == f || !qobject_cast<frmMctc2*>(w));

    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QCOMPARE(stato().StatoCiclo, short(cicloMisura));
    QTRY_VERIFY(!f);
}

QTEST_MAIN(TestFrmMctc2)
#include "tst_frmMctc2.moc"
