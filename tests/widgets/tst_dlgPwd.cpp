// The password dialog: its result byte, the timer interval each action leaves running, and the
// main window's request. The intervals are shortened so nothing waits for seconds.
#include "app/frmMain.h"
#include "base/ini.h"
#include "base/limits.h"
#include "base/state.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "widgets/dlgPwd.h"
#include "widgets/twips.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Distinct short intervals so the one left running tells which rule set it.
constexpr int kAttesa = 120, kPausa = 60, kConferma = 25, kAnnulla = 1;

// Must run before show(): the timer is already running at IntervalloAttesa once the dialog is
// visible. The four values differ, so the interval left running shows which rule chose it.
void Accorcia(dlgPwd* d) {
    d->IntervalloAttesa = kAttesa;
    d->IntervalloPausa = kPausa;
    d->IntervalloConferma = kConferma;
    d->IntervalloAnnulla = kAnnulla;
}

// Scrambles a password the way IMPOSTAZIONI/Pwd stores it (the inverse of DecodificaPwd).
QString Codifica(const QString& chiaro) {
    // Each character is shifted up by its 1-based position, modulo 256. For example, "ab" becomes
    // 'a'+1 = 'b' and 'b'+2 = 'd', giving "bd".
    QString out;
    for (int i = 0; i < chiaro.size(); ++i)
        out += QChar((chiaro.at(i).unicode() + i + 1) % 256);
    return out;
}

// The results a dialog raised, in order (QSignalSpy cannot record a by-reference argument).
struct Esiti {
    explicit Esiti(dlgPwd* d) {
        // The lambda copies the byte the dialog passes by reference. This keeps every result and
        // its order, so a second emission would show as count() == 2.
        QObject::connect(d, &dlgPwd::PwdReady, [this](quint8& r) { valori.append(r); });
    }
    int count() const { return int(valori.size()); }
    QList<int> valori;
};

} // namespace

// Each private slot is run by QTest; the slots ending in _data feed rows to the slot of the same
// name.
class TestDlgPwd : public QObject {
    Q_OBJECT
private slots:
    void init();
    void risultato_data();
    void risultato();
    void intervalliPredefiniti();
    void pulsanti();
    void titoloEDebug();
    void richiediPassword_data();
    void richiediPassword();

private:
    std::unique_ptr<ProgramFolder> folder_;
};

// Runs before every test function, so each one starts with fresh shared state and an
// IMPOSTAZIONI/Pwd key that is empty. Loading the Italian texts gives TestoMctc the captions that
// pulsanti and richiediPassword compare against.
void TestDlgPwd::init() {
    ResetSharedState();
    folder_ = std::make_unique<ProgramFolder>(QByteArray("[IMPOSTAZIONI]\r\nPwd=\r\n"));
    stato().LinguaSel = QStringLiteral("IT");
    CaricaLingua(stato().FileLingueMctc, stato().LinguaSel, 159, stato().strLinguaMctc);
}

// Results are 1 for a match, 2 for a mismatch and 0 for nothing entered or Esc. The interval rules
// are: a full match or Enter gives kConferma, Esc gives kAnnulla, one character gives kAttesa, and
// two or more wrong characters give kPausa. With an empty expected password, no input still counts
// as a match (1).
void TestDlgPwd::risultato_data() {
    QTest::addColumn<QString>("attesa"); // the expected password
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<int>("tasto"); // 0, Qt::Key_Return or Qt::Key_Escape after the text
    QTest::addColumn<int>("intervallo");
    QTest::addColumn<int>("esito");
    const int none = 0, enter = Qt::Key_Return, esc = Qt::Key_Escape;
    QTest::newRow("right password") << "abc"
                                    << "abc" << none << kConferma << 1;
    QTest::newRow("one wrong character") << "abc"
                                         << "x" << none << kAttesa << 2;
    QTest::newRow("several wrong characters") << "abc"
                                              << "xyz" << none << kPausa << 2;
    QTest::newRow("other letter case") << "abc"
                                       << "ABC" << none << kPausa << 2;
    QTest::newRow("nothing typed") << "abc"
                                   << "" << none << kAttesa << 0;
    QTest::newRow("esc after text") << "abc"
                                    << "ab" << esc << kAnnulla << 0;
    QTest::newRow("enter after wrong text") << "abc"
                                            << "xy" << enter << kConferma << 2;
    QTest::newRow("enter with nothing") << "abc"
                                        << "" << enter << kConferma << 0;
    QTest::newRow("keypad enter") << "abc"
                                  << "xy" << int(Qt::Key_Enter) << kConferma << 2;
    QTest::newRow("empty password, no input") << ""
                                              << "" << none << kAttesa << 1;
    QTest::newRow("empty password, esc") << ""
                                         << "" << esc << kAnnulla << 1;
    QTest::newRow("empty password, something typed") << ""
                                                     << "a" << none << kAttesa << 2;
}

void TestDlgPwd::risultato() {
    QFETCH(QString, attesa);
    QFETCH(QString, digitato);
    QFETCH(int, tasto);
    QFETCH(int, intervallo);
    QFETCH(int, esito);

    // The QPointer turns null when the dialog deletes itself, which is what QTRY_VERIFY(!d) waits
    // for.
    QPointer<dlgPwd> d = new dlgPwd;
    Accorcia(d);
    d->PwdCurrent = attesa;
    Esiti spy(d);
    QElapsedTimer clock;
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QCOMPARE(d->tmrPwd->interval(), kAttesa);
    QVERIFY(d->tmrPwd->isActive());
    QVERIFY(d->txtPwd->hasFocus());

    QTest::keyClicks(d->txtPwd, digitato);
    if (tasto)
        QTest::keyClick(d->txtPwd, Qt::Key(tasto));
    // The clock starts after the last key, because that key restarts the timer. The "- 1" in the
    // check allows for timer rounding.
    clock.start();
    QCOMPARE(d->tmrPwd->interval(), intervallo);
    QVERIFY(d->tmrPwd->isActive());
    // The box is disabled after Enter or Esc, or once a non-empty correct password has been typed.
    // For example, "abc" against "abc" leaves it disabled.
    QCOMPARE(d->txtPwd->isEnabled(), !(tasto || (digitato == attesa && !digitato.isEmpty())));

    // It closes on its own, raising the result exactly once, no earlier than the interval.
    QTRY_COMPARE(spy.count(), 1);
    QVERIFY(clock.elapsed() >= intervallo - 1);
    QCOMPARE(spy.valori.at(0), esito);
    QTRY_VERIFY(!d);
    // Checked again after the dialog is gone, to prove that its destruction raised no second
    // result.
    QCOMPARE(spy.count(), 1);
}

void TestDlgPwd::intervalliPredefiniti() {
    // The real intervals, without waiting for them: Esc ends the dialog after 1 ms.
    QPointer<dlgPwd> d = new dlgPwd;
    d->PwdCurrent = QStringLiteral("segreto");
    Esiti spy(d);
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d));
    // The default intervals are 4000 ms for waiting, 2000 ms after several characters, 800 ms for
    // a match and 1 ms for Esc.
    QCOMPARE(d->tmrPwd->interval(), 4000);
    QTest::keyClick(d->txtPwd, 'a');
    QCOMPARE(d->tmrPwd->interval(), 4000);
    QTest::keyClick(d->txtPwd, 'b');
    QCOMPARE(d->tmrPwd->interval(), 2000);
    d->txtPwd->setText(QStringLiteral("segreto"));
    QCOMPARE(d->tmrPwd->interval(), 800);
    d->txtPwd->setEnabled(true);
    QTest::keyClick(d->txtPwd, Qt::Key_Escape);
    QCOMPARE(d->tmrPwd->interval(), 1);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.valori.at(0), 0);
}

void TestDlgPwd::pulsanti() {
    // OK leaves the dialog open (it still closes on its timer); cancel unloads it at once.
    QPointer<dlgPwd> d = new dlgPwd;
    Accorcia(d);
    // "ab" has two characters, so it would set the pause interval. Making that interval 60 seconds
    // keeps the dialog open long enough to check that OK alone closes nothing.
    d->IntervalloPausa = 60000;
    d->PwdCurrent = QStringLiteral("abc");
    Esiti spy(d);
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QCOMPARE(d->cmd[0]->text(), QStringLiteral("OK"));
    QCOMPARE(d->cmd[1]->text(), TestoMctc(106));
    QTest::keyClicks(d->txtPwd, QStringLiteral("ab"));
    QTest::mouseClick(d->cmd[0], Qt::LeftButton);
    QVERIFY(d && d->isVisible());
    QCOMPARE(spy.count(), 0);
    QTest::mouseClick(d->cmd[1], Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // Cancel reports 2, not 0, because text that does not match was already typed.
    QCOMPARE(spy.valori.at(0), 2);
    QTRY_VERIFY(!d);
}

void TestDlgPwd::titoloEDebug() {
    // PwdType 1 upper-cases the caption; PwdDbg fills in the password, which closes with 1.
    QPointer<dlgPwd> d = new dlgPwd;
    Accorcia(d);
    d->PwdTitle = QStringLiteral("Inserire la password");
    d->PwdType = 1;
    d->PwdDbg = true;
    d->PwdCurrent = QStringLiteral("k5");
    Esiti spy(d);
    d->show();
    QCOMPARE(d->windowTitle(), QStringLiteral("INSERIRE LA PASSWORD"));
    QCOMPARE(d->PwdTitle, QStringLiteral("INSERIRE LA PASSWORD"));
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.valori.at(0), 1);
}

void TestDlgPwd::richiediPassword_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<int>("esito");
    QTest::newRow("right") << "Faro7"
                           << "Faro7" << 1;
    QTest::newRow("wrong") << "Faro7"
                           << "faro7" << 2;
    QTest::newRow("abandoned") << "Faro7"
                               << "" << 0;
}

void TestDlgPwd::richiediPassword() {
    QFETCH(QString, password);
    QFETCH(QString, digitato);
    QFETCH(int, esito);
    QVERIFY(ScriviIni(stato().FileIni, QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Pwd"),
                      Codifica(password)));
    frmMain main;
    QCOMPARE(limiti().PwdSetup, password);
    QString titolo;
    QSize interno;
    QRect esterno;
    // The callback is registered before RichiediPassword, which does not return until the dialog
    // ends. Inside it the dialog is inspected, its intervals are shortened, and either Esc or the
    // text followed by '\r' is sent as Return.
    QuandoModale<dlgPwd>([&](dlgPwd* d) {
        titolo = d->windowTitle();
        interno = d->size();
        esterno = d->frameGeometry();
        QVERIFY(!d->PwdDbg);
        QCOMPARE(d->PwdType, quint8(0));
        Accorcia(d);
        if (digitato.isEmpty())
            QTest::keyClick(d->txtPwd, Qt::Key_Escape);
        else
            QTest::keyClicks(d->txtPwd, digitato + QLatin1Char('\r'));
    });
    // "faro7" against "Faro7" gives 2, so the comparison is case-sensitive.
    main.RichiediPassword(limiti().PwdSetup);
    // The result is stored before the modal call returns.
    QCOMPARE(int(main.EsitoPwd), esito);
    QCOMPARE(titolo, TestoMctc(20));
    // Centred on the 1024 x 768 screen, not on a guess at its frame.
    QCOMPARE(interno, QSize(Px(3600), Px(1500)));
    QCOMPARE(esterno.topLeft(), CentroSchermoTest(esterno.size()));
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestDlgPwd)
#include "tst_dlgPwd.moc"
