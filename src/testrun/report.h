#pragma once
// The one-page printed test report, laid out on the output surface (statoUscita().Uscita) from the print
// tables and the verdicts of the results record. The caller starts and ends the document.
#include <QString>

// Page geometry of the report, in twips. Rows lie at y = T + r * U.
struct GeometriaReferto {
    int W = 0;  // usable width: the page width narrowed to 98.5 %
    int H = 0;  // page height
    int L = 0;  // left margin; W - L is the right margin line
    int T = 0;  // top margin
    int U = 0;  // row pitch
    int C = 0;  // centre line
    int x0 = 0; // column of the side captions
    int x1 = 0; // pass-box column
    int x2 = 0; // fail-box column

    int Riga(int r) const { return T + r * U; }
};

GeometriaReferto CalcolaGeometria(int larghezza, int altezza);

// Draws the report for a page `larghezza` x `altezza` twips; `larghezza` is replaced by the narrowed
// width W. Every text is black; without an output surface nothing is drawn.
void StampaEsito(short& larghezza, short& altezza);
