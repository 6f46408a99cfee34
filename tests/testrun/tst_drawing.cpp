/*
 * Tests the drawing helpers against a SuperficieRegistrata that init sets as the output, so each
 * case checks the exact coordinates, fonts and strokes handed to the surface. The data tables hold
 * the expected numbers: alignment with half-twip rounding to even, saturation at 32767, the
 * minimum stroke width, the behaviour with no surface, and page sizes from points to twips.
 */
#include "support/recordingSurface.h"
#include "support/testsupport.h"
#include "testrun/drawingSurface.h"

#include <QLineF>
#include <QTest>

class TestDrawing : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { ImpostaUscita(nullptr); }
    void allineamento_data();
    void allineamento();
    void stampaTesto_data();
    void stampaTesto();
    void impostaFont();
    void misureSaturano();
    void stampaLinea_data();
    void stampaLinea();
    void senzaSuperficie();
    void paginaInTwips_data();
    void paginaInTwips();

private:
    SuperficieRegistrata s_;
};

void TestDrawing::init() {
    // A fresh surface per test restores the default measure factors that some tests change and
    // empties the recorded lists.
    s_ = SuperficieRegistrata();
    // ResetSharedState also resets the output state, so the surface is set only after it.
    ResetSharedState();
    ImpostaUscita(&s_);
}

void TestDrawing::allineamento_data() {
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("misura");
    QTest::addColumn<int>("codice");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("v");
    // Code 0 begins at p, 1 centres on it, 2 ends at it, and any other leaves p; vertically 0 and
    // 2 swap ends. Example: centring 15 on 100 gives 92.5, which rounds to even 92, while 13 gives
    // 93.5, which rounds to 94.
    QTest::newRow("begins at") << 100 << 15 << 0 << 100 << 85;
    QTest::newRow("centred, 92.5 to even") << 100 << 15 << 1 << 92 << 92;
    QTest::newRow("centred, 93.5 to even") << 100 << 13 << 1 << 94 << 94;
    QTest::newRow("centred, even width") << 100 << 16 << 1 << 92 << 92;
    QTest::newRow("centred, 91.5 to even") << 100 << 17 << 1 << 92 << 92;
    QTest::newRow("ends at") << 100 << 15 << 2 << 85 << 100;
    QTest::newRow("negative result") << 5 << 15 << 1 << -2 << -2;
    QTest::newRow("other code: point as given") << 100 << 15 << 3 << 100 << 100;
}

void TestDrawing::allineamento() {
    QFETCH(int, p);
    QFETCH(int, misura);
    QFETCH(int, codice);
    QFETCH(int, h);
    QFETCH(int, v);
    QCOMPARE(AllineaOrizzontale(p, misura, codice), h);
    QCOMPARE(AllineaVerticale(p, misura, codice), v);
}

void TestDrawing::stampaTesto_data() {
    // "abc" at 5 points is 15 x 15 twips on the recording surface set up below, printed at (100, 200).
    QTest::addColumn<int>("allineaH");
    QTest::addColumn<int>("allineaV");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // Width and height are both 15 here (3 × 5 × 1 and 5 × 3), so centring gives 100 − 7.5 = 92.5
    // → 92 and 200 − 7.5 = 192.5 → 192.
    const int hs[] = {100, 92, 85};   // begins, centred, ends
    const int vs[] = {185, 192, 200}; // bottom, centred, top on y
    for (int h = 0; h < 3; ++h)
        for (int v = 0; v < 3; ++v)
            QTest::addRow("h%d v%d", h, v) << h << v << double(hs[h]) << double(vs[v]);
}

void TestDrawing::stampaTesto() {
    QFETCH(int, allineaH);
    QFETCH(int, allineaV);
    QFETCH(double, x);
    QFETCH(double, y);
    s_.larghezzaPerPunto = 1;
    s_.altezzaPerPunto = 3;
    StampaTesto(100, 200, short(allineaH), short(allineaV), 0x0000FF, 1, 5, QStringLiteral("Arial"),
                QStringLiteral("abc"));
    QCOMPARE(s_.testi.size(), 1);
    const SuperficieRegistrata::Testo& t = s_.testi.first();
    QCOMPARE(t.x, x);
    QCOMPARE(t.y, y);
    QCOMPARE(t.testo, QStringLiteral("abc"));
    QCOMPARE(t.font, QStringLiteral("Arial"));
    QCOMPARE(t.punti, 5.0);
    QVERIFY(t.grassetto);
    QCOMPARE(t.colore, 0x0000FFu);
    QVERIFY(t.trasparente);
}

void TestDrawing::impostaFont() {
    short alto = -1, largo = -1;
    // Courier-like measure: 12 twips per point per character, 23 twips per point of height.
    ImpostaFont(alto, largo, 0, 10, QStringLiteral("Courier New"), QStringLiteral("Data:"));
    // Five characters at 10 points: 5 × 10 × 12 = 600 wide and 10 × 23 = 230 high.
    QCOMPARE(largo, short(600));
    QCOMPARE(alto, short(230));
    QCOMPARE(s_.font, QStringLiteral("Courier New"));
    QCOMPARE(s_.punti, 10.0);
    QVERIFY(!s_.grassetto);
    // An empty text measures 0 wide but still sets the font, so the bold flag is recorded.
    ImpostaFont(alto, largo, 1, 12, QStringLiteral("Arial"), QString());
    QCOMPARE(largo, short(0));
    QVERIFY(s_.grassetto);
    QCOMPARE(s_.testi.size(), 0); // measuring prints nothing
    // Half twips round to even.
    s_.larghezzaPerPunto = 0.25;
    ImpostaFont(alto, largo, 0, 10, QStringLiteral("Arial"), QStringLiteral("a")); // 2.5
    QCOMPARE(largo, short(2));
    ImpostaFont(alto, largo, 0, 14, QStringLiteral("Arial"), QStringLiteral("a")); // 3.5
    QCOMPARE(largo, short(4));
}

void TestDrawing::misureSaturano() {
    // A text wider than 16-bit twips (far beyond any paper) measures 32767 instead of overflowing.
    short alto = 0, largo = 0;
    const QString lungo(5000, QLatin1Char('x'));
    // 5000 × 10 × 12 = 600 000 twips, far past what a short holds.
    ImpostaFont(alto, largo, 0, 10, QStringLiteral("Arial"), lungo);
    QCOMPARE(largo, short(32767));
    StampaTesto(0, 0, 2, 2, 0, 0, 10, QStringLiteral("Arial"), lungo);
    // Aligned by its end (code 2) from x 0, the saturated width puts the text at 0 − 32767.
    QCOMPARE(s_.testi.first().x, -32767.0);
}

void TestDrawing::stampaLinea_data() {
    QTest::addColumn<int>("spessore");
    QTest::addColumn<int>("stile");
    QTest::addColumn<int>("disegnato");
    // The recorded width is at least 1: widths of 0 and below are drawn 1 wide, wider ones as
    // given, and the style passes through unchanged.
    QTest::newRow("width 0 draws 1") << 0 << 0 << 1;
    QTest::newRow("width 1") << 1 << 0 << 1;
    QTest::newRow("width 2, dashed") << 2 << 1 << 2;
    QTest::newRow("negative width draws 1") << -3 << 0 << 1;
}

void TestDrawing::stampaLinea() {
    QFETCH(int, spessore);
    QFETCH(int, stile);
    QFETCH(int, disegnato);
    StampaLinea(597, 787, 11360, 787, 0x00FF00, short(spessore), short(stile));
    QCOMPARE(s_.linee.size(), 1);
    const SuperficieRegistrata::Linea& l = s_.linee.first();
    QCOMPARE(l.spessore, disegnato);
    QCOMPARE(l.stile, stile);
    QCOMPARE(l.colore, 0x00FF00u);
    QCOMPARE(QLineF(l.x1, l.y1, l.x2, l.y2), QLineF(597, 787, 11360, 787));
}

void TestDrawing::senzaSuperficie() {
    // With no surface, the measures are zeroed rather than left as passed in (7 here), the drawing
    // calls record nothing, and the output scale stays 1.
    ImpostaUscita(nullptr);
    short alto = 7, largo = 7;
    ImpostaFont(alto, largo, 0, 10, QStringLiteral("Arial"), QStringLiteral("abc"));
    QCOMPARE(alto, short(0));
    QCOMPARE(largo, short(0));
    StampaTesto(100, 100, 0, 0, 0, 0, 10, QStringLiteral("Arial"), QStringLiteral("abc"));
    StampaLinea(0, 0, 10, 10, 0, 1, 0);
    QVERIFY(s_.testi.isEmpty() && s_.linee.isEmpty());
    QCOMPARE(statoUscita().ScalaUscita, 1.0f);
}

void TestDrawing::paginaInTwips_data() {
    QTest::addColumn<QSizeF>("punti");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    // Each point is 20 twips, so A4's 595 × 842 points is 11 900 × 16 840. A fraction rounds to
    // even: 595.125 × 20 = 11 902.5 → 11 902, and 841.875 × 20 = 16 837.5 → 16 838.
    QTest::newRow("A4") << QSizeF(595, 842) << true << 11900 << 16840;
    QTest::newRow("Letter") << QSizeF(612, 792) << true << 12240 << 15840;
    QTest::newRow("A4 landscape") << QSizeF(842, 595) << true << 16840 << 11900;
    QTest::newRow("fraction of a twip, to even") << QSizeF(595.125, 841.875) << true << 11902 << 16838;
    QTest::newRow("largest") << QSizeF(1638.35, 1638.35) << true << 32767 << 32767;
    // 1638.35 × 20 = 32 767, the largest short; 1638.4 gives 32 768, one over, so the call returns
    // false and the sizes read 0.
    QTest::newRow("one twip too tall") << QSizeF(595, 1638.4) << false << 0 << 0;
    QTest::newRow("A0") << QSizeF(2384, 3370) << false << 0 << 0;
    QTest::newRow("empty") << QSizeF(0, 0) << false << 0 << 0;
}

void TestDrawing::paginaInTwips() {
    QFETCH(QSizeF, punti);
    QFETCH(bool, ok);
    QFETCH(int, w);
    QFETCH(int, h);
    short larghezza = 0, altezza = 0;
    QCOMPARE(PaginaInTwips(punti, larghezza, altezza), ok);
    QCOMPARE(int(larghezza), w);
    QCOMPARE(int(altezza), h);
}

QTEST_GUILESS_MAIN(TestDrawing)
#include "tst_drawing.moc"
