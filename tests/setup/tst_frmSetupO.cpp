// The setup window as a real widget: what it shows for the stored settings (good, missing and
// garbage), its layout, its key guards and checks, the unlock behind the password, the data folder,
// and what Ok, the check boxes and the lists store and raise; the instrument exchanges run against
// the simulator on a pseudo-terminal.
#define QTEST_QPA_MOUSE_HANDLING
#include "base/ini.h"
#include "base/limits.h"
#include "base/measurement.h"
#include "base/state.h"
#include "base/utils.h"
#include "setup/frmSetupO.h"
#include "setup/frmVerPerO.h"
#include "setup/setupRows.h"
#include "support/fullDisk.h"
#include "support/guisupport.h"
#include "support/testShare.h"
#include "support/testsupport.h"
#include "testrun/commSettings.h"
#include "testrun/frmComm.h"
#include "testrun/simProcess.h"
#include "widgets/dlgPwd.h"
#include "widgets/fields.h"
#include "widgets/screen.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <memory>

namespace {

const QByteArray kIni =
    "[IMPOSTAZIONI]\r\nLingua=it\r\nPwd=\r\nCamReset=0\r\nModSeriale=0\r\n"
    "[MCTC]\r\nIniFile=1\r\nControlloVisivo=0\r\nAllarmeAcustico=1\r\nAltezzaFaroAuto=0\r\n"
    "Modalita=0\r\nEsce=0\r\nAlimentazione=0\r\nReteDati=/rete/dati/\r\n"
    "DirDati=/locale/dati/\r\nReteRisultati=/rete/ris/\r\nDirRisultati=/locale/ris/\r\n"
    "[PARAMETRI]\r\nLuxMaxAbb=150000\r\nLuxMaxAnab=90000\r\nLuxMinAbb=20000\r\n"
    "LuxMinAnab=3750\r\nDevVertAbb=\r\nDevOrizAnab=abc\r\n"
    "[LAMPAVISTA]\r\nComm_Modello=KT5\r\nComm_Marca=Acme\r\nComm_NOmologazione=OM1\r\n"
    "Comm_NSerie=S9\r\nComm_ScadRevisione=31/12/2030\r\n"
    "[VEICOLO]\r\nOperatore=Bianchi\r\n"
    "[COMM]\r\nNum=1\r\nBaud=9600\r\nParity=N\r\nDataBit=8\r\nStopBit=1\r\n"
    "[CALIBRAZIONE_COM]\r\nMaxManopola=9\r\nMinManopola=1\r\n";

// Frames worked out from the frame rule (STX "ABC" command payload CHK ETX, CHK the last digit of the
// byte sum modulo 256): the identity of kIni and the operator "Verdi".
const QStringList kScritturaVerdi{
    "RX 02414243103603",
    "TX 02414243313903",
    "RX 02414243604B54351741636D65174F4D311753391733312F31322F32303330173003",
    "TX 02414243FF3903",
    "RX 0241424380566572646917003903",
    "TX 02414243FF3903",
};

QString Leggi(const QString& sezione, const QString& chiave) {
    QString v;
    LeggiIni(stato().FileIni, sezione, chiave, v);
    return v;
}

QLineEdit* Casella(frmSetupO& f, int riga) {
    return f.ctl->txt[f.DescSetup[riga].IndiceCtl];
}
QComboBox* Lista(frmSetupO& f, int riga) {
    return f.ctl->cbo[f.DescSetup[riga].IndiceCtl];
}
QCheckBox* Spunta(frmSetupO& f, int riga) {
    return f.ctl->chk[f.DescSetup[riga].IndiceCtl];
}

// Leaves the box of `riga` by Tab after typing `testo` over its text (nothing typed when null).
void Lascia(frmSetupO& f, int riga, const QString& testo = QString()) {
    QLineEdit* box = Casella(f, riga);
    QVERIFY(DaiFuoco(box));
    if (!testo.isNull()) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, testo);
    }
    QTest::keyClick(box, Qt::Key_Tab);
}

// Types `pwd` into the password dialog as soon as it shows and ends it with Enter.
void RispondiPassword(const QString& pwd) {
    QuandoModale<dlgPwd>([pwd](dlgPwd* d) {
        d->txtPwd->setText(pwd);
        QTest::keyClick(d->txtPwd, Qt::Key_Return);
    });
}

// Serial port 1 leads to the simulator; the instrument window's waits are a quarter as long.
bool UsaSimulatore(SimProcess& sim) {
    if (!sim.ready())
        return false;
    qputenv("LAMPAVISTA_COM1", sim.link().toLocal8Bit());
    frmComm::ImpostaScalaTempo(0.25);
    return true;
}

// The identity and operator writes the instrument received, in order, decoded from the simulator's log:
// "identita" and the five identity fields, "operatore" and the name.
QStringList Scritture(const SimProcess& sim) {
    QStringList out;
    for (const QString& riga : sim.wire()) {
        if (!riga.startsWith(QLatin1String("RX ")))
            continue;
        // STX "ABC" command payload CHK ETX; each field of the payload ends in 0x17, the operator's name
        // in a NUL as well.
        const QByteArray frame = QByteArray::fromHex(riga.mid(3).toLatin1());
        if (frame.size() < 7)
            continue;
        const QList<QByteArray> campi = frame.mid(5, frame.size() - 7).split('\x17');
        if (quint8(frame.at(4)) == 0x60)
            out << QStringLiteral("identita ") + QString::fromLatin1(campi.mid(0, 5).join(','));
        else if (quint8(frame.at(4)) == 0x80)
            out << QStringLiteral("operatore ") + QString::fromLatin1(campi.value(0)).remove(QChar(0));
    }
    return out;
}

// The window's Notifica calls, with what the program state was at each.
struct Eventi {
    explicit Eventi(frmSetupO* f) {
        QObject::connect(f, &frmSetupO::Notifica, [this](short& codice, const QVariant& param) {
            registro << QStringLiteral("Notifica %1").arg(codice);
            codici << codice;
            QCOMPARE(param.toInt(), 0);
            modalitaAllaNotifica << stato().gModalita;
        });
    }
    QStringList registro;
    QList<short> codici;
    QList<bool> modalitaAllaNotifica;
};

} // namespace

class TestFrmSetupO : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void caricamento_data();
    void caricamento();
    void senzaFileImpostazioni();
    void disposizione_data();
    void disposizione();
    void tasti();
    void limitiIntensita_data();
    void limitiIntensita();
    void ogniAttoUnaVolta_data();
    void ogniAttoUnaVolta();
    void parametroBloccatoNonTrattiene();
    void cartellaDati_data();
    void cartellaDati();
    void spunteAlCaricamento_data();
    void spunteAlCaricamento();
    void spuntaGrigiaCliccata();
    void okSenzaModifiche();
    void okOrdineDelleAzioni();
    void okSenzaStrumento();
    void sceltaLinguaEPorta();
    void languageChangedTwice();
    void fileAccettazione();
    void modello_data();
    void modello();
    void nonTrattiene_data();
    void nonTrattiene();
    void verificaPeriodica_data();
    void verificaPeriodica();
    void identitaDopoScambio_data();
    void identitaDopoScambio();

private:
    std::unique_ptr<ProgramFolder> folder_;
};

void TestFrmSetupO::init() {
    ResetSharedState();
    QLocale::setDefault(QLocale::c());
    folder_ = std::make_unique<ProgramFolder>(kIni);
    ImpostaFinestraDati();
    stato().gIniFile = true;
    stato().gModalita = false;
    limiti().PwdSetup = QStringLiteral("segreto");
    // No instrument unless a test starts the simulator: the port fails at once.
    qputenv("LAMPAVISTA_COM1", folder_->file(QStringLiteral("no-instrument")).toLocal8Bit());
    frmComm::ImpostaScalaTempo(0.05);
}

void TestFrmSetupO::cleanup() {
    ChiudiFinestre();
    QLocale::setDefault(QLocale::c());
    frmComm::ImpostaScalaTempo(1.0);
}

void TestFrmSetupO::caricamento_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("linguaSel");
    QTest::addColumn<bool>("locale"); // gModalita
    QTest::addColumn<int>("lingua");
    QTest::addColumn<int>("porta");
    QTest::addColumn<bool>("fileAcc");
    QTest::addColumn<QString>("cartella");
    QTest::addColumn<QString>("chiaveCartella");

    const QByteArray cartelle = "ReteDati=/r/\r\nDirDati=/l/\r\n";
    QTest::newRow("fr, COM12, acceptance on, local")
        << "[COMM]\r\nNum=12\r\n[MCTC]\r\nIniFile=1\r\n" + cartelle << "FR" << true << 1 << 11 << true
        << "/l/"
        << "DirDati";
    QTest::newRow("other language, COM1, acceptance off, network")
        << "[COMM]\r\nNum=1\r\n[MCTC]\r\nIniFile=0\r\n" + cartelle << "XX" << false << 0 << 0 << false
        << "/r/"
        << "ReteDati";
    QTest::newRow("de, COM20, flag with blanks") << "[COMM]\r\nNum=20\r\n[MCTC]\r\nIniFile= 1 \r\n" + cartelle
                                                 << "DE" << false << 4 << 19 << true << "/r/"
                                                 << "ReteDati";
    QTest::newRow("keys missing") << QByteArray("[MCTC]\r\n") << "EN" << false << 2 << 0 << false << ""
                                  << "ReteDati";
    QTest::newRow("garbage") << "[COMM]\r\nNum=abc\r\n[MCTC]\r\nIniFile=abc\r\n" + cartelle << "ES" << true
                             << 3 << 0 << false << "/l/"
                             << "DirDati";
    QTest::newRow("port 0, greyed flag") << "[COMM]\r\nNum=0\r\n[MCTC]\r\nIniFile=2\r\n" + cartelle << "IT"
                                         << false << 0 << 0 << false << "/r/"
                                         << "ReteDati";
    QTest::newRow("port 21") << "[COMM]\r\nNum=21\r\n[MCTC]\r\nIniFile=0\r\n" + cartelle << "IT" << false << 0
                             << 0 << false << "/r/"
                             << "ReteDati";
    QTest::newRow("port 3.0") << "[COMM]\r\nNum=3.0\r\n[MCTC]\r\n" + cartelle << "IT" << false << 0 << 0
                              << false << "/r/"
                              << "ReteDati";
}

void TestFrmSetupO::caricamento() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, linguaSel);
    QFETCH(bool, locale);
    QFETCH(int, lingua);
    QFETCH(int, porta);
    QFETCH(bool, fileAcc);
    QFETCH(QString, cartella);
    QFETCH(QString, chiaveCartella);
    folder_->write(QStringLiteral("lampavista.ini"), ini);
    stato().LinguaSel = linguaSel;
    stato().gModalita = locale;
    stato().gIniFile = false;
    // The lists show the texts loaded when the window opens.
    const QString nomeLingua = TestoMctc(81 + lingua);
    frmSetupO f;
    QCOMPARE(Lista(f, rigaLingua)->currentIndex(), lingua);
    QCOMPARE(Lista(f, rigaLingua)->currentText(), nomeLingua);
    QCOMPARE(Lista(f, rigaPorta)->currentText(), QStringLiteral("COM%1").arg(porta + 1));
    QCOMPARE(Lista(f, rigaModalita)->currentIndex(), locale ? 1 : 0);
    QCOMPARE(Lista(f, rigaModello)->currentText(), QStringLiteral("KT5"));
    QCOMPARE(Casella(f, rigaDati)->text(), cartella);
    QCOMPARE(f.DescSetup[rigaDati].Chiave, chiaveCartella);
    // A ticked acceptance box is a click at load: the row is marked changed and, although the start-up
    // flag is off here, the mode and folder rows open.
    QCOMPARE(Spunta(f, rigaFileAcc)->checkState() == Qt::Checked, fileAcc);
    QCOMPARE(f.DescSetup[rigaFileAcc].Modificato, fileAcc);
    QCOMPARE(Lista(f, rigaModalita)->isEnabled(), fileAcc);
    QCOMPARE(Casella(f, rigaDati)->isReadOnly(), !fileAcc);
    QCOMPARE(f.ctl->lbl[rigaDati]->isEnabled(), fileAcc);
    // Nothing else is marked changed at load; the three option boxes are disabled.
    for (int r = 0; r <= kUltimaRigaSetup; ++r)
        QVERIFY2(r == rigaFileAcc || !f.DescSetup[r].Modificato, qPrintable(QString::number(r)));
    for (int r : {int(rigaAlimentazione), int(rigaAltezzaAuto), int(rigaCamReset)}) {
        QVERIFY(!Spunta(f, r)->isEnabled());
        QVERIFY(!f.ctl->lbl[r]->isEnabled());
    }
}

void TestFrmSetupO::senzaFileImpostazioni() {
    QFile::remove(stato().FileIni);
    frmSetupO f;
    for (int r = 0; r <= rigaUltimoParametro; ++r)
        if (f.DescSetup[r].Tipo == tipoTesto)
            QCOMPARE(Casella(f, r)->text(), QString());
    for (QCheckBox* c : f.ctl->chk)
        QVERIFY(!c->isChecked());
    QCOMPARE(Lista(f, rigaPorta)->currentIndex(), 0);
    QVERIFY(!QFile::exists(stato().FileIni));
}

void TestFrmSetupO::disposizione_data() {
    QTest::addColumn<int>("pxW");
    QTest::addColumn<int>("pxH");
    QTest::newRow("1024 x 768") << 1024 << 768;
    QTest::newRow("800 x 600") << 800 << 600;
}

void TestFrmSetupO::disposizione() {
    QFETCH(int, pxW);
    QFETCH(int, pxH);
    stato().ScreenW = pxW * 15;
    stato().ScreenH = pxH * 15;
    frmSetupO f;
    f.show();
    const auto& d = f.DescSetup;
    // Every control and label where its row says.
    for (int r = 0; r <= kUltimaRigaSetup; ++r) {
        QWidget* c = d[r].Tipo == tipoTesto   ? static_cast<QWidget*>(f.ctl->txt[d[r].IndiceCtl])
                     : d[r].Tipo == tipoCombo ? static_cast<QWidget*>(f.ctl->cbo[d[r].IndiceCtl])
                                              : static_cast<QWidget*>(f.ctl->chk[d[r].IndiceCtl]);
        QCOMPARE(c->pos(), QPoint(Px(d[r].Sx), Px(d[r].Alto)));
        if (d[r].Etichetta != -1)
            QCOMPARE(f.ctl->lbl[r]->pos(), QPoint(Px(d[r].EtSx), Px(d[r].EtAlto)));
        QCOMPARE(f.ctl->lbl[r]->isVisible(), d[r].Etichetta != -1 && r != rigaRisultati);
        // A label above its box ends its caption's line, descenders included, a pixel above the box.
        if (d[r].Etichetta != -1 && d[r].EtSx == d[r].Sx) {
            const QFontMetrics fm(f.ctl->lbl[r]->font());
            QVERIFY2(Px(d[r].Alto) - Px(d[r].EtAlto) >= fm.ascent() + fm.descent() + 1,
                     qPrintable(QString::number(r)));
            QVERIFY(d[r].EtAlto <= d[r].Alto - ScaleY(200));
        }
    }
    QVERIFY(!Casella(f, rigaRisultati)->isVisible());
    QCOMPARE(f.windowTitle(), TestoMctc(1));
    QCOMPARE(f.cmd[0]->text(), QStringLiteral("Ok"));
    QCOMPARE(f.cmd[1]->text(), TestoMctc(4));
    QVERIFY(!f.cmd[0]->icon().isNull() && !f.cmd[1]->icon().isNull());
    QCOMPARE(f.lblDes[0]->text(), TestoMctc(32));
    QCOMPARE(f.lblDes[1]->text(), TestoMctc(31));
    QVERIFY(!f.lblDes[0]->isEnabled());
    if (pxW == 1024) {
        // On the design screen every scaling is the identity.
        QCOMPARE(d[0].Sx, short(200));
        QCOMPARE(d[5].Alto, short(400 + 3500));
        // 200 above the box, and three pixels higher: the caption's line, descenders included, is 15
        // pixels high and keeps one pixel clear of the box.
        QCOMPARE(d[5].EtAlto, short(400 + 3500 - 200 - 3 * 15));
        QCOMPARE(d[7].Sx, short(200 + 3595));
        QCOMPARE(d[7].Alto, short(400 + 5500));
        QCOMPARE(d[7].EtSx, short(200));
        QCOMPARE(d[18].Sx, short(200 + 6990));
        QCOMPARE(d[18].Alto, short(400 + 9000));
        QCOMPARE(d[21].Alto, short(400 + 1700));
        QCOMPARE(d[28].Alto, short(400 + 4800));
        QCOMPARE(d[28].EtSx, short(5400));
        QCOMPARE(d[31].Sx, short(12000));
        QCOMPARE(d[31].Alto, short(8400));
        QCOMPARE(Casella(f, 0)->width(), Px(2895));
        QCOMPARE(Casella(f, rigaDati)->width(), Px(3095));
        QCOMPARE(Lista(f, rigaPorta)->width(), Px(2395));
        QCOMPARE(f.cmd[0]->geometry(), RectTw(4080, 11520 - 1000, 2010, 810));
        QCOMPARE(f.cmd[1]->geometry(), RectTw(9080, 11520 - 1000, 2010, 810));
        QCOMPARE(f.cmd[0]->font().pointSize(), 14);
        QCOMPARE(f.lblDes[1]->pos(), QPoint(Px(200 + 3595 + 3400), Px(400 + 5200)));
        QCOMPARE(CorniciDisegnate(&f), (QList<QRect>{QRect(QPoint(100, 100), QPoint(3500, 4500)),
                                                     QRect(QPoint(100, 5000), QPoint(11000, 10000)),
                                                     QRect(QPoint(4500, 100), QPoint(9000, 4500)),
                                                     QRect(QPoint(9500, 100), QPoint(13500, 4000)),
                                                     QRect(QPoint(11500, 6000), QPoint(15000, 7000)),
                                                     QRect(QPoint(11500, 8000), QPoint(15000, 9000))}));
    } else {
        // 800 x 600: the buttons keep their designed font size.
        QCOMPARE(d[0].Sx, short(156));
        QCOMPARE(d[31].Sx, short(9375));
        QCOMPARE(f.cmd[0]->font().pointSizeF(), 9.75);
        QCOMPARE(f.cmd[1]->geometry(), RectTw(7094, 9000 - 781, 1570, 633));
    }
}

void TestFrmSetupO::tasti() {
    frmSetupO f;
    f.show();
    Eventi eventi(&f);
    // Locked rows swallow typed keys; so does every list.
    for (int r : {0, 4, int(rigaPrimoLimite)}) {
        const QString prima = Casella(f, r)->text();
        Casella(f, r)->setFocus();
        QTest::keyClicks(Casella(f, r), QStringLiteral("x9"));
        QCOMPARE(Casella(f, r)->text(), prima);
    }
    for (int r : {int(rigaLingua), int(rigaPorta)}) {
        QComboBox* box = Lista(f, r);
        const int prima = box->currentIndex();
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("cIngl "));
        QCOMPARE(box->currentIndex(), prima);
        QVERIFY(!f.DescSetup[r].Modificato);
    }
    QVERIFY(eventi.codici.isEmpty());
    // The operator's row takes them.
    Lascia(f, rigaOperatore, QStringLiteral("Rossi"));
    QCOMPARE(f.DescSetup[rigaOperatore].Valore, QStringLiteral("Rossi"));
    QVERIFY(f.DescSetup[rigaOperatore].Modificato);
}

void TestFrmSetupO::limitiIntensita_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<bool>("accettato");
    QTest::newRow("decimal comma in Italian") << "it_IT"
                                              << "segreto"
                                              << "1234,5" << true;
    QTest::newRow("decimal point in C") << "C"
                                        << "segreto"
                                        << "95000.5" << true;
    QTest::newRow("not a number") << "it_IT"
                                  << "segreto"
                                  << "12a" << false;
    QTest::newRow("wrong password") << "C"
                                    << "Segreto" << QString() << false;
    QTest::newRow("no password typed") << "C"
                                       << "" << QString() << false;
}

void TestFrmSetupO::limitiIntensita() {
    QFETCH(QString, locale);
    QFETCH(QString, password);
    QFETCH(QString, testo);
    QFETCH(bool, accettato);
    QLocale::setDefault(QLocale(locale));
    MessaggiCatturati messaggi;
    auto* f = new frmSetupO;
    f->show();
    QVERIFY(Casella(*f, rigaPrimoLimite)->isReadOnly());

    RispondiPassword(password);
    Spunta(*f, rigaSblocco)->click();
    const bool giusta = password == limiti().PwdSetup;
    QCOMPARE(Spunta(*f, rigaSblocco)->isChecked(), giusta);
    for (int r = rigaPrimoParametro; r <= rigaUltimoParametro; ++r) {
        const bool aperta = giusta && r >= rigaPrimoLimite && r <= rigaUltimoLimite;
        QCOMPARE(Casella(*f, r)->isReadOnly(), !aperta);
        QCOMPARE(f->DescSetup[r].Modificabile, aperta);
    }
    QCOMPARE(f->lblDes[0]->isEnabled(), giusta);
    if (!giusta)
        return;

    Lascia(*f, rigaPrimoLimite, testo);
    if (!accettato) {
        QTRY_COMPARE(messaggi.testi, QStringList{TestoMctc(kTxtValoreNonValido)});
        QTRY_VERIFY(Casella(*f, rigaPrimoLimite)->hasFocus());
        QVERIFY(!f->DescSetup[rigaPrimoLimite].Modificato);
        delete f;
        return;
    }
    QVERIFY(messaggi.testi.isEmpty());
    QPointer<frmSetupO> w(f);
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QTRY_VERIFY(w.isNull());
    // Stored exactly as typed.
    QCOMPARE(Leggi("PARAMETRI", "LuxMaxAnab"), testo);
}

void TestFrmSetupO::ogniAttoUnaVolta_data() {
    QTest::addColumn<int>("riga");
    QTest::addColumn<bool>("tastiera");
    QTest::newRow("unlock box, mouse") << int(rigaSblocco) << false;
    QTest::newRow("unlock box, Space") << int(rigaSblocco) << true;
    QTest::newRow("model list, mouse") << int(rigaModello) << false;
    QTest::newRow("model list, keyboard") << int(rigaModello) << true;
}

void TestFrmSetupO::ogniAttoUnaVolta() {
    // The handlers that change their own control while the operator's click is in progress: a refused
    // password unticks the unlock box, a failed instrument read puts the model list back on its first
    // entry. Every later act of the operator on that control still reaches its handler, once.
    QFETCH(int, riga);
    QFETCH(bool, tastiera);
    frmSetupO f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));

    if (riga == rigaSblocco) {
        QCheckBox* box = Spunta(f, rigaSblocco);
        // Each act: the password typed when the dialog shows (none expected when null), then whether
        // the box is ticked and the limits open.
        struct Atto {
            const char* password;
            bool sbloccati;
        };
        const Atto atti[] = {{"sbagliata", false}, {"segreto", true}, {nullptr, false}, {"segreto", true}};
        for (const Atto& a : atti) {
            AlPrimoModale<dlgPwd> risposta([&a](dlgPwd* d) {
                d->txtPwd->setText(QLatin1String(a.password));
                QTest::keyClick(d->txtPwd, Qt::Key_Return);
            });
            if (tastiera) {
                QVERIFY(DaiFuoco(box));
                QTest::keyClick(box, Qt::Key_Space);
            } else {
                QTest::mouseClick(box, Qt::LeftButton);
            }
            QCOMPARE(risposta.visto(), a.password != nullptr);
            QCOMPARE(box->isChecked(), a.sbloccati);
            for (int r = rigaPrimoParametro; r <= rigaUltimoParametro; ++r) {
                const bool aperta = a.sbloccati && r >= rigaPrimoLimite && r <= rigaUltimoLimite;
                QCOMPARE(Casella(f, r)->isReadOnly(), !aperta);
            }
        }
        return;
    }

    // No instrument: each pick of the model starts one read, which fails.
    QComboBox* lista = Lista(f, rigaModello);
    for (int volta = 0; volta < 2; ++volta) {
        QList<short> esito;
        AlPrimoModale<frmComm> lettura([&esito](frmComm* c) {
            QObject::connect(c, &frmComm::Notifica,
                             [&esito](short& codice, const QVariant&) { esito << codice; });
        });
        if (tastiera) {
            QVERIFY(DaiFuoco(lista));
            QTest::keyClick(lista, Qt::Key_Down, Qt::AltModifier);
            QTRY_VERIFY(lista->view()->isVisible());
            QTest::keyClick(lista->view(), Qt::Key_Return);
        } else {
            ScegliVoce(lista, 0);
        }
        QTRY_VERIFY(lettura.visto());
        QTRY_COMPARE(esito, QList<short>{ntfCommFallito});
        QCOMPARE(lista->currentIndex(), 0);
    }
}

void TestFrmSetupO::parametroBloccatoNonTrattiene() {
    // A locked parameter whose stored value is empty (DevVertAbb) or not a number (DevOrizAnab) lets
    // the focus go: it is not checked.
    MessaggiCatturati messaggi;
    frmSetupO f;
    f.show();
    for (int r : {7, 10}) {
        Lascia(f, r);
        QTRY_VERIFY(!Casella(f, r)->hasFocus());
        QVERIFY(f.DescSetup[r].Modificato);
    }
    QCOMPARE(Casella(f, 7)->text(), QStringLiteral("abc"));
    QVERIFY(messaggi.testi.isEmpty());
}

void TestFrmSetupO::cartellaDati_data() {
    QTest::addColumn<QString>("cartella"); // under the test's folder; "" = nothing typed
    QTest::addColumn<bool>("barra");       // typed with its final separator
    QTest::addColumn<bool>("esiste");
    QTest::addColumn<bool>("passaALocale"); // the mode row switched to local before
    QTest::addColumn<QString>("chiaveDati");
    QTest::addColumn<QString>("chiaveRisultati");
    QTest::newRow("existing, no separator, network") << "acc" << false << true << false << "ReteDati"
                                                     << "ReteRisultati";
    QTest::newRow("existing, separator, switched to local") << "acc" << true << true << true << "DirDati"
                                                            << "DirRisultati";
    QTest::newRow("missing folder") << "nowhere" << false << false << false << "ReteDati"
                                    << "ReteRisultati";
}

void TestFrmSetupO::cartellaDati() {
    QFETCH(QString, cartella);
    QFETCH(bool, barra);
    QFETCH(bool, esiste);
    QFETCH(bool, passaALocale);
    QFETCH(QString, chiaveDati);
    QFETCH(QString, chiaveRisultati);
    const QString percorso = folder_->file(cartella);
    if (esiste)
        QVERIFY(QDir().mkpath(percorso));
    MessaggiCatturati messaggi;
    const QByteArray prima = folder_->read("lampavista.ini");
    frmSetupO f;
    f.show();
    if (passaALocale) {
        ScegliVoce(Lista(f, rigaModalita), 1);
        // The folder rows show the local keys at once.
        QCOMPARE(Casella(f, rigaDati)->text(), QStringLiteral("/locale/dati/"));
        QCOMPARE(f.DescSetup[rigaRisultati].Valore, QStringLiteral("/locale/ris/"));
    }
    Lascia(f, rigaDati, barra ? percorso + "/" : percorso);
    QCOMPARE(Casella(f, rigaDati)->text(), percorso + "/");
    QVERIFY(f.DescSetup[rigaDati].Modificato);
    QVERIFY(messaggi.testi.isEmpty());
    if (!esiste) {
        QCOMPARE(folder_->read("lampavista.ini"), prima);
        return;
    }
    QCOMPARE(Leggi("MCTC", chiaveDati), percorso + "/");
    QCOMPARE(Leggi("MCTC", chiaveRisultati), percorso + "/");
    // The other mode's folders stay as they were.
    const bool rete = chiaveDati.startsWith("Rete");
    QCOMPARE(Leggi("MCTC", rete ? "DirDati" : "ReteDati"), rete ? "/locale/dati/" : "/rete/dati/");
}

void TestFrmSetupO::spunteAlCaricamento_data() {
    QTest::addColumn<QByteArray>("valore"); // stored under each flag of rows 22-27
    QTest::addColumn<int>("atteso");        // Qt::CheckState of each box
    QTest::newRow("0") << QByteArray("0") << int(Qt::Unchecked);
    QTest::newRow("1") << QByteArray("1") << int(Qt::Checked);
    QTest::newRow("2") << QByteArray("2") << int(Qt::PartiallyChecked);
    QTest::newRow("2 with blanks") << QByteArray(" 2 ") << int(Qt::PartiallyChecked);
    QTest::newRow("3") << QByteArray("3") << int(Qt::Unchecked);
    QTest::newRow("junk") << QByteArray("abc") << int(Qt::Unchecked);
    QTest::newRow("2.0") << QByteArray("2.0") << int(Qt::Unchecked);
}

void TestFrmSetupO::spunteAlCaricamento() {
    // Every flag stored alike; the start-up flags off (start-up reads only "1" as on). A ticked box is
    // a click at load and is written back by Ok; a greyed or unticked one is not the operator's change:
    // Ok leaves its stored text and its flag alone. The file ends as it was.
    QFETCH(QByteArray, valore);
    QFETCH(int, atteso);
    QByteArray ini = kIni;
    for (const char* chiave :
         {"IniFile", "Esce", "ControlloVisivo", "AllarmeAcustico", "Alimentazione", "AltezzaFaroAuto"})
        for (const char* prima : {"=0", "=1"})
            ini.replace(chiave + QByteArray(prima), chiave + ("=" + valore));
    folder_->write("lampavista.ini", ini);
    Stato& s = stato();
    s.gIniFile = s.gControlloVisivo = s.gAllarmeAcustico = s.gAltezzaFaroAuto = false;
    const bool spuntata = atteso == Qt::Checked;

    auto* f = new frmSetupO;
    f->show();
    Eventi eventi(f);
    for (int r = rigaFileAcc; r <= rigaAltezzaAuto; ++r) {
        QCOMPARE(int(Spunta(*f, r)->checkState()), atteso);
        QCOMPARE(f->DescSetup[r].Modificato, spuntata);
    }
    // The mode and folder rows open only for a ticked acceptance box.
    QCOMPARE(Lista(*f, rigaModalita)->isEnabled(), spuntata);

    QPointer<frmSetupO> w(f);
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QTRY_VERIFY(w.isNull());
    QCOMPARE(folder_->read("lampavista.ini"), ini);
    QCOMPARE(eventi.codici, spuntata ? (QList<short>{4, 1}) : (QList<short>{1}));
    QCOMPARE(s.gIniFile, spuntata);
    QCOMPARE(s.gControlloVisivo, spuntata);
    QCOMPARE(s.gAllarmeAcustico, spuntata);
    QCOMPARE(s.gAltezzaFaroAuto, spuntata);
}

void TestFrmSetupO::spuntaGrigiaCliccata() {
    // A click on a greyed box ticks it; further clicks tick and untick it, never grey it. Ok stores what
    // the operator left; a greyed box nobody touched keeps its "2".
    QByteArray ini = kIni;
    ini.replace("IniFile=1", "IniFile=2")
        .replace("ControlloVisivo=0", "ControlloVisivo=2")
        .replace("AllarmeAcustico=1", "AllarmeAcustico=2")
        .replace("Esce=0", "Esce=2");
    folder_->write("lampavista.ini", ini);
    stato().gIniFile = false;
    auto* f = new frmSetupO;
    f->show();
    Eventi eventi(f);
    QCheckBox* fileAcc = Spunta(*f, rigaFileAcc);
    QCheckBox* controllo = Spunta(*f, rigaControlloVisivo);
    QCOMPARE(fileAcc->checkState(), Qt::PartiallyChecked);

    QTest::mouseClick(fileAcc, Qt::LeftButton);
    QCOMPARE(fileAcc->checkState(), Qt::Checked);
    QCOMPARE(f->DescSetup[rigaFileAcc].Valore, QStringLiteral("1"));
    QVERIFY(f->DescSetup[rigaFileAcc].Modificato);
    // Ticked like any acceptance box: the mode and folder rows open.
    QVERIFY(Lista(*f, rigaModalita)->isEnabled());
    for (Qt::CheckState atteso : {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked}) {
        QTest::mouseClick(controllo, Qt::LeftButton);
        QCOMPARE(controllo->checkState(), atteso);
    }
    QVERIFY(!f->DescSetup[rigaAllarme].Modificato);

    QPointer<frmSetupO> w(f);
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QTRY_VERIFY(w.isNull());
    QCOMPARE(Leggi("MCTC", "IniFile"), QStringLiteral("1"));
    QCOMPARE(Leggi("MCTC", "ControlloVisivo"), QStringLiteral("0"));
    QCOMPARE(Leggi("MCTC", "AllarmeAcustico"), QStringLiteral("2"));
    QCOMPARE(Leggi("MCTC", "Esce"), QStringLiteral("2"));
    QCOMPARE(eventi.codici, (QList<short>{4, 1}));
    QVERIFY(stato().gIniFile);
    QVERIFY(!stato().gControlloVisivo);
}

void TestFrmSetupO::okSenzaModifiche() {
    // The flags stored as "1" are written back unchanged and the acceptance row raises 4; nothing else
    // changes, the window closes and the MCTC folders are recomputed.
    stato().gCartellaAcc = QStringLiteral("stale/");
    auto* f = new frmSetupO;
    f->show();
    Eventi eventi(f);
    QPointer<frmSetupO> w(f);
    const QByteArray prima = folder_->read("lampavista.ini");
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QCOMPARE(eventi.codici, (QList<short>{4, 1}));
    QTRY_VERIFY(w.isNull());
    QCOMPARE(folder_->read("lampavista.ini"), prima);
    QCOMPARE(stato().gCartellaAcc, QStringLiteral("/rete/dati/ESITO/"));
    QVERIFY(stato().gAllarmeAcustico);
}

void TestFrmSetupO::okOrdineDelleAzioni() {
    // Operator, mode and acceptance box changed before one Ok: the settings are written first, then the
    // instrument window writes identity and operator, then the mode and folders change, then the
    // acceptance flag and Notifica 4, then Notifica 1.
    SimProcess sim;
    QVERIFY(UsaSimulatore(sim));
    auto* f = new frmSetupO;
    f->show();
    Eventi eventi(f);
    QStringList& registro = eventi.registro;
    QuandoModale<frmComm>([&registro](frmComm* c) {
        registro << QStringLiteral("instrument, operator stored %1, local %2")
                        .arg(Leggi("VEICOLO", "Operatore"))
                        .arg(stato().gModalita);
        QCOMPARE(c->ModeService, quint8(msScriviIdentita));
    });
    Lascia(*f, rigaOperatore, QStringLiteral("Verdi"));
    ScegliVoce(Lista(*f, rigaModalita), 1);
    Spunta(*f, rigaFileAcc)->click();
    QVERIFY(!Lista(*f, rigaModalita)->isEnabled());
    QPointer<frmSetupO> w(f);
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QTRY_VERIFY(w.isNull());

    QCOMPARE(registro,
             (QStringList{"instrument, operator stored Verdi, local 0", "Notifica 4", "Notifica 1"}));
    QCOMPARE(eventi.modalitaAllaNotifica, (QList<bool>{true, true}));
    QCOMPARE(sim.wire(), kScritturaVerdi);
    QCOMPARE(misura().DatiStrumento, (QStringList{"KT5", "Acme", "OM1", "S9", "31/12/2030", "Verdi"}));
    QCOMPARE(Leggi("MCTC", "Modalita"), QStringLiteral("1"));
    QCOMPARE(Leggi("MCTC", "IniFile"), QStringLiteral("0"));
    QVERIFY(stato().gModalita);
    QVERIFY(!stato().gIniFile);
    QCOMPARE(stato().gCartellaAcc, QStringLiteral("/locale/dati/DIR_FAR/"));
    // The write completed with no model read in this run: the calibration is untouched.
    QCOMPARE(Leggi("CALIBRAZIONE_COM", "MaxManopola"), QStringLiteral("9"));
    QCOMPARE(Leggi("CALIBRAZIONE_COM", "S1"), QString());
}

void TestFrmSetupO::okSenzaStrumento() {
    // No instrument: the instrument window fails, Ok still stores everything and closes.
    auto* f = new frmSetupO;
    f->show();
    Eventi eventi(f);
    QList<short> esitoComm;
    QuandoModale<frmComm>([&esitoComm](frmComm* c) {
        QObject::connect(c, &frmComm::Notifica,
                         [&esitoComm](short& codice, const QVariant&) { esitoComm << codice; });
    });
    Lascia(*f, rigaOperatore, QStringLiteral("Neri"));
    QPointer<frmSetupO> w(f);
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QTRY_VERIFY(w.isNull());
    QCOMPARE(esitoComm, QList<short>{ntfCommFallito});
    QCOMPARE(eventi.codici, (QList<short>{4, 1}));
    QCOMPARE(Leggi("VEICOLO", "Operatore"), QStringLiteral("Neri"));
}

void TestFrmSetupO::sceltaLinguaEPorta() {
    stato().gIniFile = false;
    folder_->write("lampavista.ini", QByteArray(kIni).replace("IniFile=1", "IniFile=0"));
    auto* f = new frmSetupO;
    f->show();
    Eventi eventi(f);
    // English: LinguaSel and Notifica 2 at once, the labels recaptioned; the results folder's label
    // stays hidden.
    ScegliVoce(Lista(*f, rigaLingua), 2);
    QCOMPARE(stato().LinguaSel, QStringLiteral("EN"));
    QCOMPARE(eventi.codici, QList<short>{2});
    QCOMPARE(f->ctl->lbl[rigaOperatore]->text(), TestoMctc(142));
    QCOMPARE(f->ctl->lbl[rigaOperatore]->text(), QStringLiteral("Operator"));
    QCOMPARE(f->cmd[1]->text(), QStringLiteral("Periodic verification"));
    QCOMPARE(f->lblDes[0]->text(), QStringLiteral("Dipped beam"));
    QVERIFY(!f->ctl->lbl[rigaRisultati]->isVisible());
    QCOMPARE(f->cmd[0]->text(), QStringLiteral("Ok"));

    ScegliVoce(Lista(*f, rigaPorta), 11);
    QCOMPARE(Lista(*f, rigaPorta)->currentText(), QStringLiteral("COM12"));
    QPointer<frmSetupO> w(f);
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QTRY_VERIFY(w.isNull());
    QCOMPARE(eventi.codici, (QList<short>{2, 1}));
    QCOMPARE(Leggi("IMPOSTAZIONI", "Lingua"), QStringLiteral("en"));
    QCOMPARE(Leggi("COMM", "Num"), QStringLiteral("12"));
}

void TestFrmSetupO::languageChangedTwice() {
    // The list is built once, at loading, in the language of the moment; a second change in the same
    // window is matched against the texts of the first change's language and still finds its code.
    auto* f = new frmSetupO;
    f->show();
    Eventi eventi(f);
    const QStringList nomi = {QStringLiteral("Italiano"), QStringLiteral("Fran\u00E7ais"),
                              QStringLiteral("English"), QStringLiteral("Espa\u00F1ol"),
                              QStringLiteral("Deutsch")};
    ScegliVoce(Lista(*f, rigaLingua), 2);
    QCOMPARE(stato().LinguaSel, QStringLiteral("EN"));
    ScegliVoce(Lista(*f, rigaLingua), 4);
    QCOMPARE(stato().LinguaSel, QStringLiteral("DE"));
    QCOMPARE(eventi.codici, (QList<short>{2, 2}));
    QCOMPARE(f->ctl->lbl[rigaOperatore]->text(), QStringLiteral("Pr\u00FCfer"));
    QComboBox* lista = Lista(*f, rigaLingua);
    QStringList voci;
    for (int i = 0; i < lista->count(); ++i)
        voci << lista->itemText(i);
    QCOMPARE(voci, nomi);

    QPointer<frmSetupO> w(f);
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QTRY_VERIFY(w.isNull());
    QCOMPARE(Leggi("IMPOSTAZIONI", "Lingua"), QStringLiteral("de"));
}

void TestFrmSetupO::fileAccettazione() {
    auto* f = new frmSetupO;
    f->show();
    Eventi eventi(f);
    QVERIFY(Lista(*f, rigaModalita)->isEnabled());
    Spunta(*f, rigaFileAcc)->click();
    // Locked at once.
    QVERIFY(!Lista(*f, rigaModalita)->isEnabled());
    QVERIFY(Casella(*f, rigaDati)->isReadOnly());
    QVERIFY(!f->ctl->lbl[rigaModalita]->isEnabled());
    QVERIFY(!f->DescSetup[rigaDati].Modificabile);
    Spunta(*f, rigaFileAcc)->click();
    QVERIFY(Lista(*f, rigaModalita)->isEnabled());
    QVERIFY(!Casella(*f, rigaDati)->isReadOnly());
    Spunta(*f, rigaFileAcc)->click();
    QPointer<frmSetupO> w(f);
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QTRY_VERIFY(w.isNull());
    QCOMPARE(eventi.codici, (QList<short>{4, 1}));
    QCOMPARE(Leggi("MCTC", "IniFile"), QStringLiteral("0"));
    QVERIFY(!stato().gIniFile);
}

void TestFrmSetupO::modello_data() {
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QStringList>("identita"); // LAMPAVISTA keys, then the operator, after the pick
    QTest::addColumn<QString>("maxManopola");
    QTest::addColumn<QString>("s8");
    QTest::newRow("identity with operator")
        << QStringList{"--identity", "KT5,Ottica,OM-77,SN-42,30/06/2031,Gialli", "--calibration",
                       "900,40,110,210,310,410,510,610,710,810"}
        << QStringList{"KT5", "Ottica", "OM-77", "SN-42", "30/06/2031", "Gialli"} << "900"
        << "810";
    // Five identity fields: the reply's check character is not taken for an operator.
    QTest::newRow("identity without operator")
        << QStringList{}
        << QStringList{"KT5", "Lampavista Sim", "OM-0001", "SIM00001", "31/12/2030", "Bianchi"} << "950"
        << "800";
    QTest::newRow("silent instrument")
        << QStringList{"--silence", "100"} << QStringList{"KT5", "Acme", "OM1", "S9", "31/12/2030", "Bianchi"}
        << "9"
        << "";
}

void TestFrmSetupO::modello() {
    QFETCH(QStringList, argomenti);
    QFETCH(QStringList, identita);
    QFETCH(QString, maxManopola);
    QFETCH(QString, s8);
    SimProcess sim(argomenti);
    QVERIFY(UsaSimulatore(sim));
    auto* f = new frmSetupO;
    f->show();
    Eventi eventi(f);
    ScegliVoce(Lista(*f, rigaModello), 0);

    const char* chiavi[5] = {"Comm_Modello", "Comm_Marca", "Comm_NOmologazione", "Comm_NSerie",
                             "Comm_ScadRevisione"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(Leggi("LAMPAVISTA", chiavi[i]), identita[i]);
        QCOMPARE(Casella(*f, i)->text(), identita[i]);
    }
    QCOMPARE(Leggi("VEICOLO", "Operatore"), identita[5]);
    QCOMPARE(Casella(*f, rigaOperatore)->text(), identita[5]);
    QCOMPARE(Leggi("CALIBRAZIONE_COM", "MaxManopola"), maxManopola);
    QCOMPARE(Leggi("CALIBRAZIONE_COM", "S8"), s8);
    QCOMPARE(Lista(*f, rigaModello)->currentIndex(), 0);
    // The rows hold what the settings file now holds: Ok writes none of them back.
    for (int r = 0; r <= rigaOperatore; ++r) {
        QCOMPARE(f->DescSetup[r].Valore, identita[r]);
        QVERIFY(!f->DescSetup[r].Modificato);
    }
    QVERIFY(eventi.codici.isEmpty());

    QPointer<frmSetupO> w(f);
    QTest::mouseClick(f->cmd[0], Qt::LeftButton);
    QTRY_VERIFY(w.isNull());
    QCOMPARE(Leggi("IMPOSTAZIONI", "ModSeriale"), QStringLiteral("1"));
    QCOMPARE(eventi.codici, (QList<short>{4, 4, 1}));
    QCOMPARE(Leggi("LAMPAVISTA", "Comm_Marca"), identita[1]);
}

void TestFrmSetupO::nonTrattiene_data() {
    // What fails: the stored data folder's lookup ("loop" of links, a "file" in a folder's place, a
    // "share" gone stale, a "shareIo" that stopped answering), or every write of the settings file (a
    // "readOnly" share, a "full" disk; "readOnlyOk", a read-only share and a data folder that is not
    // there, so that Ok's own writes are the only ones tried).
    QTest::addColumn<QString>("guasto");
    // The data-folder row locked (acceptance files off) rather than editable.
    QTest::addColumn<bool>("bloccata");
    // How the operator tries to leave: "ok"; "verifica", the periodic verification with its password
    // cancelled, then Ok; "tab" out of the data-folder box, twice, then Ok; "spunta", a click on the
    // acceptance box from the data-folder box, then Ok.
    QTest::addColumn<QString>("via");
    QTest::newRow("loop of links, editable, Ok") << "loop" << false << "ok";
    QTest::newRow("loop of links, locked, Tab") << "loop" << true << "tab";
    QTest::newRow("through a file, editable, acceptance box") << "file" << false << "spunta";
    QTest::newRow("through a file, locked, Ok") << "file" << true << "ok";
    QTest::newRow("stale share, editable, verification") << "share" << false << "verifica";
    QTest::newRow("stale share, locked, acceptance box") << "share" << true << "spunta";
    QTest::newRow("share I/O error, editable, Tab") << "shareIo" << false << "tab";
    QTest::newRow("share I/O error, locked, verification") << "shareIo" << true << "verifica";
    QTest::newRow("read-only settings, locked, Ok") << "readOnly" << true << "ok";
    QTest::newRow("read-only settings, editable, Tab") << "readOnly" << false << "tab";
    QTest::newRow("read-only settings, no data folder, locked, Ok") << "readOnlyOk" << true << "ok";
    QTest::newRow("full disk, editable, verification") << "full" << false << "verifica";
    QTest::newRow("full disk, locked, acceptance box") << "full" << true << "spunta";
}

void TestFrmSetupO::nonTrattiene() {
    // The window covers the screen and has no other way out than its buttons and keys. A failure the
    // operator cannot correct from inside it is told once, and the window still lets him go: nothing
    // that failed is stored, and nothing goes on as if it had been.
    QFETCH(QString, guasto);
    QFETCH(bool, bloccata);
    QFETCH(QString, via);
    Stato& s = stato();
    const bool soloOk = guasto == QLatin1String("readOnlyOk");
    const bool impostazioni =
        guasto == QLatin1String("readOnly") || guasto == QLatin1String("full") || soloOk;
    const bool locale = guasto == QLatin1String("file");
    const QString cartella = folder_->file(QStringLiteral("rete"));
    const QString chiaveDati = locale ? QStringLiteral("DirDati") : QStringLiteral("ReteDati");

    int errore = 0;
    std::unique_ptr<TestShare> share;
    std::unique_ptr<DiscoPieno> disco;
    if (guasto == QLatin1String("loop")) {
        QString nonQui;
        MakeUnreadable(cartella, guasto, {}, nonQui);
        QVERIFY2(nonQui.isEmpty(), qPrintable(nonQui));
        errore = ELOOP;
    } else if (guasto == QLatin1String("file")) {
        WriteBytes(cartella, "not a folder");
        errore = ENOTDIR;
    } else if (guasto.startsWith(QLatin1String("share"))) {
        const QString contenuto = folder_->file(QStringLiteral("contenuto"));
        WriteBytes(contenuto, "[Prenotazione]\r\n");
        const bool io = guasto == QLatin1String("shareIo");
        share = std::make_unique<TestShare>(cartella, contenuto, QStringList{QStringLiteral("A.acc")},
                                            io ? QStringLiteral("lookup-io") : QStringLiteral("lookup"));
        if (!share->cannotHere().isEmpty())
            QSKIP(qPrintable(share->cannotHere()));
        QVERIFY2(share->mounted(), qPrintable(share->error()));
        errore = io ? EIO : ESTALE;
    } else {
        if (!soloOk)
            QVERIFY(QDir().mkpath(cartella));
        disco = std::make_unique<DiscoPieno>();
        if (!disco->utilizzabile())
            QSKIP("root without a tmpfs: no full disk or read-only share to try");
        s.FileIni = disco->file(QStringLiteral("lampavista.ini"));
    }

    // The stored settings: the data folder, the acceptance box, and a visual-check box ticked at load,
    // which every Ok writes again.
    QByteArray ini = kIni;
    ini.replace("IniFile=1", bloccata ? "IniFile=0" : "IniFile=1");
    ini.replace("ControlloVisivo=0", "ControlloVisivo=1");
    ini.replace("Modalita=0", locale ? "Modalita=1" : "Modalita=0");
    ini.replace(chiaveDati.toLatin1() + "=" + (locale ? "/locale/dati/" : "/rete/dati/"),
                chiaveDati.toLatin1() + "=" + QFile::encodeName(cartella) + "/");
    WriteBytes(s.FileIni, ini);
    s.gIniFile = !bloccata;
    s.gModalita = locale;
    s.gControlloVisivo = false;
    if (guasto == QLatin1String("readOnly") || soloOk)
        errore = disco->SolaLettura();
    else if (guasto == QLatin1String("full"))
        errore = disco->Riempi();
    QVERIFY(errore != 0);

    MessaggiCatturati messaggi;
    QPointer<frmSetupO> w = new frmSetupO;
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    Eventi eventi(w);
    QLineEdit* box = Casella(*w, rigaDati);
    QCheckBox* accettazione = Spunta(*w, rigaFileAcc);
    QCOMPARE(box->text(), cartella + "/");
    QCOMPARE(box->isReadOnly(), bloccata);

    if (via == QLatin1String("tab")) {
        for (int volta = 0; volta < 2; ++volta) {
            QVERIFY(DaiFuoco(box));
            QTest::keyClick(box, Qt::Key_Tab);
            QTRY_VERIFY2(!box->hasFocus(), "the focus was held in the data-folder box");
        }
    } else if (via == QLatin1String("spunta")) {
        // A message shown as the focus leaves the box takes the click that moved it; the next one ticks.
        QVERIFY(DaiFuoco(box));
        QTest::mouseClick(accettazione, Qt::LeftButton);
        if (accettazione->isChecked() != bloccata && messaggi.testi.size() == 1)
            QTest::mouseClick(accettazione, Qt::LeftButton);
        QVERIFY2(accettazione->isChecked() == bloccata, "the acceptance box could not be clicked");
        QVERIFY(!box->hasFocus());
    } else if (via == QLatin1String("verifica")) {
        AlPrimoModale<dlgPwd> password([](dlgPwd* d) { QTest::mouseClick(d->cmd[1], Qt::LeftButton); });
        QTest::mouseClick(w->cmd[1], Qt::LeftButton);
        QVERIFY2(password.visto(), "the verification button did not ask for the password");
        QVERIFY(w && w->isVisible());
    }
    QTest::mouseClick(w->cmd[0], Qt::LeftButton);
    QTRY_VERIFY2(!w, "Ok left the window open");
    QCOMPARE(eventi.codici.value(eventi.codici.size() - 1), short(frmSetupO::ntfChiusura));

    // One message for the cause, none for a row the operator could not change.
    QByteArray atteso = ini;
    if (impostazioni) {
        QCOMPARE(messaggi.testi.size(), 1);
        const QString& testo = messaggi.testi.first();
        // The data folder's store when its box is left, or Ok's first write: the model box, which has
        // the focus as the window opens and is left by the click on Ok.
        const QString chiave = soloOk ? QStringLiteral("[LAMPAVISTA] Comm_Modello") : "[MCTC] " + chiaveDati;
        QVERIFY2(testo.startsWith(TestoMctc(111)) && testo.contains(s.FileIni) && testo.contains(chiave) &&
                     testo.contains(qt_error_string(errore)),
                 qPrintable(testo));
        // Nothing written, and nothing done after the write that failed.
        QVERIFY(!s.gControlloVisivo);
        QCOMPARE(QDir(disco->file({})).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")),
                 QStringList());
    } else {
        const QStringList cartellaIllegibile{TestoMctc(109) + "\r\n" + cartella + "/\r\n" +
                                             qt_error_string(errore)};
        // The acceptance box clicked unlocks a locked row, and the folder it holds is then checked.
        const bool modificabile = !bloccata || via == QLatin1String("spunta");
        QCOMPARE(messaggi.testi, modificabile ? cartellaIllegibile : QStringList{});
        QVERIFY(s.gControlloVisivo);
        // The folder is not stored; the acceptance box is, as clicked.
        if (via == QLatin1String("spunta"))
            QVERIFY(ImpostaChiaveIni(atteso, "MCTC", "IniFile", bloccata ? "1" : "0"));
    }
    QCOMPARE(ReadBytes(s.FileIni), atteso);
}

void TestFrmSetupO::verificaPeriodica_data() {
    QTest::addColumn<QString>("password");
    QTest::newRow("right password") << "segreto";
    QTest::newRow("wrong password") << "Segreto";
}

void TestFrmSetupO::verificaPeriodica() {
    QFETCH(QString, password);
    const bool giusta = password == limiti().PwdSetup;
    auto* f = new frmSetupO;
    f->show();
    QPointer<frmSetupO> w(f);

    // The periodic verification, once it shows: what it loaded, then closed by its cancel button.
    QPointer<frmVerPerO> verifica;
    bool modaleSulSetup = false;
    QString modello;
    AlPrimoModale<frmVerPerO> aperta([&](frmVerPerO* v) {
        verifica = v;
        modaleSulSetup = v->parentWidget() == f;
        modello = v->ctl->txt[0]->text();
        v->cmd[frmVerPerO::cmdAnnulla]->click();
    });
    RispondiPassword(password);
    QTest::mouseClick(f->cmd[1], Qt::LeftButton);

    // The button's handler returns once the verification it opened has closed.
    QCOMPARE(f->EsitoPwd, quint8(giusta ? dlgPwd::pwdCorretta : dlgPwd::pwdErrata));
    QCOMPARE(aperta.visto(), giusta);
    if (giusta) {
        QVERIFY(modaleSulSetup);
        QCOMPARE(modello, QStringLiteral("KT5"));
        QTRY_VERIFY(verifica.isNull());
    }
    // The setup window stays open either way.
    QVERIFY(!w.isNull());
    QVERIFY(f->isVisible());
    delete f;
}

void TestFrmSetupO::identitaDopoScambio_data() {
    // The exchange that stores the identity behind the window's rows: "verifica", the periodic
    // verification opened from the window, its expiry moved a year on and accepted by the instrument;
    // "lettura", the model picked and the instrument's identity and operator read and stored.
    QTest::addColumn<QString>("scambio");
    // How the focus passes the identity boxes: "clic prima", a click in the expiry box before the
    // exchange; "tab dopo" and "tab prima", a click in each identity box and the operator's, each left
    // by Tab, after or before it. "lingua indietro": no identity box is entered; English is picked in the
    // language list before the exchange (the verification stores the language it runs in) and Italian
    // again after it.
    QTest::addColumn<QString>("passaggio");
    // What the instrument received as identity and operator writes, from the exchange on.
    QTest::addColumn<QStringList>("ricevuti");

    const QStringList verifica{"identita KT5,Acme,OM1,S9,15/12/2027", "operatore "};
    const QStringList okVerifica{"identita KT5,Acme,OM1,S9,15/12/2027", "operatore Bianchi"};
    const QStringList okLettura{"identita KT5,Marca Nuova,OM-9,SN-9,01/01/2030", "operatore Gialli"};
    QTest::newRow("verification, expiry clicked before") << "verifica"
                                                         << "clic prima" << verifica;
    QTest::newRow("verification, Tab through after") << "verifica"
                                                     << "tab dopo" << verifica + okVerifica;
    QTest::newRow("verification, Tab through before") << "verifica"
                                                      << "tab prima" << verifica + okVerifica;
    QTest::newRow("model read, expiry clicked before") << "lettura"
                                                       << "clic prima" << QStringList{};
    QTest::newRow("model read, Tab through after") << "lettura"
                                                   << "tab dopo" << okLettura;
    QTest::newRow("model read, Tab through before") << "lettura"
                                                    << "tab prima" << QStringList{};
    QTest::newRow("verification, language set back after it") << "verifica"
                                                              << "lingua indietro" << verifica;
}

void TestFrmSetupO::identitaDopoScambio() {
    // What the window shows, what its Ok stores and what it sends are what was stored last: a box the
    // focus only passed through does not put back, or send, the identity an exchange replaced.
    QFETCH(QString, scambio);
    QFETCH(QString, passaggio);
    QFETCH(QStringList, ricevuti);
    const bool lettura = scambio == QLatin1String("lettura");
    SimProcess sim({"--identity", "KT5,Marca Nuova,OM-9,SN-9,01/01/2030,Gialli"});
    QVERIFY(UsaSimulatore(sim));
    frmVerPerO::ImpostaOrologio([] { return QDate(2026, 12, 15); });
    auto ripristina = qScopeGuard([] { frmVerPerO::ImpostaOrologio({}); });
    const QStringList dopo = lettura
                                 ? QStringList{"KT5", "Marca Nuova", "OM-9", "SN-9", "01/01/2030", "Gialli"}
                                 : QStringList{"KT5", "Acme", "OM1", "S9", "15/12/2027", "Bianchi"};

    QPointer<frmSetupO> w = new frmSetupO;
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    const auto attraversa = [&w] {
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        for (int r = 0; r <= rigaOperatore; ++r) {
            QTest::mouseClick(Casella(*w, r), Qt::LeftButton);
            QTRY_VERIFY(Casella(*w, r)->hasFocus());
            QTest::keyClick(Casella(*w, r), Qt::Key_Tab);
        }
    };
    // The list of `riga` opened by a click, which takes the focus from the box; then the pick of `voce`.
    const auto scegli = [&w](int riga, int voce) {
        QComboBox* lista = Lista(*w, riga);
        QTest::mouseClick(lista, Qt::LeftButton);
        QAbstractItemView* vista = lista->view();
        QTRY_VERIFY(vista->isVisible());
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {},
                          vista->visualRect(vista->model()->index(voce, 0)).center());
        QTRY_VERIFY(!vista->isVisible());
    };
    const bool lingua = passaggio == QLatin1String("lingua indietro");
    if (passaggio == QLatin1String("clic prima")) {
        QTest::mouseClick(Casella(*w, 4), Qt::LeftButton);
        QTRY_VERIFY(Casella(*w, 4)->hasFocus());
    } else if (passaggio == QLatin1String("tab prima")) {
        attraversa();
    } else if (lingua) {
        scegli(rigaLingua, IndiceLingua(QStringLiteral("EN")));
    }

    if (lettura) {
        scegli(rigaModello, 0);
    } else {
        // The verification's own buttons, clicked once it shows; its Ok runs the exchange and closes it.
        bool accettata = false;
        AlPrimoModale<frmVerPerO> verifica([&accettata](frmVerPerO* v) {
            QTest::mouseClick(v->cmd[frmVerPerO::cmdScadenza], Qt::LeftButton);
            QTest::mouseClick(v->cmd[frmVerPerO::cmdOk], Qt::LeftButton);
            accettata = v->bCommOk;
        });
        RispondiPassword(QStringLiteral("segreto"));
        QTest::mouseClick(w->cmd[1], Qt::LeftButton);
        QVERIFY(verifica.visto());
        QVERIFY(accettata);
    }
    QVERIFY(w && w->isVisible());
    const char* chiavi[5] = {"Comm_Modello", "Comm_Marca", "Comm_NOmologazione", "Comm_NSerie",
                             "Comm_ScadRevisione"};
    for (int r = 0; r < 5; ++r) {
        QCOMPARE(Leggi("LAMPAVISTA", chiavi[r]), dopo[r]);
        QCOMPARE(Casella(*w, r)->text(), dopo[r]);
    }
    QCOMPARE(Casella(*w, rigaOperatore)->text(), dopo[rigaOperatore]);

    if (passaggio == QLatin1String("tab dopo"))
        attraversa();
    if (lingua) {
        QCOMPARE(Leggi("IMPOSTAZIONI", "Lingua"), QStringLiteral("EN"));
        scegli(rigaLingua, IndiceLingua(QStringLiteral("IT")));
    }
    QTest::mouseClick(w->cmd[0], Qt::LeftButton);
    QTRY_VERIFY2(!w, "Ok left the window open");
    // The language the operator picked last, though it is the one the window opened with.
    if (lingua)
        QCOMPARE(Leggi("IMPOSTAZIONI", "Lingua"), QStringLiteral("it"));

    for (int r = 0; r < 5; ++r)
        QCOMPARE(Leggi("LAMPAVISTA", chiavi[r]), dopo[r]);
    QCOMPARE(Leggi("VEICOLO", "Operatore"), dopo[rigaOperatore]);
    // Everything the simulator logged before this control line has been read.
    QVERIFY(sim.control(QStringLiteral("silence 0")));
    QCOMPARE(Scritture(sim), ricevuti);
}

QTEST_MAIN(TestFrmSetupO)
#include "tst_frmSetupO.moc"
