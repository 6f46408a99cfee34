/*
 * Records each request instead of painting: every text and line appended carries a copy of the
 * font, colour and stroke last set, so a test can read back exactly what the drawing code asked
 * for.
 */
#include "support/recordingSurface.h"

void SuperficieRegistrata::ImpostaCarattere(const QString& nome, double p, bool g) {
    font = nome;
    punti = p;
    grassetto = g;
}

QSizeF SuperficieRegistrata::MisuraTesto(const QString& testo) {
    // Example: with the default factors, "abc" at 10 points measures 3 × 10 × 12 = 360 wide by 10
    // × 23 = 230 high.
    return {testo.size() * punti * larghezzaPerPunto, punti * altezzaPerPunto};
}

void SuperficieRegistrata::ScriviTesto(double x, double y, const QString& testo) {
    testi.append({x, y, testo, font, punti, grassetto, colore_, trasparente_});
}

void SuperficieRegistrata::ImpostaTratto(int spessore, int stile) {
    spessore_ = spessore;
    stile_ = stile;
}

void SuperficieRegistrata::DisegnaLinea(double x1, double y1, double x2, double y2, quint32 colore) {
    linee.append({x1, y1, x2, y2, colore, spessore_, stile_});
}

bool SuperficieRegistrata::FineDocumento() {
    ++documentiFiniti;
    return true;
}
