// The printed report on the recording surface: page geometry, the position, font and alignment of every
// text and line of a worked page, the marks for the verdicts, and the centred footer pair.
#include "base/ini.h"
#include "base/resultsRecord.h"
#include "base/state.h"
#include "support/recordingSurface.h"
#include "support/testsupport.h"
#include "testrun/drawingSurface.h"
#include "testrun/printTables.h"
#include "testrun/report.h"

#include <QTest>

#include <cmath>

namespace {

// One expected text: where its anchor lies and how it is aligned (0 begins, 1 centred, 2 ends at x),
// the bottom of its line box on y.
struct Atteso {
    QString testo;
    int x = 0;
    int y = 0;
    int allinea = 0;
    QString font;
    double punti = 0;
    bool grassetto = false;
};

const QString kCourier = QStringLiteral("Courier New");

void riempiRecord(const QString& verdetto) {
    QVector<CampoFar>& campi = recordEsito().gCampiFar;
    campi.resize(30);
    for (int i = 0; i < 30; ++i)
        campi[i] = {QStringLiteral("K%1").arg(i), verdetto};
}

// Distinct texts in every cell, of different lengths, so a wrong cell or a wrong measure shows.
void riempiTabelle() {
    TabelleStampa& t = tabelleStampa();
    for (std::size_t i = 0; i < t.StpGenerale.size(); ++i)
        t.StpGenerale[i] = QStringLiteral("G%1").arg(i) + QString(int(i % 4), QLatin1Char('g'));
    t.StpGenerale[5] = QStringLiteral("45000");
    t.StpGenerale[6] = QStringLiteral("3800");
    t.StpGenerale[11] = QStringLiteral("120000");
    t.StpGenerale[12] = QStringLiteral("20000");
    const QStringList officina = {QStringLiteral("Officina Rossi"), QStringLiteral("Via Roma 1"),
                                  QStringLiteral("Torino"), QStringLiteral("011 123456"),
                                  QStringLiteral("www.rossi.it")};
    for (int i = 0; i < 5; ++i) {
        t.StpOfficina[i] = officina[i];
        t.StpTitoli[i] = QStringLiteral("Titolo%1").arg(i);
        t.StpStrumentoEtic[i] = QStringLiteral("Strum") + QString(i + 1, QLatin1Char('e'));
        t.StpStrumento[i] = QStringLiteral("SV%1").arg(i);
        t.StpVeicoloEtic[i] = QStringLiteral("Veic") + QString(5 - i, QLatin1Char('e'));
        t.StpVeicolo[i] = QStringLiteral("VV%1").arg(i);
    }
    for (int i = 0; i < 10; ++i)
        t.StpVoci[i] = QStringLiteral("Voce%1").arg(i);
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void geometria_data();
    void geometria();
    void larghezzaRiscritta();
    void paginaEsempio();
    void segni_data();
    void segni();
    void segnoPerRiga_data();
    void segnoPerRiga();
    void coppiaCentrata();
    void senzaSuperficie();
    void ogniLinguaStaNellaPagina_data();
    void ogniLinguaStaNellaPagina();

private:
    // The top-left corner the recording surface gets for an expected text.
    QPointF angolo(const Atteso& a) const;
    QList<SuperficieRegistrata::Testo> registrati(const QString& testo) const;

    SuperficieRegistrata s_;
};

void TestReport::init() {
    ResetSharedState();
    s_ = SuperficieRegistrata();
    ImpostaUscita(&s_);
    stato().strLinguaMctc = QStringList(160, QString());
    stato().strLinguaMctc[150] = QStringLiteral("Destro");
    stato().strLinguaMctc[151] = QStringLiteral("Sinistro");
}

void TestReport::cleanup() {
    ImpostaUscita(nullptr);
}

QPointF TestReport::angolo(const Atteso& a) const {
    const double w = std::nearbyint(a.testo.size() * a.punti * s_.larghezzaPerPunto);
    const double h = std::nearbyint(a.punti * s_.altezzaPerPunto);
    double x = a.x;
    if (a.allinea == 1)
        x = std::nearbyint(a.x - w / 2);
    else if (a.allinea == 2)
        x = a.x - w;
    return {x, a.y - h};
}

QList<SuperficieRegistrata::Testo> TestReport::registrati(const QString& testo) const {
    QList<SuperficieRegistrata::Testo> out;
    for (const auto& t : s_.testi)
        if (t.testo == testo)
            out.append(t);
    return out;
}

void TestReport::geometria_data() {
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::addColumn<QList<int>>("attesi"); // W, L, T, U, C, x0, x1, x2
    QTest::newRow("worked page") << 12140 << 15740
                                 << QList<int>{11957, 597, 787, 242, 5978, 8972, 9768, 10564};
    // L = 598: 4L/3 = 797.3 and 8L/3 = 1594.7, rounded separately.
    QTest::newRow("L 598") << 12150 << 15740
                           << QList<int>{11967, 598, 787, 242, 5983, 8977, 8977 + 797, 8977 + 1595};
    // A4 as the printers report it: 11900 x 16840.
    QTest::newRow("A4") << 11900 << 16840 << QList<int>{11721, 586, 842, 259, 5860, 8791, 9572, 10354};
    // The largest page the 16-bit sizes hold: the products must not overflow.
    QTest::newRow("largest") << 32767 << 32767
                             << QList<int>{32275, 1613, 1638, 504, 16137, 24210, 26361, 28511};
}

void TestReport::geometria() {
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    QFETCH(QList<int>, attesi);
    const GeometriaReferto g = CalcolaGeometria(larghezza, altezza);
    const QList<int> calcolati{g.W, g.L, g.T, g.U, g.C, g.x0, g.x1, g.x2};
    QCOMPARE(calcolati, attesi);
    QCOMPARE(g.H, altezza);
}

void TestReport::larghezzaRiscritta() {
    short w = 12140, h = 15740;
    StampaEsito(w, h);
    QCOMPARE(w, short(11957));
    QCOMPARE(h, short(15740));
    // A second call with the same variable narrows it again.
    StampaEsito(w, h);
    QCOMPARE(w, short(11777));
}

void TestReport::paginaEsempio() {
    riempiTabelle();
    riempiRecord(QStringLiteral("R"));
    short w = 12140, h = 15740;
    StampaEsito(w, h);
    QCOMPARE(s_.documentiFiniti, 0); // the caller ends the document

    // The workshop frame: lower edge at 9 pitches (2178), not on row 9.
    const QVector<std::array<int, 4>> lineeAttese = {
        {597, 787, 11360, 787}, {597, 787, 597, 2178}, {597, 2178, 11360, 2178}, {11360, 787, 11360, 2178}};
    QCOMPARE(s_.linee.size(), lineeAttese.size());
    for (int i = 0; i < lineeAttese.size(); ++i) {
        const auto& l = s_.linee[i];
        QCOMPARE((std::array<int, 4>{int(l.x1), int(l.y1), int(l.x2), int(l.y2)}), lineeAttese[i]);
        QCOMPARE(l.spessore, 2);
        QCOMPARE(l.stile, 0);
        QCOMPARE(l.colore, quint32(0));
    }

    // Every text of the page in drawing order, from the worked geometry.
    const int L = 597, T = 787, U = 242, C = 5978, W = 11957, x0 = 8972, x1 = 9768, x2 = 10564;
    auto riga = [&](int r) { return T + r * U; };
    // Courier New 10: 120 twips a character on the recording surface, so label widths are 120 x length.
    auto larg = [](const QString& t) { return int(t.size()) * 120; };
    QList<Atteso> attesi;
    auto c10 = [&](const QString& t, int x, int y, int al, bool b) {
        attesi.append({t, x, y, al, kCourier, 10, b});
    };
    auto coppia = [&](const QString& e, const QString& v, int x, int y) {
        c10(e + ":", x, y, 0, false);
        c10(v, x + larg(e + ":") + 100, y, 0, true);
    };
    const TabelleStampa& t = tabelleStampa();

    for (int k = 0; k < 5; ++k)
        attesi.append({t.StpOfficina[k], C, T + 50 + (k + 1) * U, 1, QStringLiteral("Arial"), 10, k == 0});
    attesi.append({QStringLiteral("Titolo0"), C, 2965, 1, QStringLiteral("Arial Black"), 16, false});
    attesi.append({QStringLiteral("Titolo1"), L, riga(11), 0, kCourier, 12, true});
    for (int i = 0; i < 5; ++i)
        coppia(t.StpStrumentoEtic[i], t.StpStrumento[i], L, riga(13 + i));
    attesi.append({QStringLiteral("Titolo2"), C, riga(11), 0, kCourier, 12, true});
    for (int i = 0; i < 5; ++i)
        coppia(t.StpVeicoloEtic[i], t.StpVeicolo[i], C, riga(13 + i));

    for (int s : {20, 32}) {
        const bool anab = s == 20;
        attesi.append({anab ? QStringLiteral("Titolo3") : QStringLiteral("Titolo4"), L, riga(s), 0, kCourier,
                       12, true});
        if (anab)
            c10(t.StpGenerale[0], C, riga(s), 2, true);
        c10(QStringLiteral("Voce8"), x1, riga(s + 1), 1, true);
        c10(QStringLiteral("Voce9"), x2, riga(s + 1), 1, true);
        auto lato = [&](int r, const QString& didascalia) {
            c10(didascalia, x0, riga(r), 1, false);
            c10(QStringLiteral("[ ]"), x1, riga(r), 1, false);
            c10(QStringLiteral("[ ]"), x2, riga(r), 1, false);
        };
        for (int voce = 0; voce < 3; ++voce) {
            const int r = s + 2 + 3 * voce;
            c10(QStringLiteral("Voce%1").arg(voce), L, riga(r), 0, false);
            if (voce == 2)
                c10(anab ? QStringLiteral("45000") : QStringLiteral("120000"), C, riga(r), 2, true);
            lato(r, QStringLiteral("Destro"));
            if (voce == 2)
                c10(anab ? QStringLiteral("3800") : QStringLiteral("20000"), C, riga(r + 1), 2, true);
            lato(r + 1, QStringLiteral("Sinistro"));
        }
        for (int r : {s + 2, s + 3, s + 5, s + 6, s + 8, s + 9})
            attesi.append({QStringLiteral("*"), x1, T + (r + 1) * U - 130, 1, kCourier, 18, true});
    }

    // Footer rows at 12161 and 12645.
    coppia(QStringLiteral("Voce3"), t.StpGenerale[13], L, 12161);
    {
        const QString e = QStringLiteral("Voce4:");
        const QString v = t.StpGenerale[14];
        const double x = C - (larg(e) + larg(v)) / 2.0;
        c10(e, int(std::nearbyint(x)), 12161, 0, false);
        c10(v, int(std::nearbyint(x + larg(e) + 100)), 12161, 0, true);
    }
    {
        const QString e = QStringLiteral("Voce5:");
        const QString v = t.StpGenerale[15];
        const int x = W - L - (larg(e) + 100 + larg(v));
        c10(e, x, 12161, 0, false);
        c10(v, x + larg(e) + 100, 12161, 0, true);
        QCOMPARE(x + larg(e) + 100 + larg(v), W - L); // the pair ends on the margin line
    }
    coppia(QStringLiteral("Voce6"), t.StpGenerale[16], L, 12645);
    c10(QStringLiteral("Voce7:"), C, 12645, 0, false);

    QCOMPARE(s_.testi.size(), attesi.size());
    for (int i = 0; i < attesi.size(); ++i) {
        const Atteso& a = attesi[i];
        const auto& r = s_.testi[i];
        const QByteArray dove = QByteArray::number(i) + ": " + a.testo.toUtf8();
        QVERIFY2(r.testo == a.testo, dove + " but got " + r.testo.toUtf8());
        QVERIFY2(QPointF(r.x, r.y) == angolo(a),
                 dove + QByteArray(" at ") + QByteArray::number(r.x) + "," + QByteArray::number(r.y));
        QVERIFY2(r.font == a.font && r.punti == a.punti && r.grassetto == a.grassetto, dove);
        QVERIFY2(r.colore == 0 && r.trasparente, dove);
    }
    // Cells that are not printed.
    for (int i : {1, 2, 3, 4, 7, 8, 9, 10})
        QVERIFY(registrati(t.StpGenerale[i]).isEmpty());
}

void TestReport::segni_data() {
    QTest::addColumn<QString>("verdetto");
    QTest::addColumn<bool>("passa");
    QTest::newRow("R") << "R" << true;
    QTest::newRow("I") << "I" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("lower-case r") << "r" << false;
    QTest::newRow("R with a blank") << "R " << false;
}

void TestReport::segni() {
    QFETCH(QString, verdetto);
    QFETCH(bool, passa);
    riempiTabelle();
    riempiRecord(verdetto);
    short w = 12140, h = 15740;
    StampaEsito(w, h);
    const auto segni = registrati(QStringLiteral("*"));
    QCOMPARE(segni.size(), 12);
    // "*" in Courier New 18 is 216 twips wide: centred on x1 (9768) or x2 (10564).
    const double x = (passa ? 9768 : 10564) - 108;
    for (const auto& s : segni)
        QCOMPARE(s.x, x);
}

void TestReport::segnoPerRiga_data() {
    // Each verdict of the record and the report row whose boxes it marks.
    QTest::addColumn<int>("campo");
    QTest::addColumn<int>("riga");
    const int coppie[][2] = {{8, 22},  {9, 23},  {12, 25}, {13, 26}, {20, 28}, {21, 29},
                             {10, 34}, {11, 35}, {14, 37}, {15, 38}, {22, 40}, {23, 41}};
    for (const auto& c : coppie)
        QTest::addRow("record row %d", c[0]) << c[0] << c[1];
}

void TestReport::segnoPerRiga() {
    QFETCH(int, campo);
    QFETCH(int, riga);
    riempiRecord(QStringLiteral("I"));
    recordEsito().gCampiFar[campo].Valore = QStringLiteral("R");
    short w = 12140, h = 15740;
    StampaEsito(w, h);
    const auto segni = registrati(QStringLiteral("*"));
    QCOMPARE(segni.size(), 12);
    int inPassa = 0;
    for (const auto& s : segni) {
        if (s.x == 9768 - 108) {
            ++inPassa;
            // Bottom at T + (row + 1) U - 130; the line box is 18 x 23 = 414 high.
            QCOMPARE(s.y, double(787 + (riga + 1) * 242 - 130 - 414));
        }
    }
    QCOMPARE(inPassa, 1);
}

void TestReport::coppiaCentrata() {
    // Measures with halves: Courier New 10 is 5 twips a character. "Or:" 15 plain and "12" 10 bold
    // give (15 + 10) / 2 = 12.5: the label at 5978 - 12.5 = 5965.5 -> 5966 and the value at
    // 5965.5 + 15 + 100 = 6080.5 -> 6080, each rounded half to even on its own.
    s_.larghezzaPerPunto = 0.5;
    tabelleStampa().StpVoci[4] = QStringLiteral("Or");
    tabelleStampa().StpGenerale[14] = QStringLiteral("12");
    short w = 12140, h = 15740;
    StampaEsito(w, h);
    const auto etichetta = registrati(QStringLiteral("Or:"));
    const auto valore = registrati(QStringLiteral("12"));
    QCOMPARE(etichetta.size(), 1);
    QCOMPARE(valore.size(), 1);
    QCOMPARE(etichetta.first().x, 5966.0);
    QCOMPARE(valore.first().x, 6080.0);
    QCOMPARE(valore.first().y, double(12161 - 230));
}

void TestReport::senzaSuperficie() {
    ImpostaUscita(nullptr);
    short w = 12140, h = 15740;
    StampaEsito(w, h);
    QCOMPARE(w, short(11957));
    QVERIFY(s_.testi.isEmpty() && s_.linee.isEmpty());
}

void TestReport::ogniLinguaStaNellaPagina_data() {
    QTest::addColumn<QString>("lingua");
    for (const char* l : {"IT", "EN", "FR", "ES", "DE"})
        QTest::newRow(l) << QString::fromLatin1(l);
}

void TestReport::ogniLinguaStaNellaPagina() {
    // An A4 report in every language of the shipped language files, with data of common lengths: no
    // two texts of one row run into each other and every text stays between the margin lines. The
    // recording surface measures every face as a monospaced one 0.6 em wide, which is exact for the
    // report's Courier New and generous for its Arial titles.
    QFETCH(QString, lingua);
    ProgramFolder dir("[IMPOSTAZIONI]\r\nSimmetrico=0\r\n"
                      "[LAMPAVISTA]\r\nComm_Modello=KT5\r\nComm_Marca=Lampavista\r\n"
                      "Comm_NOmologazione=OM 12345/2019\r\nComm_NSerie=KT5-000123\r\n"
                      "Comm_ScadRevisione=31/12/2027\r\n"
                      "[VEICOLO]\r\nOperatore=Mario Bianchi\r\n"
                      "[OFFICINA]\r\nDenominazione=Centro Revisioni Rossi S.r.l.\r\n"
                      "Indirizzo=Via Roma 123\r\nLocalita=10100 Torino (TO)\r\nTelFax=011 1234567\r\n"
                      "Web=www.revisionirossi.it\r\n");
    Stato& st = stato();
    st.LinguaSel = lingua;
    CaricaLingua(st.FileLingue, st.LinguaSel, 67, st.strLingua);
    CaricaLingua(st.FileLingueMctc, st.LinguaSel, 159, st.strLinguaMctc);
    st.gFileAcc = SourceFile(QStringLiteral("tests/fixtures/24031501.acc"));
    riempiRecord(QStringLiteral("R"));
    recordEsito().gCampiFar[16].Valore = QStringLiteral("45000");
    recordEsito().gCampiFar[18].Valore = QStringLiteral("120000");
    for (int modo = 0; modo <= 3; ++modo)
        PreparaStampa(modo);
    short w = 11900, h = 16840;
    StampaEsito(w, h);
    const int L = w / 20;

    struct Tratto {
        double da, a, fondo;
        QString testo;
    };
    QList<Tratto> tratti;
    for (const auto& t : s_.testi) {
        const double larghezza = t.testo.size() * t.punti * s_.larghezzaPerPunto;
        tratti.append({t.x, t.x + larghezza, t.y + t.punti * s_.altezzaPerPunto, t.testo});
    }
    QVERIFY(tratti.size() > 50);
    for (const Tratto& t : tratti) {
        QVERIFY2(t.da >= L && t.a <= w - L,
                 qPrintable(QStringLiteral("\"%1\" from %2 to %3, outside the margins %4 and %5")
                                .arg(t.testo)
                                .arg(t.da)
                                .arg(t.a)
                                .arg(L)
                                .arg(w - L)));
    }
    for (qsizetype i = 0; i < tratti.size(); ++i)
        for (qsizetype j = i + 1; j < tratti.size(); ++j) {
            const Tratto& a = tratti[i];
            const Tratto& b = tratti[j];
            if (std::abs(a.fondo - b.fondo) < 1 && a.da < b.a && b.da < a.a)
                QFAIL(
                    qPrintable(QStringLiteral("\"%1\" and \"%2\" overlap on one row").arg(a.testo, b.testo)));
        }
}

QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"
