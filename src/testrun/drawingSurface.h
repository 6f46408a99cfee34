#pragma once
// Printing primitives over a drawing surface whose unit is the twip (1/1440 inch); x grows to the right
// and y downwards. The printer layer paints on a real printer; tests record the calls.
#include <QSizeF>
#include <QString>

// What the primitives need of a surface. Colours are RGB values held as 32-bit integers with red in the
// lowest byte (0x0000FF is red, 0 black).
class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    // Text is drawn without filling its background when `trasparente` is set.
    virtual void ImpostaSfondoTrasparente(bool trasparente) = 0;
    virtual void ImpostaColoreTesto(quint32 colore) = 0;
    // The font of the following measures and texts; `punti` is its size in points.
    virtual void ImpostaCarattere(const QString& nome, double punti, bool grassetto) = 0;
    // Width and height of the line box of `testo` in the current font, in twips.
    virtual QSizeF MisuraTesto(const QString& testo) = 0;
    // Draws `testo` with the top-left corner of its line box at (x, y).
    virtual void ScriviTesto(double x, double y, const QString& testo) = 0;
    // Width in device pixels (at least 1) and style of the following lines: 0 solid, 1 dash, 2 dot,
    // 3 dash-dot, 4 dash-dot-dot, 5 invisible, 6 solid.
    virtual void ImpostaTratto(int spessore, int stile) = 0;
    virtual void DisegnaLinea(double x1, double y1, double x2, double y2, quint32 colore) = 0;
    // Ends the document: what was drawn goes to the printer. False when nothing could be sent.
    virtual bool FineDocumento() = 0;
};

struct StatoUscita {
    DrawingSurface* Uscita = nullptr; // the surface being printed on; none outside a print
    float ScalaUscita = 1.0f;         // applied to every coordinate, font size and line width
    short PagWidth = 0;               // page size of the selected printer in twips
    short PagHeight = 0;
};

StatoUscita& statoUscita();
void ReimpostaStatoUscita();

// Uscita := dest (nullptr releases it); ScalaUscita := 1.
void ImpostaUscita(DrawingSurface* dest);

// Sets the font of Uscita (transparent text, `font`, `dimensione` points, bold when `grassetto` != 0)
// and returns the width and height of `testo` in it, in twips. Without a surface both are 0.
void ImpostaFont(short& alto, short& largo, short grassetto, short dimensione, const QString& font,
                 const QString& testo);

// Prints `testo` aligned on (x, y). allineaH: 0 begins at x, 1 centred on x, 2 ends at x.
// allineaV: 0 the bottom of the line box on y, 1 centred on y, 2 the top on y. Halves round to even.
// Without a surface nothing happens.
void StampaTesto(short x, short y, short allineaH, short allineaV, quint32 colore, short grassetto,
                 short dimensione, const QString& font, const QString& testo);

// One straight line; a width that rounds to 0 (or less) is drawn 1 device pixel wide.
void StampaLinea(short x1, short y1, short x2, short y2, quint32 colore, short spessore, short stile);

// The first corner of the text: where StampaTesto begins a text `larghezza` x `altezza` twips.
int AllineaOrizzontale(int x, int larghezza, int allineaH);
int AllineaVerticale(int y, int altezza, int allineaV);

// A page size in points converted to twips (x 20, halves to even). False, and the outputs untouched,
// when a side does not fit the 16-bit twips of the report (over 32767) or is not positive.
bool PaginaInTwips(QSizeF punti, short& larghezza, short& altezza);
