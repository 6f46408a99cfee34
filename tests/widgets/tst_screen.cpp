// Design positions scaled to the screen.
#include "base/state.h"
#include "widgets/screen.h"

#include <QTest>

class TestScreen : public QObject {
    Q_OBJECT
private slots:
    // Runs before each row, so one row's screen size does not carry into the next.
    void init() { ReimpostaStato(); }
    void scale_data();
    void scale();
};

void TestScreen::scale_data() {
    QTest::addColumn<int>("pxW");
    QTest::addColumn<int>("pxH");
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("design screen") << 1024 << 768 << 1050 << 1050 << 1050;
    // 1050 x 1280 / 1024 = 1312.5, which goes to the even 1312; 1050 x 1024 / 768 = 1400 exactly.
    QTest::newRow("1280x1024, half to even") << 1280 << 1024 << 1050 << 1312 << 1400;
    QTest::newRow("800x600") << 800 << 600 << 1050 << 820 << 820;
    // 32767 x 7680 x 15 passes the 32-bit int range; 32767 x 7680 / 1024 = 245752.5 rounds to the
    // even 245752.
    QTest::newRow("large product does not overflow") << 7680 << 4320 << 32767 << 245752 << 184314;
}

void TestScreen::scale() {
    QFETCH(int, pxW);
    QFETCH(int, pxH);
    QFETCH(int, v);
    QFETCH(int, x);
    QFETCH(int, y);
    // The rows give pixels; the state holds twips, 15 to a pixel.
    stato().ScreenW = pxW * 15;
    stato().ScreenH = pxH * 15;
    QCOMPARE(ScaleX(short(v)), x);
    QCOMPARE(ScaleY(short(v)), y);
}

QTEST_GUILESS_MAIN(TestScreen)
#include "tst_screen.moc"
