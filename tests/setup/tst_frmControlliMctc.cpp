// The check-levels viewer: its rows placed and scaled as designed, the values it shows, and that it
// stores nothing, whatever is edited and however it is closed.
#define QTEST_QPA_MOUSE_HANDLING
#include "base/ini.h"
#include "base/state.h"
#include "base/utils.h"
#include "setup/frmControlliMctc.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "widgets/fields.h"
#include "widgets/screen.h"
#include "widgets/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// The settings every test row starts from: only four of the eleven check-level keys are stored,
// and Versione has blanks around it, which the viewer shows trimmed as "2.1"; nienteSalvato also
// compares the file against these exact bytes.
const QByteArray kIni = "[IMPOSTAZIONI]\r\n"
                        "Lingua=it\r\n"
                        "[LivelliMctc]\r\n"
                        "NomeFile=No\r\n"
                        "SezDuplicate=1\r\n"
                        "Data=31/12/2026\r\n"
                        "Versione= 2.1 \r\n";

// One expected row of the viewer: its settings key, whether it is a combo box rather than a text
// box, and its top and width in twips on the design screen.
struct Riga {
    const char* chiave;
    bool combo;
    short alto;
    short largh;
};
// Rows in display order, tops 100 + 500 × i; for example "Versione", the eleventh, sits at 100 +
// 500 × 10 = 5100. The nine combo rows come first, then the two text rows.
const Riga kRighe[11] = {
    {"NomeFile", true, 100, 800},     {"SezDuplicate", true, 600, 800},  {"SezEstranee", true, 1100, 800},
    {"SezMancanti", true, 1600, 800}, {"KeyDuplicate", true, 2100, 800}, {"KeyEstranee", true, 2600, 800},
    {"KeyMancanti", true, 3100, 800}, {"Spazi", true, 3600, 800},        {"Dati", true, 4100, 800},
    {"Data", false, 4600, 2000},      {"Versione", false, 5100, 2000},
};

} // namespace

class TestFrmControlliMctc : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void valori_data();
    void valori();
    void nienteSalvato_data();
    void nienteSalvato();

private:
    // Rebuilt in every init(), so a file written or removed by one row never reaches the next.
    std::unique_ptr<ProgramFolder> folder_;
};

// Runs before each data row: shared state is reset first, then a fresh folder holding kIni is
// made.
void TestFrmControlliMctc::init() {
    ResetSharedState();
    folder_ = std::make_unique<ProgramFolder>(kIni);
    ImpostaFinestraDati();
}

void TestFrmControlliMctc::cleanup() {
    ChiudiFinestre();
}

void TestFrmControlliMctc::layout_data() {
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::newRow("design screen") << 1024 << 768;
    QTest::newRow("1280 x 1024") << 1280 << 1024;
}

void TestFrmControlliMctc::layout() {
    // Rows at left 1200, one every 500 twips from 100, scaled to the screen; each row's label beside it,
    // at the first label's left.
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    // Screen size in twips at 15 per pixel, so 1024 pixels become 15360 twips.
    stato().ScreenW = larghezza * 15;
    stato().ScreenH = altezza * 15;
    frmControlliMctc f;
    f.show();
    QCOMPARE(f.windowTitle(), TestoMctc(158));
    QCOMPARE(f.lbl1->text(), TestoMctc(158));
    QCOMPARE(f.size(), QSize(Px(ScaleX(6600)), Px(ScaleY(5700))));
    QCOMPARE(f.cmd[0]->text(), QStringLiteral("Ok"));
    QCOMPARE(f.cmd[1]->text(), TestoMctc(106));
    int nCbo = 0, nTxt = 0;
    for (int i = 0; i < 11; ++i) {
        const Riga& r = kRighe[i];
        // Combo and text boxes have separate arrays, each in row order, so a row's control index
        // is its count among rows of the same kind; "Data", row 9, is txt[0].
        QWidget* w = r.combo ? static_cast<QWidget*>(f.ctl->cbo[nCbo++]) : f.ctl->txt[nTxt++];
        QVERIFY2(w->isVisible(), r.chiave);
        QCOMPARE(RigaDi(w), i);
        QCOMPARE(w->pos(), QPoint(Px(ScaleX(1200)), Px(ScaleY(r.alto))));
        QCOMPARE(w->width(), Px(ScaleX(r.largh)));
        if (r.combo) {
            auto* box = static_cast<QComboBox*>(w);
            QCOMPARE(box->count(), 2);
            QCOMPARE(box->itemText(0), TestoMctc(112));
            QCOMPARE(box->itemText(1), TestoMctc(141));
            QVERIFY(box->isEnabled());
        } else {
            QVERIFY(!static_cast<QLineEdit*>(w)->isReadOnly());
        }
        const QLabel* label = f.ctl->lbl[i];
        QCOMPARE(label->text(), TestoMctc(159));
        QCOMPARE(label->pos(), QPoint(Px(ScaleX(120)), Px(ScaleY(r.alto))));
    }
    // Confirms that the loop visited every combo box and both text boxes.
    QCOMPARE(nCbo, 9);
    QCOMPARE(nTxt, 2);
}

void TestFrmControlliMctc::valori_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("versione");
    QTest::newRow("keys present") << kIni << "31/12/2026"
                                  << "2.1";
    // With the section missing, or with no file at all, both text boxes are expected to be empty.
    QTest::newRow("section missing") << QByteArray("[IMPOSTAZIONI]\r\nLingua=it\r\n") << ""
                                     << "";
    QTest::newRow("no settings file") << QByteArray() << ""
                                      << "";
}

void TestFrmControlliMctc::valori() {
    // Text boxes show the stored values; every combo box shows its first choice, whatever is stored.
    QFETCH(QByteArray, ini);
    QFETCH(QString, data);
    QFETCH(QString, versione);
    // An empty QByteArray means no settings file at all, not an empty one.
    if (ini.isEmpty())
        QFile::remove(stato().FileIni);
    else
        folder_->write(QStringLiteral("lampavista.ini"), ini);
    frmControlliMctc f;
    // Every combo box shows its first choice even where the file stores "No" or "1".
    for (int n = 0; n < 9; ++n)
        QCOMPARE(f.ctl->cbo[n]->currentText(), TestoMctc(112));
    QCOMPARE(f.ctl->txt[0]->text(), data);
    QCOMPARE(f.ctl->txt[1]->text(), versione);
}

void TestFrmControlliMctc::nienteSalvato_data() {
    QTest::addColumn<int>("chiusura"); // 0 and 1: the buttons; -1: the title bar
    QTest::addColumn<bool>("conFile");
    QTest::newRow("button 0") << 0 << true;
    QTest::newRow("button 1") << 1 << true;
    QTest::newRow("title bar") << -1 << true;
    // Without a settings file, closing must not create one.
    QTest::newRow("button 0, no settings file") << 0 << false;
}

void TestFrmControlliMctc::nienteSalvato() {
    QFETCH(int, chiusura);
    QFETCH(bool, conFile);
    const QString file = stato().FileIni;
    if (!conFile)
        QFile::remove(file);
    // QPointer becomes null when the window is destroyed, which the test waits for after closing,
    // instead of being left dangling.
    QPointer<frmControlliMctc> f = new frmControlliMctc;
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));

    // A choice picked, both text boxes retyped and left.
    QComboBox* combo = f->ctl->cbo[3];
    combo->setFocus();
    // Focus arrives through the event loop, so the check is retried rather than made once.
    QTRY_VERIFY(combo->hasFocus());
    // Down moves the focused combo box from its first entry to its second.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), 1);
    for (int n = 0; n < 2; ++n) {
        QLineEdit* box = f->ctl->txt[n];
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        // The old text is replaced, and the Tab afterwards leaves the box, so whatever runs on
        // leaving a box runs too.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("99"));
        QTest::keyClick(box, Qt::Key_Tab);
    }
    QCOMPARE(f->ctl->txt[1]->text(), QStringLiteral("99"));

    if (chiusura >= 0)
        QTest::mouseClick(f->cmd[chiusura], Qt::LeftButton);
    else
        f->close();
    // Each way of closing is expected to destroy the window, not only hide it.
    QTRY_VERIFY(!f);
    // A byte-for-byte match means that no edit was stored and that no unchanged key was written
    // back either.
    if (conFile)
        QCOMPARE(ReadBytes(file), kIni);
    else
        QVERIFY(!QFileInfo::exists(file));
}

QTEST_MAIN(TestFrmControlliMctc)
#include "tst_frmControlliMctc.moc"
