/*
 * Draws report text and lines through the one surface held in a shared StatoUscita. ImpostaUscita
 * has to set that surface first. Until then, and after it is released, ImpostaFont reports 0 x 0
 * and the print calls do nothing. Each text call sets a transparent background and a font scaled
 * by ScalaUscita, measures the text, places it with the alignment rules and multiplies the
 * position by the scale.
 */
#include "testrun/drawingSurface.h"

#include <cmath>
#include <limits>

namespace {

StatoUscita g_uscita;

double arrotonda(double v) {
    return std::nearbyint(v);
}

// Text measures held as 16-bit integers; a text wider than that (not on any paper) saturates.
short a16(double v) {
    const double r = arrotonda(v);
    // The negated test also catches NaN, giving 0.
    if (!(r >= 0))
        return 0;
    return r > std::numeric_limits<short>::max() ? std::numeric_limits<short>::max() : short(r);
}

void impostaCarattere(DrawingSurface& s, short grassetto, short dimensione, const QString& font) {
    s.ImpostaCarattere(font, dimensione * double(g_uscita.ScalaUscita), grassetto != 0);
}

} // namespace

StatoUscita& statoUscita() {
    return g_uscita;
}

void ReimpostaStatoUscita() {
    g_uscita = StatoUscita();
}

void ImpostaUscita(DrawingSurface* dest) {
    g_uscita.Uscita = dest;
    // Every new surface starts at scale 1; a scale set earlier does not carry over.
    g_uscita.ScalaUscita = 1.0f;
}

void ImpostaFont(short& alto, short& largo, short grassetto, short dimensione, const QString& font,
                 const QString& testo) {
    alto = 0;
    largo = 0;
    DrawingSurface* s = g_uscita.Uscita;
    if (!s)
        return;
    s->ImpostaSfondoTrasparente(true);
    impostaCarattere(*s, grassetto, dimensione, font);
    const QSizeF misura = s->MisuraTesto(testo);
    largo = a16(misura.width());
    alto = a16(misura.height());
}

int AllineaOrizzontale(int x, int larghezza, int allineaH) {
    switch (allineaH) {
    case 1:
        // Halves go to the even side: x 1000 and width 301 give 849.5, drawn at 850.
        return int(arrotonda(x - larghezza / 2.0));
    case 2:
        return x - larghezza;
    default:
        return x;
    }
}

int AllineaVerticale(int y, int altezza, int allineaV) {
    switch (allineaV) {
    case 0:
        return y - altezza;
    case 1:
        return int(arrotonda(y - altezza / 2.0));
    default:
        return y;
    }
}

void StampaTesto(short x, short y, short allineaH, short allineaV, quint32 colore, short grassetto,
                 short dimensione, const QString& font, const QString& testo) {
    DrawingSurface* s = g_uscita.Uscita;
    if (!s)
        return;
    s->ImpostaSfondoTrasparente(true);
    s->ImpostaColoreTesto(colore);
    impostaCarattere(*s, grassetto, dimensione, font);
    const QSizeF misura = s->MisuraTesto(testo);
    // Alignment works on the unscaled position; the scale is applied to the result.
    const int X = AllineaOrizzontale(x, a16(misura.width()), allineaH);
    const int Y = AllineaVerticale(y, a16(misura.height()), allineaV);
    const double scala = g_uscita.ScalaUscita;
    s->ScriviTesto(X * scala, Y * scala, testo);
}

void StampaLinea(short x1, short y1, short x2, short y2, quint32 colore, short spessore, short stile) {
    DrawingSurface* s = g_uscita.Uscita;
    if (!s)
        return;
    const double scala = g_uscita.ScalaUscita;
    // A width of 1 at scale 0.4 rounds to 0 and is drawn 1 pixel wide.
    const int larghezza = int(arrotonda(spessore * scala));
    s->ImpostaTratto(larghezza > 0 ? larghezza : 1, stile);
    s->DisegnaLinea(x1 * scala, y1 * scala, x2 * scala, y2 * scala, colore);
}

bool PaginaInTwips(QSizeF punti, short& larghezza, short& altezza) {
    // 20 twips to the point: an A4 page of 595.28 x 841.89 points gives 11906 x 16838.
    const double w = arrotonda(punti.width() * 20.0);
    const double h = arrotonda(punti.height() * 20.0);
    const double max = std::numeric_limits<short>::max();
    // The negated test also refuses NaN; on any refusal the outputs keep their values.
    if (!(w > 0 && h > 0 && w <= max && h <= max))
        return false;
    larghezza = short(w);
    altezza = short(h);
    return true;
}
