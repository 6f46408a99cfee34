// Return and the keypad's Enter press the focused button in every window, as Space does, and keep
// what they did in a text box. Each row opens a window as the program does, puts the focus on one of
// its controls and presses the key on it; the row's effect is what the button's handler does (a window
// opens, the window closes) or, for a text box, what the box did before.
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "base/ini.h"
#include "base/limits.h"
#include "base/state.h"
#include "mctc/frmMctcO.h"
#include "setup/frmAnagOffO.h"
#include "setup/frmControlliMctc.h"
#include "setup/frmSetupO.h"
#include "setup/frmVerPerO.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "testrun/frmMctc2.h"
#include "widgets/dlgPwd.h"
#include "widgets/frmMsg.h"
#include "widgets/windows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// One row, once its window is open: the control to press the key on, and whether the expected effect
// has come about. `resta` keeps alive what the effect is watched with.
struct Prova {
    QPointer<QWidget> controllo;
    std::function<bool()> fatto;
    std::shared_ptr<QObject> resta = {}; // what must live as long as the case
};

struct Caso {
    const char* nome;
    std::function<Prova()> apri;
};

template <class W> W* Mostra(W* w) {
    w->show();
    return w;
}

// The window is gone from the screen (closed, or deleted after closing).
std::function<bool()> Chiusa(QWidget* w) {
    return [p = QPointer<QWidget>(w)] { return !p || !p->isVisible(); };
}

// The first modal window of type T shows (the button opened it), and is closed again.
template <class T> Prova ApreModale(QWidget* pulsante) {
    auto watcher = std::make_shared<AlPrimoModale<T>>([](T* w) { w->close(); });
    return {pulsante, [watcher] { return watcher->visto(); }, watcher};
}

// A window of type T, other than those already open, is shown.
template <class T> std::function<bool()> Aperta() {
    QList<QPointer<QWidget>> prima;
    for (QWidget* w : QApplication::topLevelWidgets())
        prima << w;
    return [prima] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<T*>(w) && w->isVisible() && !prima.contains(w))
                return true;
        return false;
    };
}

QLineEdit* PrimoCampoModificabile(const Controlli& ctl) {
    for (QLineEdit* t : ctl.txt)
        if (t->isVisible() && t->isEnabled() && !t->isReadOnly())
            return t;
    return nullptr;
}

QList<Caso> Casi() {
    QList<Caso> c;
    c << Caso{"main menu, setup", [] {
                  auto* m = Mostra(new frmMain);
                  return Prova{m->cmdMnu[frmMain::menuSetup], Aperta<frmSetupO>()};
              }};
    c << Caso{"main menu, workshop registry", [] {
                  auto* m = Mostra(new frmMain);
                  return Prova{m->cmdMnu[frmMain::menuRegistry], Aperta<frmAnagOffO>()};
              }};
    c << Caso{"main menu, about", [] {
                  auto* m = Mostra(new frmMain);
                  return ApreModale<frmAbout>(m->cmdMnu[frmMain::menuAbout]);
              }};
    c << Caso{"main menu, exit", [] {
                  auto* m = Mostra(new frmMain);
                  return Prova{m->cmdMnu[frmMain::menuExit], Chiusa(m)};
              }};
    c << Caso{"about box, Ok", [] {
                  auto* a = Mostra(new frmAbout);
                  return Prova{a->cmd, Chiusa(a)};
              }};
    c << Caso{"vehicle-data screen, close", [] {
                  auto* w = Mostra(new frmMctc2);
                  return Prova{w->cmd[frmMctc2::buttonClose], Chiusa(w)};
              }};
    c << Caso{"setup, periodic verification", [] {
                  // A password is configured: the closed dialog does not go on to the verification.
                  limiti().PwdSetup = QStringLiteral("segreta");
                  auto* w = Mostra(new frmSetupO);
                  return ApreModale<dlgPwd>(w->cmd[1]);
              }};
    c << Caso{"workshop registry, close", [] {
                  auto* w = Mostra(new frmAnagOffO);
                  return Prova{w->cmd[1], Chiusa(w)};
              }};
    c << Caso{"acceptance inbox, exit", [] {
                  auto* w = Mostra(new frmMctcO);
                  return Prova{w->cmd[frmMctcO::buttonExit], Chiusa(w)};
              }};
    c << Caso{"check-levels viewer, close", [] {
                  auto* w = Mostra(new frmControlliMctc);
                  return Prova{w->cmd[0], Chiusa(w)};
              }};
    c << Caso{"periodic verification, cancel", [] {
                  auto* w = Mostra(new frmVerPerO);
                  return Prova{w->cmd[frmVerPerO::cmdAnnulla], Chiusa(w)};
              }};
    c << Caso{"password dialog, cancel", [] {
                  auto* d = Mostra(dlgPwd::PerAzioneProtetta(nullptr, QStringLiteral("segreta")));
                  auto esito = std::make_shared<QSignalSpy>(d, &QDialog::rejected);
                  return Prova{d->cmd[1], [esito] { return esito->size() == 1; }, esito};
              }};
    c << Caso{"message box, OK", [] {
                  MostraMsg(kMsgConOk, kMsgNonModale, false, kColoreSfondo, 0, QStringLiteral("Prova"));
                  frmMsg* box = frmMsg::Corrente();
                  return Prova{box->cmd, Chiusa(box)};
              }};
    // Enter in a text box keeps its meaning: in the password dialog it confirms what was typed; in a
    // data window it presses no button (the dialog's boxes are checked before any button runs).
    c << Caso{
        "password dialog, text box", [] {
            auto* d = Mostra(dlgPwd::PerAzioneProtetta(nullptr, QStringLiteral("segreta")));
            return Prova{d->txtPwd, [t = QPointer<QLineEdit>(d->txtPwd)] { return t && !t->isEnabled(); }};
        }};
    c << Caso{"periodic verification, text box", [] {
                  auto* w = Mostra(new frmVerPerO);
                  auto premuti = std::make_shared<QSignalSpy>(w, &QDialog::finished);
                  return Prova{PrimoCampoModificabile(*w->ctl),
                               [w = QPointer<QWidget>(w), premuti] {
                                   return w && w->isVisible() && premuti->isEmpty();
                               },
                               premuti};
              }};
    c << Caso{"vehicle-data screen, text box", [] {
                  // A valid height: a confirm pressed by the key would start the measurement.
                  if (!ScriviIni(stato().FileIni, QStringLiteral("IMPOSTAZIONI"),
                                 QStringLiteral("AltezzaFaro"), QStringLiteral("80")))
                      return Prova{};
                  auto* w = Mostra(new frmMctc2);
                  auto avvio = std::make_shared<QSignalSpy>(w, &frmMctc2::Notifica);
                  return Prova{
                      PrimoCampoModificabile(*w->ctl),
                      [w = QPointer<QWidget>(w), avvio] { return w && w->isVisible() && avvio->isEmpty(); },
                      avvio};
              }};
    return c;
}

} // namespace

class TestEnterKey : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void invioPremeIlPulsante_data();
    void invioPremeIlPulsante();

private:
    std::unique_ptr<ProgramFolder> dir_;
};

void TestEnterKey::init() {
    ResetSharedState();
    dir_ = std::make_unique<ProgramFolder>(ReadBytes(SourceFile(QStringLiteral("program/lampavista.ini"))));
    MisuraSchermo();
    ImpostaFinestraDati();
    CaricaLingua(stato().FileLingue, stato().LinguaSel, 67, stato().strLingua);
    // No acceptance file waits: the inbox opens on an empty folder.
    stato().gCartellaAcc = dir_->file(QStringLiteral("DIR_FAR/"));
}

void TestEnterKey::cleanup() {
    // A window goes with its holder: each is deleted only while it still exists.
    QList<QPointer<QWidget>> finestre;
    for (QWidget* w : FinestreCaricate())
        finestre << w;
    for (const QPointer<QWidget>& w : finestre)
        delete w.data();
    ChiudiFinestre();
    dir_.reset();
    ResetSharedState();
}

void TestEnterKey::invioPremeIlPulsante_data() {
    QTest::addColumn<int>("caso");
    QTest::addColumn<bool>("tastierino");
    const QList<Caso> casi = Casi();
    for (int i = 0; i < casi.size(); ++i) {
        QTest::newRow(qPrintable(QStringLiteral("%1, Return").arg(casi[i].nome))) << i << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, keypad Enter").arg(casi[i].nome))) << i << true;
    }
}

void TestEnterKey::invioPremeIlPulsante() {
    QFETCH(int, caso);
    QFETCH(bool, tastierino);
    const Prova prova = Casi().at(caso).apri();
    QVERIFY(prova.controllo);
    QVERIFY(QTest::qWaitForWindowExposed(prova.controllo->window()));
    QVERIFY(DaiFuoco(prova.controllo));
    QVERIFY(!prova.fatto() || qobject_cast<QLineEdit*>(prova.controllo.data()));

    if (tastierino)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prova.fatto(), 2000);
}

QTEST_MAIN(TestEnterKey)
#include "tst_enterKey.moc"
