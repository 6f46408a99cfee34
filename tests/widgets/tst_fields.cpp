// The field engine over a table with one row of each kind, and the check that runs before a text box
// loses the focus. Mouse input goes through the window system, as real clicks do.
#define QTEST_QPA_MOUSE_HANDLING
#include "base/fieldformat.h"
#include "base/ini.h"
#include "base/state.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "widgets/fields.h"
#include "widgets/twips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

const QByteArray kIni = "[PROVA]\r\n"
                        "Testo=ciao\r\n"
                        "Sola=fisso\r\n"
                        "Data=24031999\r\n"
                        "Data7=2403199\r\n"
                        "Ora=083015\r\n"
                        "Scelta=a\r\n"
                        "SpuntaS=S\r\n"
                        "SpuntaN=N\r\n"
                        "Spunta1=1\r\n"
                        "Nascosto=valore\r\n";

// The engine's controls, recording every object whose events they filter.
class ControlliOsservati : public Controlli {
public:
    using Controlli::Controlli;
    QList<QPointer<QObject>> osservati;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        osservati.append(watched);
        return Controlli::eventFilter(watched, event);
    }
};

// A data window following the engine's pattern, with counters on its handlers.
class Finestra : public QWidget {
public:
    Finestra() {
        resize(900, 700);
        ctl = new ControlliOsservati(this, &campi);
        ctl->txt[0]->resize(Px(2000), Px(285));
        pulsante = new QPushButton(QStringLiteral("Ok"), this);
        pulsante->setGeometry(700, 600, 150, 40);
        connect(pulsante, &QPushButton::clicked, this, [this] { ++clic; });
        ctl->txt_Validate = [this](int i, bool& Cancel) {
            ++convalide;
            const int r = RigaDi(ctl->txt[i]);
            if (rifiuta) {
                Cancel = true;
                return;
            }
            campi[r].Modificato = true;
            campi[r].Valore = ctl->txt[i]->text();
        };
        ctl->txt_KeyPress = [this](int i, int& KeyAscii) {
            ++tasti[RigaDi(ctl->txt[i])];
            if (KeyAscii == 'x')
                KeyAscii = 0;
        };
        ctl->chk_Click = [this](int i) { ++clicChk[RigaDi(ctl->chk[i])]; };
        ctl->cbo_Click = [this](int i) { ++clicCbo[RigaDi(ctl->cbo[i])]; };
    }
    // Keys no control took, as they reach the window (a dialog's Esc and Enter are handled there).
    QList<int> tastiFinestra;
    // The native window goes; the next show creates a new one.
    void DistruggiFinestra() {
        hide();
        destroy();
    }
    ControlliOsservati* ctl;
    QVector<tCampo> campi;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        tastiFinestra.append(event->key());
        QWidget::keyPressEvent(event);
    }

public:
    QMap<int, int> tasti; // characters the key handler saw, per row
    QPushButton* pulsante;
    int clic = 0;
    int convalide = 0;
    bool rifiuta = false;
    QMap<int, int> clicChk, clicCbo;
};

struct RigaProva {
    quint8 tipo;
    const char* chiave;
    short etichetta;
    bool modificabile;
    short formato;
    short predefinito;
};

// One row of each kind: editable and read-only text, the two formats, a combo box, check boxes
// read as "S", "N" and "1", a row without a control, a row without a key, one without a label.
const RigaProva kRighe[] = {
    {1, "Testo", 58, true, -1, 0},    // 0
    {1, "Sola", 45, false, -1, 0},    // 1
    {1, "Data", 60, true, 0, 0},      // 2
    {1, "Data7", 37, true, 0, 0},     // 3
    {1, "Ora", 57, true, 1, 0},       // 4
    {2, "Scelta", 62, true, -1, 2},   // 5
    {4, "SpuntaS", 47, true, -1, 0},  // 6
    {4, "SpuntaN", 10, true, -1, 1},  // 7
    {4, "Spunta1", 51, true, -1, 0},  // 8
    {0, "Nascosto", 52, true, -1, 0}, // 9
    {1, "", 142, true, -1, 0},        // 10
    {1, "Testo", -1, true, -1, 0},    // 11
};
constexpr int kUltima = int(std::size(kRighe)) - 1;

void Riempi(Finestra& f) {
    InitCampi(f.campi, kUltima);
    for (int i = 0; i <= kUltima; ++i) {
        tCampo& c = f.campi[i];
        const RigaProva& d = kRighe[i];
        c.Tipo = d.tipo;
        c.Etichetta = d.etichetta;
        c.Sezione = QStringLiteral("PROVA");
        c.Chiave = QLatin1String(d.chiave);
        c.FileOrigine = stato().FileIni;
        c.Modificabile = d.modificabile;
        c.EtichettaSegue = i == 1 ? 1 : 0;
        c.Formato = d.formato;
        c.Predefinito = d.predefinito;
        c.Sx = short(3000);
        c.Alto = short(300 + 450 * i);
        c.EtSx = 150;
        c.EtAlto = c.Alto;
        if (d.tipo == 2)
            c.Lista = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    }
    f.campi[0].Largh = 2400;
}

// The table filled, its controls created and loaded, the window shown.
void Apri(Finestra& f) {
    Riempi(f);
    CreaControlli(f.campi, kUltima, *f.ctl);
    CaricaValori(f.campi, kUltima, *f.ctl, IniSnapshot(stato().FileIni));
    f.show();
}

} // namespace

class TestFields : public QObject {
    Q_OBJECT
private slots:
    void init();
    void formattaDataOra_data();
    void formattaDataOra();
    void creaECarica();
    void checkBoxClicks();
    void checkBoxGreyed();
    void handlerChangesItsOwnBox_data();
    void handlerChangesItsOwnBox();
    void keyPress();
    void tastiRigaBloccata_data();
    void tastiRigaBloccata();
    void scarica();
    void uscita_data();
    void uscita();
    void altraFinestraNonConvalida();
    void testoNonAnsi_data();
    void testoNonAnsi();
    void soloLaPropriaFinestra();
    void inputOperatore_data();
    void inputOperatore();

private:
    std::unique_ptr<ProgramFolder> folder_;
};

void TestFields::init() {
    ResetSharedState();
    folder_ = std::make_unique<ProgramFolder>(kIni);
    stato().LinguaSel = QStringLiteral("IT");
}

void TestFields::formattaDataOra_data() {
    QTest::addColumn<QString>("valore");
    QTest::addColumn<int>("formato");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("date") << "24031999" << 0 << "24/03/1999";
    QTest::newRow("date of 7") << "2403199" << 0 << "2403199";
    QTest::newRow("date of 9") << "240319990" << 0 << "240319990";
    QTest::newRow("time") << "083015" << 1 << "08.30.15";
    QTest::newRow("time of 5") << "08301" << 1 << "08301";
    QTest::newRow("date as time") << "24031999" << 1 << "24031999";
    QTest::newRow("no format") << "24031999" << -1 << "24031999";
    QTest::newRow("empty") << "" << 0 << "";
}

void TestFields::formattaDataOra() {
    QFETCH(QString, valore);
    QFETCH(int, formato);
    QFETCH(QString, atteso);
    QCOMPARE(FormattaDataOra(valore, short(formato)), atteso);
}

void TestFields::creaECarica() {
    Finestra f;
    Apri(f);

    // Controls numbered per kind in row order, tags holding the row.
    QCOMPARE(f.ctl->txt.size(), 7);
    QCOMPARE(f.ctl->cbo.size(), 1);
    QCOMPARE(f.ctl->chk.size(), 3);
    QCOMPARE(f.ctl->lbl.size(), kUltima + 1);
    const QList<int> righeTesto = {0, 1, 2, 3, 4, 10, 11};
    for (int n = 0; n < righeTesto.size(); ++n) {
        const int r = righeTesto[n];
        QCOMPARE(f.campi[r].IndiceCtl, n);
        QCOMPARE(Tag(f.ctl->txt[n]), QString::number(r));
        QCOMPARE(f.ctl->txt[n]->pos(), QPoint(Px(3000), Px(300 + 450 * r)));
        QVERIFY(f.ctl->txt[n]->isVisible());
    }
    QCOMPARE(Tag(f.ctl->cbo[0]), QStringLiteral("5"));
    QCOMPARE(Tag(f.ctl->chk[2]), QStringLiteral("8"));
    QCOMPARE(f.campi[8].IndiceCtl, 2);
    QCOMPARE(f.campi[9].IndiceCtl, -1);
    // Width: row 0 sets it, the copies made after it take element 0's width.
    QCOMPARE(f.ctl->txt[0]->width(), Px(2400));
    QCOMPARE(f.ctl->txt[1]->width(), Px(2400));

    // Values and formats.
    QCOMPARE(f.ctl->txt[0]->text(), QStringLiteral("ciao"));
    QCOMPARE(f.ctl->txt[2]->text(), QStringLiteral("24/03/1999"));
    QCOMPARE(f.ctl->txt[3]->text(), QStringLiteral("2403199"));
    QCOMPARE(f.ctl->txt[4]->text(), QStringLiteral("08.30.15"));
    QCOMPARE(f.campi[2].Valore, QStringLiteral("24031999"));
    QCOMPARE(f.ctl->txt[5]->text(), QString());
    QCOMPARE(f.campi[9].Valore, QStringLiteral("valore"));
    QCOMPARE(f.ctl->cbo[0]->currentText(), QStringLiteral("c"));

    // Locked but focusable read-only box in the read-only colour; editable in the window colour.
    QLineEdit* sola = f.ctl->txt[1];
    QVERIFY(sola->isReadOnly());
    QVERIFY(sola->isEnabled());
    QVERIFY(sola->focusPolicy() & Qt::TabFocus);
    QCOMPARE(sola->palette().color(QPalette::Base), f.palette().color(QPalette::Button));
    QVERIFY(!f.ctl->txt[0]->isReadOnly());
    QCOMPARE(f.ctl->txt[0]->palette().color(QPalette::Base), f.palette().color(QPalette::Base));

    // Labels: MCTC texts, placed, enabled unless they follow a read-only row; none for -1.
    for (int r = 0; r < kUltima; ++r) {
        QCOMPARE(f.ctl->lbl[r]->text(), TestoMctc(kRighe[r].etichetta));
        QVERIFY(f.ctl->lbl[r]->isVisible());
        QCOMPARE(f.ctl->lbl[r]->pos(), QPoint(Px(150), Px(300 + 450 * r)));
        QCOMPARE(f.ctl->lbl[r]->isEnabled(), r != 1);
    }
    QVERIFY(!TestoMctc(58).isEmpty());
    QVERIFY(!f.ctl->lbl[kUltima]->isVisible());

    // Loading again sets text and check boxes anew; a combo box receives its items a second time.
    f.ctl->txt[0]->setText(QStringLiteral("altro"));
    CaricaValori(f.campi, kUltima, *f.ctl, IniSnapshot(stato().FileIni));
    QCOMPARE(f.ctl->txt[0]->text(), QStringLiteral("ciao"));
    QCOMPARE(f.ctl->cbo[0]->count(), 6);
    QCOMPARE(f.ctl->cbo[0]->currentText(), QStringLiteral("c"));
    QCOMPARE(f.clicCbo.value(5), 0);
}

void TestFields::checkBoxClicks() {
    Finestra f;
    Apri(f);
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    // "S" ticks whatever the default; "N" after a default of 1 runs the handler twice; "1" leaves
    // the default of 0 and raises nothing.
    QVERIFY(f.ctl->chk[0]->isChecked());
    QCOMPARE(f.clicChk.value(6), 1);
    QVERIFY(!f.ctl->chk[1]->isChecked());
    QCOMPARE(f.clicChk.value(7), 2);
    QVERIFY(!f.ctl->chk[2]->isChecked());
    QCOMPARE(f.clicChk.value(8), 0);

    // The program setting the value it already has raises nothing; a change raises once, and an
    // operator's click raises once, exactly like it.
    f.ctl->chk[2]->setChecked(false);
    QCOMPARE(f.clicChk.value(8), 0);
    f.ctl->chk[2]->setChecked(true);
    QCOMPARE(f.clicChk.value(8), 1);
    QTest::mouseClick(f.ctl->chk[2], Qt::LeftButton);
    QVERIFY(!f.ctl->chk[2]->isChecked());
    QCOMPARE(f.clicChk.value(8), 2);

    // The combo box's handler runs for the operator's choice only.
    f.ctl->cbo[0]->setCurrentIndex(0);
    QCOMPARE(f.clicCbo.value(5), 0);
    emit f.ctl->cbo[0]->activated(1);
    QCOMPARE(f.clicCbo.value(5), 1);
}

void TestFields::checkBoxGreyed() {
    Finestra f;
    Riempi(f);
    f.campi[8].Predefinito = 2;
    CreaControlli(f.campi, kUltima, *f.ctl);
    CaricaValori(f.campi, kUltima, *f.ctl, IniSnapshot(stato().FileIni));
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCheckBox* box = f.ctl->chk[2];

    // A default of 2 greys the box, a change the handler hears of; loading it again changes nothing.
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    QCOMPARE(f.clicChk.value(8), 1);
    CaricaValori(f.campi, kUltima, *f.ctl, IniSnapshot(stato().FileIni));
    QCOMPARE(f.clicChk.value(8), 1);

    // The operator's click ticks a greyed box; from then on clicks tick and untick it, never grey it.
    for (Qt::CheckState atteso : {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked}) {
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(box->checkState(), atteso);
    }
    QCOMPARE(f.clicChk.value(8), 5);

    // Greying a ticked box is a change too, although the toolkit's "checked" stays on.
    box->setCheckState(Qt::Checked);
    QCOMPARE(f.clicChk.value(8), 6);
    CaricaValori(f.campi, kUltima, *f.ctl, IniSnapshot(stato().FileIni));
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    QCOMPARE(f.clicChk.value(8), 7);
}

void TestFields::handlerChangesItsOwnBox_data() {
    QTest::addColumn<bool>("spazio");
    QTest::addColumn<bool>("grigia");
    QTest::newRow("mouse") << false << false;
    QTest::newRow("Space") << true << false;
    QTest::newRow("mouse, greyed at load") << false << true;
    QTest::newRow("Space, greyed at load") << true << true;
}

void TestFields::handlerChangesItsOwnBox() {
    // A handler that, like a refused password, asks in a modal dialog and unticks its own box while the
    // operator's click is still in progress: every later tick and untick still reaches it, once.
    QFETCH(bool, spazio);
    QFETCH(bool, grigia);
    Finestra f;
    Riempi(f);
    if (grigia)
        f.campi[8].Predefinito = 2;
    QList<Qt::CheckState> sentiti;
    bool rifiuta = true;
    f.ctl->chk_Click = [&f, &sentiti, &rifiuta](int i) {
        QCheckBox* box = f.ctl->chk[i];
        if (RigaDi(box) != 8)
            return;
        sentiti << box->checkState();
        if (box->checkState() != Qt::Checked)
            return;
        QDialog domanda(&f);
        QTimer::singleShot(0, &domanda, &QDialog::reject);
        domanda.exec();
        if (rifiuta)
            box->setChecked(false);
    };
    CreaControlli(f.campi, kUltima, *f.ctl);
    CaricaValori(f.campi, kUltima, *f.ctl, IniSnapshot(stato().FileIni));
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCheckBox* box = f.ctl->chk[2];
    QList<Qt::CheckState> attesi;
    if (grigia)
        attesi << Qt::PartiallyChecked;
    QCOMPARE(sentiti, attesi);

    const auto spunta = [&] {
        if (spazio) {
            QVERIFY(DaiFuoco(box));
            QTest::keyClick(box, Qt::Key_Space);
        } else {
            QTest::mouseClick(box, Qt::LeftButton);
        }
    };
    // Refused: ticked, then unticked by the handler.
    spunta();
    QCOMPARE(box->checkState(), Qt::Unchecked);
    attesi << Qt::Checked << Qt::Unchecked;
    QCOMPARE(sentiti, attesi);
    // Then accepted, unticked and ticked again: each heard once.
    rifiuta = false;
    for (Qt::CheckState atteso : {Qt::Checked, Qt::Unchecked, Qt::Checked}) {
        spunta();
        QCOMPARE(box->checkState(), atteso);
        attesi << atteso;
        QCOMPARE(sentiti, attesi);
    }
}

void TestFields::keyPress() {
    Finestra f;
    Apri(f);
    QVERIFY(QTest::qWaitForWindowActive(&f));

    // A read-only row swallows keys before the window's handler, and is not marked changed by typing.
    f.ctl->txt[1]->setFocus();
    QTest::keyClicks(f.ctl->txt[1], QStringLiteral("abc"));
    QCOMPARE(f.ctl->txt[1]->text(), QStringLiteral("fisso"));
    QVERIFY(!f.campi[1].Modificato);
    QCOMPARE(f.tasti.value(1), 0);
    // Tab still leaves it.
    QTest::keyClick(f.ctl->txt[1], Qt::Key_Tab);
    QVERIFY(!f.ctl->txt[1]->hasFocus());

    // The window's handler sees every character once and may drop it.
    f.ctl->txt[0]->setFocus();
    f.ctl->txt[0]->end(false);
    QTest::keyClicks(f.ctl->txt[0], QStringLiteral("oxo"));
    QCOMPARE(f.ctl->txt[0]->text(), QStringLiteral("ciaooo"));
    QCOMPARE(f.tasti.value(0), 3);

    // A row unlocked at run time takes typing again.
    f.campi[1].Modificabile = true;
    f.ctl->txt[1]->setReadOnly(false);
    f.ctl->txt[1]->setFocus();
    f.ctl->txt[1]->end(false);
    QTest::keyClicks(f.ctl->txt[1], QStringLiteral("z"));
    QCOMPARE(f.ctl->txt[1]->text(), QStringLiteral("fissoz"));
}

// What a key pressed in a read-only box does: keys that would change the text are refused; the others
// (Esc, Enter, Tab, the arrows) do what they do in any other box.
enum class Effetto {
    Rifiutato,    // the text stays, and the key goes no further
    AllaFinestra, // the box leaves it to its window
    Cursore,      // the cursor moves
    Fuoco,        // the focus leaves the box
};
Q_DECLARE_METATYPE(Effetto)

void TestFields::tastiRigaBloccata_data() {
    QTest::addColumn<int>("tasto");
    QTest::addColumn<int>("modificatori");
    QTest::addColumn<Effetto>("effetto");
    const int nessuno = Qt::NoModifier;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << nessuno << Effetto::AllaFinestra;
    QTest::newRow("Return") << int(Qt::Key_Return) << nessuno << Effetto::AllaFinestra;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << Effetto::AllaFinestra;
    QTest::newRow("Up") << int(Qt::Key_Up) << nessuno << Effetto::AllaFinestra;
    QTest::newRow("Down") << int(Qt::Key_Down) << nessuno << Effetto::AllaFinestra;
    QTest::newRow("Left") << int(Qt::Key_Left) << nessuno << Effetto::Cursore;
    QTest::newRow("Home") << int(Qt::Key_Home) << nessuno << Effetto::Cursore;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << nessuno << Effetto::Fuoco;
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << Effetto::Fuoco;
    QTest::newRow("letter") << int(Qt::Key_A) << nessuno << Effetto::Rifiutato;
    QTest::newRow("digit") << int(Qt::Key_5) << nessuno << Effetto::Rifiutato;
    QTest::newRow("Space") << int(Qt::Key_Space) << nessuno << Effetto::Rifiutato;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << nessuno << Effetto::Rifiutato;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << nessuno << Effetto::Rifiutato;
    QTest::newRow("Ctrl+V paste") << int(Qt::Key_V) << int(Qt::ControlModifier) << Effetto::Rifiutato;
    QTest::newRow("Shift+Insert paste")
        << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << Effetto::Rifiutato;
    QTest::newRow("Ctrl+X cut") << int(Qt::Key_X) << int(Qt::ControlModifier) << Effetto::Rifiutato;
}

void TestFields::tastiRigaBloccata() {
    QFETCH(int, tasto);
    QFETCH(int, modificatori);
    QFETCH(Effetto, effetto);
    Finestra f;
    Apri(f);
    QLineEdit* box = f.ctl->txt[1]; // the read-only row
    QVERIFY(box->isReadOnly());
    QVERIFY(DaiFuoco(box));
    QApplication::clipboard()->setText(QStringLiteral("incollato"));
    // Half the text selected, the cursor in the middle: a cut, a deletion or a move all show.
    box->setCursorPosition(2);
    box->cursorForward(true, 2);
    const int cursore = box->cursorPosition();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(tasto), Qt::KeyboardModifiers(modificatori));

    QCOMPARE(box->text(), QStringLiteral("fisso"));
    // Leaving the box runs its check, which takes the value as it stands; a key alone changes nothing.
    QCOMPARE(f.campi[1].Modificato, effetto == Effetto::Fuoco);
    QCOMPARE(f.tasti.value(1), 0);
    QCOMPARE(f.tastiFinestra.contains(tasto), effetto == Effetto::AllaFinestra);
    QCOMPARE(box->cursorPosition() != cursore, effetto == Effetto::Cursore);
    QCOMPARE(!box->hasFocus(), effetto == Effetto::Fuoco);
}

void TestFields::scarica() {
    Finestra f;
    Apri(f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QPointer<QLineEdit> creato = f.ctl->txt[3];
    QPointer<QLabel> etichetta = f.ctl->lbl[4];
    // Hiding or removing the box that holds the focus is not leaving it: its check does not run.
    f.ctl->txt[2]->setFocus();
    QTRY_VERIFY(f.ctl->txt[2]->hasFocus());
    f.rifiuta = true;
    const int convalidePrima = f.convalide;
    f.ctl->txt[2]->hide();
    QVERIFY(!f.ctl->txt[2]->hasFocus());
    creato->setFocus();
    QTRY_VERIFY(creato->hasFocus());
    ScaricaControlli(*f.ctl);
    QCOMPARE(f.convalide, convalidePrima);
    QCOMPARE(f.ctl->txt.size(), 1);
    QCOMPARE(f.ctl->lbl.size(), 1);
    QCOMPARE(f.ctl->cbo.size(), 1);
    QCOMPARE(f.ctl->chk.size(), 3); // check boxes go with the window
    QTRY_VERIFY(!creato && !etichetta);
}

void TestFields::uscita_data() {
    QTest::addColumn<QString>("come");
    QTest::addColumn<bool>("rifiuta");
    for (const char* come : {"tab", "click button", "click text box", "click check box", "program"}) {
        QTest::addRow("%s, refused", come) << QString::fromLatin1(come) << true;
        QTest::addRow("%s, accepted", come) << QString::fromLatin1(come) << false;
    }
}

void TestFields::uscita() {
    QFETCH(QString, come);
    QFETCH(bool, rifiuta);
    Finestra f;
    Apri(f);
    QVERIFY(QTest::qWaitForWindowActive(&f));

    QLineEdit* box = f.ctl->txt[0];
    QLineEdit* altro = f.ctl->txt[2];
    QCheckBox* spunta = f.ctl->chk[2];
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    f.rifiuta = rifiuta;
    const int clicPrima = f.clicChk.value(8);

    if (come == QLatin1String("tab"))
        QTest::keyClick(box, Qt::Key_Tab);
    else if (come == QLatin1String("click button"))
        QTest::mouseClick(f.pulsante, Qt::LeftButton);
    else if (come == QLatin1String("click text box"))
        QTest::mouseClick(altro, Qt::LeftButton);
    else if (come == QLatin1String("click check box"))
        QTest::mouseClick(spunta, Qt::LeftButton);
    else
        altro->setFocus();

    QCOMPARE(f.convalide, 1);
    if (rifiuta) {
        // The box keeps the focus, its row is unchanged and the click reached nothing.
        QVERIFY(box->hasFocus());
        QVERIFY(!f.campi[0].Modificato);
        QCOMPARE(f.campi[0].Valore, QStringLiteral("ciao"));
        QCOMPARE(f.clic, 0);
        QCOMPARE(f.clicChk.value(8), clicPrima);
        QVERIFY(!spunta->isChecked());
    } else {
        // Accepted unchanged: the row counts as changed all the same.
        QVERIFY(!box->hasFocus());
        QVERIFY(f.campi[0].Modificato);
        QCOMPARE(f.campi[0].Valore, QStringLiteral("ciao"));
        QCOMPARE(f.clic, come == QLatin1String("click button") ? 1 : 0);
        QCOMPARE(f.clicChk.value(8), clicPrima + (come == QLatin1String("click check box") ? 1 : 0));
    }
}

void TestFields::altraFinestraNonConvalida() {
    Finestra f;
    Apri(f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.ctl->txt[0]->setFocus();
    QTRY_VERIFY(f.ctl->txt[0]->hasFocus());

    // The focus going to another window is not leaving the box.
    QWidget altra;
    auto* campo = new QLineEdit(&altra);
    altra.show();
    altra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&altra));
    campo->setFocus();
    QTRY_VERIFY(campo->hasFocus());
    QCOMPARE(f.convalide, 0);

    // Back in the window the box still has its check due.
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTRY_VERIFY(f.ctl->txt[0]->hasFocus());
    QTest::keyClick(f.ctl->txt[0], Qt::Key_Tab);
    QCOMPARE(f.convalide, 1);
}

void TestFields::testoNonAnsi_data() {
    QTest::addColumn<int>("riga");
    QTest::addColumn<bool>("gestore"); // the window has a check of its own
    QTest::addColumn<bool>("rifiutato");
    QTest::newRow("editable box") << 0 << true << true;
    QTest::newRow("editable box, window without a check") << 0 << false << true;
    // The operator could not correct a locked box: the focus leaves it whatever it holds.
    QTest::newRow("locked box") << 1 << true << false;
}

void TestFields::testoNonAnsi() {
    // Text Windows-1252 cannot hold is refused by the engine, naming the characters, before the
    // window's own check would take it.
    QFETCH(int, riga);
    QFETCH(bool, gestore);
    QFETCH(bool, rifiutato);
    Finestra f;
    if (!gestore)
        f.ctl->txt_Validate = nullptr;
    Apri(f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QLineEdit* box = f.ctl->txt[f.campi[riga].IndiceCtl];
    const QString testo = QStringLiteral("Łódź Ω");
    // Typed, or put there by the program where typing is locked.
    if (box->isReadOnly())
        box->setText(testo);
    QVERIFY(DaiFuoco(box));
    if (!box->isReadOnly()) {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        Digita(box, testo);
    }
    QCOMPARE(box->text(), testo);
    MessaggiCatturati messaggi;
    QTest::keyClick(box, Qt::Key_Tab);

    if (!rifiutato) {
        QVERIFY(messaggi.testi.isEmpty());
        QTRY_VERIFY(!box->hasFocus());
        return;
    }
    QCOMPARE(messaggi.testi, QStringList{TestoMctc(kTxtValoreNonValido) + QStringLiteral("\nŁźΩ")});
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(f.convalide, 0);
    QVERIFY(!f.campi[riga].Modificato);
}

// The engine watches its own window only: typing and clicking in another window reaches none of its
// filters. Its refusal of a click keeps working through a re-creation of the window's native window.
void TestFields::soloLaPropriaFinestra() {
    Finestra f;
    Apri(f);
    QVERIFY(QTest::qWaitForWindowActive(&f));

    QWidget altra;
    altra.setObjectName(QStringLiteral("altra"));
    altra.setGeometry(100, 100, 300, 200);
    auto* campo = new QLineEdit(&altra);
    auto* pulsante = new QPushButton(QStringLiteral("Altro"), &altra);
    pulsante->setGeometry(10, 100, 100, 40);
    altra.show();
    altra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&altra));
    f.ctl->osservati.clear();
    campo->setFocus();
    QTest::keyClicks(campo, QStringLiteral("abc"));
    QTest::mouseClick(pulsante, Qt::LeftButton);
    QTest::mouseClick(campo, Qt::LeftButton);
    QCOMPARE(campo->text(), QStringLiteral("abc"));
    for (const QPointer<QObject>& o : f.ctl->osservati) {
        QVERIFY(o);
        QVERIFY2(o != altra.windowHandle(), "the other window's input was filtered");
        if (auto* w = qobject_cast<QWidget*>(o.data()))
            QVERIFY2(w->window() == &f, qPrintable(w->objectName()));
    }

    // A new native window: a refused check still stops the click.
    QPointer<QWindow> prima = f.windowHandle();
    f.DistruggiFinestra();
    QVERIFY(!prima);
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.ctl->txt[0]->setFocus();
    QTRY_VERIFY(f.ctl->txt[0]->hasFocus());
    f.rifiuta = true;
    QTest::mouseClick(f.pulsante, Qt::LeftButton);
    QCOMPARE(f.clic, 0);
    QVERIFY(f.ctl->txt[0]->hasFocus());
}

QTEST_MAIN(TestFields)
#include "tst_fields.moc"

void TestFields::inputOperatore_data() {
    QTest::addColumn<QString>("azione");
    QTest::addColumn<int>("riga");
    QTest::addColumn<bool>("editato");
    QTest::newRow("typed") << "typed" << 0 << true;
    QTest::newRow("typed back to the loaded text") << "typed back" << 0 << true;
    QTest::newRow("entered and left by Tab") << "tab" << 0 << false;
    QTest::newRow("text shown by the program") << "program text" << 0 << false;
    QTest::newRow("typed into a locked row") << "typed" << 1 << false;
    QTest::newRow("entry picked from the list") << "pick" << 5 << true;
    QTest::newRow("entry selected by the program") << "program pick" << 5 << false;
    QTest::newRow("check box clicked") << "click" << 8 << true;
    QTest::newRow("check box by Space") << "space" << 8 << true;
    QTest::newRow("check box ticked by the program") << "program tick" << 8 << false;
}

void TestFields::inputOperatore() {
    // Only the operator's own input marks a row as his; a new load of the values clears the mark.
    QFETCH(QString, azione);
    QFETCH(int, riga);
    QFETCH(bool, editato);
    Finestra f;
    Apri(f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    const short n = f.campi[riga].IndiceCtl;
    const auto fuoco = [](QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
        QTRY_VERIFY(w->hasFocus());
    };
    if (azione == QLatin1String("typed") || azione == QLatin1String("typed back")) {
        fuoco(f.ctl->txt[n]);
        QTest::keyClick(f.ctl->txt[n], Qt::Key_End);
        QTest::keyClicks(f.ctl->txt[n], QStringLiteral("zo"));
        if (azione == QLatin1String("typed back")) {
            QTest::keyClick(f.ctl->txt[n], Qt::Key_Backspace);
            QTest::keyClick(f.ctl->txt[n], Qt::Key_Backspace);
        }
        // The box holds the loaded text again when typed back, or in a locked row, which takes no keys.
        QCOMPARE(f.ctl->txt[n]->text() == f.campi[riga].Letto,
                 azione == QLatin1String("typed back") || !f.campi[riga].Modificabile);
    } else if (azione == QLatin1String("tab")) {
        fuoco(f.ctl->txt[n]);
        QTest::keyClick(f.ctl->txt[n], Qt::Key_Tab);
        QTRY_VERIFY(!f.ctl->txt[n]->hasFocus());
    } else if (azione == QLatin1String("program text")) {
        f.ctl->txt[n]->setText(QStringLiteral("altro"));
    } else if (azione == QLatin1String("pick")) {
        QComboBox* lista = f.ctl->cbo[n];
        QTest::mouseClick(lista, Qt::LeftButton);
        QAbstractItemView* vista = lista->view();
        QTRY_VERIFY(vista->isVisible());
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {},
                          vista->visualRect(vista->model()->index(0, 0)).center());
        QTRY_VERIFY(!vista->isVisible());
        QCOMPARE(f.clicCbo.value(riga), 1);
    } else if (azione == QLatin1String("program pick")) {
        f.ctl->cbo[n]->setCurrentIndex(1);
    } else if (azione == QLatin1String("click")) {
        QTest::mouseClick(f.ctl->chk[n], Qt::LeftButton);
        QCOMPARE(f.clicChk.value(riga), 1);
    } else if (azione == QLatin1String("space")) {
        f.ctl->chk[n]->setFocus();
        QTRY_VERIFY(f.ctl->chk[n]->hasFocus());
        QTest::keyClick(f.ctl->chk[n], Qt::Key_Space);
        QCOMPARE(f.clicChk.value(riga), 1);
    } else if (azione == QLatin1String("program tick")) {
        f.ctl->chk[n]->setChecked(!f.ctl->chk[n]->isChecked());
        QCOMPARE(f.clicChk.value(riga), 1);
    }
    for (int r = 0; r <= kUltima; ++r)
        QVERIFY2(f.campi[r].Edited == (editato && r == riga), qPrintable(QString::number(r)));

    CaricaValori(f.campi, kUltima, *f.ctl, IniSnapshot(stato().FileIni));
    QVERIFY(!f.campi[riga].Edited);
}
