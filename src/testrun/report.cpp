#include "testrun/report.h"

#include "base/resultsRecord.h"
#include "base/state.h"
#include "testrun/drawingSurface.h"
#include "testrun/printTables.h"

#include <cmath>

namespace {

const QString kArial = QStringLiteral("Arial");
const QString kArialBlack = QStringLiteral("Arial Black");
const QString kCourier = QStringLiteral("Courier New");

constexpr short kSinistra = 0;
constexpr short kCentro = 1;
constexpr short kDestra = 2;

int arrotonda(double v) {
    return int(std::nearbyint(v)); // halves to even
}

// Every text of the report is black, with the bottom of its line box on y.
void testo(int x, int y, short allineaH, bool grassetto, short dimensione, const QString& font,
           const QString& t) {
    StampaTesto(short(x), short(y), allineaH, 0, 0, grassetto ? 1 : 0, dimensione, font, t);
}

void courier(int x, int y, short allineaH, bool grassetto, const QString& t) {
    testo(x, y, allineaH, grassetto, 10, kCourier, t);
}

// Width of `t` in Courier New 10 as the surface measures it.
int larghezza(const QString& t, bool grassetto) {
    short alto = 0, largo = 0;
    ImpostaFont(alto, largo, grassetto ? 1 : 0, 10, kCourier, t);
    return largo;
}

QString etichetta(const QString& t) {
    return t + QLatin1Char(':');
}

// A plain label with its colon at x, its bold value 100 twips after the label's measured end.
void etichettaValore(int x, int y, const QString& voce, const QString& valore) {
    const QString e = etichetta(voce);
    courier(x, y, kSinistra, false, e);
    courier(x + larghezza(e, false) + 100, y, kSinistra, true, valore);
}

void linea(int x1, int y1, int x2, int y2) {
    StampaLinea(short(x1), short(y1), short(x2), short(y2), 0, 2, 0);
}

void cornice(const GeometriaReferto& g) {
    const int basso = 9 * g.U; // the frame's lower edge is 9 pitches down, not on row 9
    linea(g.L, g.T, g.W - g.L, g.T);
    linea(g.L, g.T, g.L, basso);
    linea(g.L, basso, g.W - g.L, basso);
    linea(g.W - g.L, g.T, g.W - g.L, basso);
}

void officina(const GeometriaReferto& g, const TabelleStampa& t) {
    for (int k = 0; k < 5; ++k)
        testo(g.C, g.T + 50 + (k + 1) * g.U, kCentro, k == 0, 10, kArial, t.StpOfficina[k]);
}

void identita(const GeometriaReferto& g, const TabelleStampa& t) {
    testo(g.L, g.Riga(11), kSinistra, true, 12, kCourier, t.StpTitoli[1]);
    for (int i = 0; i < 5; ++i)
        etichettaValore(g.L, g.Riga(13 + i), t.StpStrumentoEtic[i], t.StpStrumento[i]);
    testo(g.C, g.Riga(11), kSinistra, true, 12, kCourier, t.StpTitoli[2]);
    for (int i = 0; i < 5; ++i)
        etichettaValore(g.C, g.Riga(13 + i), t.StpVeicoloEtic[i], t.StpVeicolo[i]);
}

// A side caption with its pass and fail boxes.
void lato(const GeometriaReferto& g, int riga, const QString& didascalia) {
    const int y = g.Riga(riga);
    courier(g.x0, y, kCentro, false, didascalia);
    courier(g.x1, y, kCentro, false, QStringLiteral("[ ]"));
    courier(g.x2, y, kCentro, false, QStringLiteral("[ ]"));
}

struct Sezione {
    int s;                  // first row
    int titolo;             // StpTitoli cell
    int luxDx, luxSx;       // StpGenerale cells of the right and left intensities
    std::array<int, 6> far; // results rows of the marks: vertical, horizontal, intensity; right, left
};

void sezione(const GeometriaReferto& g, const TabelleStampa& t, const Sezione& z, bool anabbagliante) {
    testo(g.L, g.Riga(z.s), kSinistra, true, 12, kCourier, t.StpTitoli[z.titolo]);
    if (anabbagliante)
        courier(g.C, g.Riga(z.s), kDestra, true, t.StpGenerale[0]);
    courier(g.x1, g.Riga(z.s + 1), kCentro, true, t.StpVoci[8]);
    courier(g.x2, g.Riga(z.s + 1), kCentro, true, t.StpVoci[9]);

    const QString destro = TestoMctc(150);
    const QString sinistro = TestoMctc(151);
    for (int voce = 0; voce < 3; ++voce) {
        const int r = z.s + 2 + 3 * voce; // rows s + 4 and s + 7 stay empty
        const bool intensita = voce == 2;
        courier(g.L, g.Riga(r), kSinistra, false, t.StpVoci[voce]);
        if (intensita)
            courier(g.C, g.Riga(r), kDestra, true, t.StpGenerale[z.luxDx]);
        lato(g, r, destro);
        if (intensita)
            courier(g.C, g.Riga(r + 1), kDestra, true, t.StpGenerale[z.luxSx]);
        lato(g, r + 1, sinistro);
    }

    // The asterisk over the box that applies: pass only for exactly "R".
    for (int i = 0; i < 6; ++i) {
        const int riga = z.s + 2 + 3 * (i / 2) + i % 2;
        const int x = ValoreFar(z.far[i]) == QLatin1String("R") ? g.x1 : g.x2;
        testo(x, g.T + (riga + 1) * g.U - 130, kCentro, true, 18, kCourier, QStringLiteral("*"));
    }
}

void piede(const GeometriaReferto& g, const TabelleStampa& t) {
    const int y47 = g.Riga(47);
    const int y49 = g.Riga(49);

    etichettaValore(g.L, y47, t.StpVoci[3], t.StpGenerale[13]);

    // Start time: the pair is centred without its 100-twip gap, so it sits 50 twips right of centre.
    {
        const QString e = etichetta(t.StpVoci[4]);
        const int wv = larghezza(t.StpGenerale[14], true);
        const int wl = larghezza(e, false);
        const double x = g.C - (wl + wv) / 2.0;
        courier(arrotonda(x), y47, kSinistra, false, e);
        const int wl2 = larghezza(e, false);
        courier(arrotonda(x + wl2 + 100), y47, kSinistra, true, t.StpGenerale[14]);
    }
    // Print time: the pair ends on the right margin line.
    {
        const QString e = etichetta(t.StpVoci[5]);
        const int wv = larghezza(t.StpGenerale[15], true);
        const int wl = larghezza(e, false);
        const int x = g.W - g.L - (wl + 100 + wv);
        courier(x, y47, kSinistra, false, e);
        const int wl2 = larghezza(e, false);
        courier(x + wl2 + 100, y47, kSinistra, true, t.StpGenerale[15]);
    }

    etichettaValore(g.L, y49, t.StpVoci[6], t.StpGenerale[16]);
    courier(g.C, y49, kSinistra, false, etichetta(t.StpVoci[7]));
}

} // namespace

GeometriaReferto CalcolaGeometria(int larghezza, int altezza) {
    GeometriaReferto g;
    g.W = larghezza * 197 / 200;
    g.H = altezza;
    g.L = g.W / 20;
    g.T = g.H / 20;
    g.U = g.H / 65;
    g.C = g.W / 2;
    g.x0 = g.W - 5 * g.L;
    // Each offset is rounded on its own: 8L/3 is not twice the rounded 4L/3.
    g.x1 = g.x0 + arrotonda(4.0 * g.L / 3.0);
    g.x2 = g.x0 + arrotonda(8.0 * g.L / 3.0);
    return g;
}

void StampaEsito(short& larghezza, short& altezza) {
    const GeometriaReferto g = CalcolaGeometria(larghezza, altezza);
    larghezza = short(g.W);
    const TabelleStampa& t = tabelleStampa();

    cornice(g);
    officina(g, t);
    testo(g.C, g.Riga(9), kCentro, false, 16, kArialBlack, t.StpTitoli[0]);
    identita(g, t);
    sezione(g, t, {20, 3, 5, 6, {8, 9, 12, 13, 20, 21}}, true);
    sezione(g, t, {32, 4, 11, 12, {10, 11, 14, 15, 22, 23}}, false);
    piede(g, t);
}
