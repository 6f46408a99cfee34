#include "base/ini.h"
#include "base/state.h"
#include "base/utils.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "widgets/frmMsg.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

class TestFrmMsg : public QObject {
    Q_OBJECT
private slots:
    void init();
    void heights_data();
    void heights();
    void textClearOfOk_data();
    void textClearOfOk();
    void selfClosingBoxReturns();
    void okBoxWaitsForOk();
    void startupMessageWithoutLanguage();
    void longTextKeepsOkReachable_data();
    void longTextKeepsOkReachable();
};

void TestFrmMsg::init() {
    ResetSharedState();
    static ProgramFolder* dir = nullptr;
    delete dir;
    dir = new ProgramFolder("[IMPOSTAZIONI]\r\nLingua=it\r\n");
    stato().ScreenW = 1024 * 15;
    stato().ScreenH = 768 * 15;
    stato().LinguaSel = "IT";
    CaricaLingua(stato().FileLingueMctc, stato().LinguaSel, 159, stato().strLinguaMctc);
}

namespace {

// The box of a message of style `tipo`, its label and its OK button, as they stand while it is open.
struct Shown {
    QSize box, outer; // without and with the frame around it
    QRect text, ok;
    bool okVisible = false;
};

Shown Show(short tipo, const QString& text) {
    Shown shown;
    QTimer::singleShot(0, [&] {
        frmMsg* box = frmMsg::Corrente();
        QVERIFY(box && box->isVisible());
        shown = {box->size(), box->frameGeometry().size(), box->lbl->geometry(), box->cmd->geometry(),
                 box->cmd->isVisible()};
        if (tipo == kMsgConOk)
            QTest::mouseClick(box->cmd, Qt::LeftButton);
    });
    MostraMsg(tipo, kMsgModale, tipo == kMsgConOk, kColoreSfondo, tipo == kMsgConOk ? 0 : 1, text);
    return shown;
}

void SetScreen(const QSize& pixels) {
    stato().ScreenW = pixels.width() * 15;
    stato().ScreenH = pixels.height() * 15;
}

} // namespace

void TestFrmMsg::heights_data() {
    // The box grows 500 twips for every 50 characters (rounded, halves to even) over 1500, up to the
    // screen's height; it is 9000 design twips wide. Pixels are twips / 15, worked out by hand.
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("length");
    QTest::addColumn<QSize>("box");
    const QSize large(1024, 768), small(800, 600);
    // 9000 twips = 600 px; scaled to 800 px: 9000 x 800 / 1024 = 7031 twips = 469 px.
    QTest::newRow("1024x768, 20 characters: 1500 twips") << large << 20 << QSize(600, 100);
    QTest::newRow("1024x768, 75 characters: 1.5 rounds to 2, 2500 twips") << large << 75 << QSize(600, 167);
    QTest::newRow("1024x768, 125 characters: 2.5 rounds to 2, 2500 twips") << large << 125 << QSize(600, 167);
    QTest::newRow("1024x768, 175 characters: 3.5 rounds to 4, 3500 twips") << large << 175 << QSize(600, 233);
    QTest::newRow("1024x768, 5000 characters: the screen's 768") << large << 5000 << QSize(600, 768);
    QTest::newRow("800x600, 20 characters: 1500 twips") << small << 20 << QSize(469, 100);
    QTest::newRow("800x600, 700 characters: 8500 twips") << small << 700 << QSize(469, 567);
    QTest::newRow("800x600, 750 characters: 9000 twips, the screen's own") << small << 750 << QSize(469, 600);
    QTest::newRow("800x600, 800 characters: 9500 twips, cut to the screen's 600")
        << small << 800 << QSize(469, 600);
}

void TestFrmMsg::heights() {
    QFETCH(QSize, screen);
    QFETCH(int, length);
    QFETCH(QSize, box);
    SetScreen(screen);
    const Shown shown = Show(kMsgATempo, QString(length, QLatin1Char('x')));
    if (box.height() < screen.height()) {
        QCOMPARE(shown.box, box);
    } else {
        // As high as the screen with its frame (the offscreen platform draws a border): the frame
        // stays on the screen.
        QCOMPARE(shown.box.width(), box.width());
        QCOMPARE(shown.outer.height(), screen.height());
    }
}

void TestFrmMsg::textClearOfOk_data() {
    // The box's height by the rule above when the text stands clear of the OK button there; 0 where the
    // rule's box leaves too little room above the button, and the box grows instead.
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("height");
    const QString sentence = QStringLiteral("Il file di accettazione non contiene la sezione richiesta. ");
    // A failed settings write: the notice, the file, the key and the cause, one to a line.
    const QString writeFailed =
        TestoMctc(111) + QStringLiteral("\r\n/home/officina/lampavista/lampavista.ini"
                                        "\r\n[VEICOLO] Operatore\r\nNo space left on device");
    // The acceptance inbox's report: a heading, a line break and one line for each fault.
    auto report = [](int faults, const QString& fault) {
        QString text = QStringLiteral("Errori nel file di accettazione: \r\n");
        for (int i = 1; i <= faults; ++i)
            text += fault.arg(i) + QStringLiteral("\r\n");
        return text;
    };
    const QString longFaults = report(6, QStringLiteral("[Veicolo] Targa: valore non ammesso (%1)"));
    const QString shortFaults = report(12, QStringLiteral("Riga %1: manca"));
    for (const QSize& screen : {QSize(1024, 768), QSize(800, 600)}) {
        const QString at = QStringLiteral("%1x%2, ").arg(screen.width()).arg(screen.height());
        QTest::newRow(qPrintable(at + QStringLiteral("three sentences")))
            << screen << sentence.repeated(3) << 233;
        // 281 characters: 5.62 rounds to 6, 1500 + 6 x 500 = 4500 twips.
        QTest::newRow(qPrintable(at + QStringLiteral("the inbox's report, long lines")))
            << screen << longFaults << 300;
        QTest::newRow(qPrintable(at + QStringLiteral("one word")))
            << screen << QStringLiteral("Salvato") << 0;
        QTest::newRow(qPrintable(at + QStringLiteral("a failed settings write")))
            << screen << writeFailed << 0;
        QTest::newRow(qPrintable(at + QStringLiteral("the inbox's report, short lines")))
            << screen << shortFaults << 0;
    }
}

void TestFrmMsg::textClearOfOk() {
    QFETCH(QSize, screen);
    QFETCH(QString, text);
    QFETCH(int, height);
    SetScreen(screen);
    const Shown shown = Show(kMsgConOk, text);
    QVERIFY(shown.okVisible);
    QVERIFY2(shown.text.bottom() < shown.ok.top() && shown.text.top() >= 0,
             qPrintable(QStringLiteral("text %1..%2, OK from %3")
                            .arg(shown.text.top())
                            .arg(shown.text.bottom())
                            .arg(shown.ok.top())));
    if (height > 0)
        QCOMPARE(shown.box.height(), height);
    // The OK button keeps its place at the foot of the box.
    QCOMPARE(shown.ok.top(), shown.box.height() - 2 * shown.ok.height() - Px(100));
}

void TestFrmMsg::selfClosingBoxReturns() {
    QRect geometry;
    QRect esterno;
    QString caption;
    bool hasOk = true;
    QTimer::singleShot(0, [&] {
        frmMsg* box = frmMsg::Corrente();
        QVERIFY(box);
        geometry = box->geometry();
        esterno = box->frameGeometry();
        caption = box->windowTitle();
        hasOk = box->cmd->isVisible();
    });
    QElapsedTimer clock;
    clock.start();
    MostraMsg(0, 1, false, kColoreSfondo, 300, QString(75, QLatin1Char('x')));
    QVERIFY(clock.elapsed() >= 250);
    QVERIFY(!frmMsg::Corrente());
    QCOMPARE(caption, TestoMctc(124));
    QVERIFY(!caption.isEmpty());
    QVERIFY(!hasOk);
    // 9000 x 2500 twips centred on the 1024 x 768 screen.
    QCOMPARE(geometry.size(), QSize(600, Px(2500)));
    QCOMPARE(esterno.topLeft(), CentroSchermoTest(esterno.size()));
}

void TestFrmMsg::okBoxWaitsForOk() {
    bool checked = false;
    QTimer::singleShot(0, [&] {
        frmMsg* box = frmMsg::Corrente();
        QVERIFY(box);
        QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(box->cmd->isVisible());
        QCOMPARE(box->cmd->text(), QStringLiteral("OK"));
        QCOMPARE(box->cmd->x(), (box->width() - box->cmd->width()) / 2);
        QCOMPARE(box->cmd->y(), box->height() - 2 * box->cmd->height() - Px(100));
        QVERIFY(box->lbl->text().contains(QStringLiteral("line two")));
        // Nothing closes it but the button.
        QTest::qWait(200);
        QVERIFY(frmMsg::Corrente() == box && box->isVisible());
        checked = true;
        QTest::mouseClick(box->cmd, Qt::LeftButton);
    });
    MostraMsg(1, 1, true, kColoreSfondo, 0, QStringLiteral("line one\r\nline two"));
    QVERIFY(checked);
    QVERIFY(!frmMsg::Corrente());
}

void TestFrmMsg::startupMessageWithoutLanguage() {
    stato().strLinguaMctc.clear();
    QString caption = "unset";
    QTimer::singleShot(0, [&] { caption = frmMsg::Corrente()->windowTitle(); });
    MostraMsg(0, 1, false, kColoreSfondo, 50, QStringLiteral("Setup File not Found\r\n (/x/lampavista.ini)"));
    QCOMPARE(caption, QString());
}

void TestFrmMsg::longTextKeepsOkReachable_data() {
    // Run on the offscreen screen of the suite, 1024 x 768, and again on an 800 x 600 screen.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("press"); // how the operator closes the box
    const QString heading = QStringLiteral("Errori nel file di accettazione: \r\n");
    // The inbox's report of a booking with 1 000 keys far longer than a line: as long as it may be.
    ShownLines keys;
    for (int i = 0; i < 1000; ++i)
        keys.add(QString(32767, QLatin1Char('x')));
    // Lines of words, at the longest a line may be shown.
    ShownLines words;
    for (int i = 0; i < 300; ++i)
        words.add(QStringLiteral("Sezione:[Vis_ImpiantoElettrico] - Entry: %1 - Entry Estranea ")
                      .arg(i)
                      .repeated(3));
    const QString longest = heading + keys.text();
    QTest::newRow("the longest report, OK clicked") << longest << QStringLiteral("mouse");
    QTest::newRow("the longest report, Return") << longest << QStringLiteral("Return");
    QTest::newRow("lines of words, Space") << heading + words.text() << QStringLiteral("Space");
    QTest::newRow("a short text, Return") << QStringLiteral("Salvato") << QStringLiteral("Return");
    QTest::newRow("a path wider than the box, Return")
        << QStringLiteral("Impossibile scrivere /srv/rete/") + QStringLiteral("sottocartella/").repeated(12) +
               QStringLiteral("24031501.far: disco pieno")
        << QStringLiteral("Return");
}

void TestFrmMsg::longTextKeepsOkReachable() {
    QFETCH(QString, text);
    QFETCH(QString, press);
    MisuraSchermo();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        frmMsg* box = frmMsg::Corrente();
        QVERIFY(box && box->isVisible());
        const QRect screen = box->screen()->geometry();
        QVERIFY2(screen.contains(box->frameGeometry()), "the box lies inside the screen");
        const QRect ok(box->cmd->mapToGlobal(QPoint(0, 0)), box->cmd->size());
        QVERIFY(box->cmd->isVisible());
        QVERIFY2(screen.contains(ok), qPrintable(QStringLiteral("OK at %1,%2 %3x%4")
                                                     .arg(ok.x())
                                                     .arg(ok.y())
                                                     .arg(ok.width())
                                                     .arg(ok.height())));
        // The text stands in the box above OK: the label itself, or the area that scrolls it.
        auto* scroll = box->lbl->parentWidget() == box
                           ? nullptr
                           : qobject_cast<QScrollArea*>(box->lbl->parentWidget()->parentWidget());
        QWidget* area = scroll ? static_cast<QWidget*>(scroll) : box->lbl;
        const QRect shown(area->mapTo(box, QPoint(0, 0)), area->size());
        QVERIFY2(box->rect().contains(shown) && shown.bottom() < box->cmd->y(),
                 qPrintable(QStringLiteral("text %1..%2 in a box %3 high, OK from %4")
                                .arg(shown.top())
                                .arg(shown.bottom())
                                .arg(box->height())
                                .arg(box->cmd->y())));
        if (scroll) {
            // Scrolled to the end, the last line of the text comes into view.
            QVERIFY(scroll->isVisible());
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            const int bottom = box->lbl->mapTo(scroll->viewport(), QPoint(0, box->lbl->height())).y();
            QVERIFY(bottom <= scroll->viewport()->height());
        }
        // Each line stands within the text's width, a word wider than the box (a hostile key, a long
        // path) wrapping where it reaches it, and nothing of the message is lost on the way.
        QLabel* lbl = box->lbl;
        const QRect laidOut = lbl->fontMetrics().boundingRect(
            QRect(0, 0, lbl->width(), 1 << 24), int(lbl->alignment() | Qt::TextWordWrap), lbl->text());
        QVERIFY2(laidOut.width() <= lbl->width(),
                 qPrintable(QStringLiteral("lines %1 px wide in a text %2 px wide")
                                .arg(laidOut.width())
                                .arg(lbl->width())));
        QCOMPARE(QString(lbl->text()).remove(QChar(0x200B)),
                 QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        checked = true;
        if (press == QLatin1String("mouse"))
            QTest::mouseClick(box->cmd, Qt::LeftButton);
        else
            QTest::keyClick(box->focusWidget(),
                            press == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Space);
    });
    // A box that the press did not close is closed here, and the case fails.
    bool leftOpen = false;
    QTimer::singleShot(3000, [&] {
        if (frmMsg* box = frmMsg::Corrente()) {
            leftOpen = true;
            box->reject();
        }
    });
    MostraMsg(kMsgConOk, kMsgModale, true, kColoreSfondo, 0, text);
    QVERIFY(checked);
    QVERIFY2(!leftOpen, "the press left the box open");
    QVERIFY(!frmMsg::Corrente());
}

QTEST_MAIN(TestFrmMsg)
#include "tst_frmMsg.moc"
