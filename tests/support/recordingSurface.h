#pragma once
// A drawing surface that records every text and line instead of painting, with a simple deterministic
// text measure, so that tests can check positions exactly.
#include "testrun/drawingSurface.h"

#include <QVector>

class SuperficieRegistrata : public DrawingSurface {
public:
    struct Testo {
        double x = 0; // top-left corner of the line box
        double y = 0;
        QString testo;
        QString font;
        double punti = 0;
        bool grassetto = false;
        quint32 colore = 0;
        bool trasparente = false;
    };
    struct Linea {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        quint32 colore = 0;
        int spessore = 0;
        int stile = 0;
    };

    // Measure: every character is `larghezzaPerPunto` twips wide per point of font size, the line box
    // `altezzaPerPunto` twips high per point (defaults: a monospaced face, 0.6 em wide, 1.15 em high).
    double larghezzaPerPunto = 12.0;
    double altezzaPerPunto = 23.0;

    QVector<Testo> testi;
    QVector<Linea> linee;
    int documentiFiniti = 0;

    // The font state set last.
    QString font;
    double punti = 0;
    bool grassetto = false;

    void ImpostaSfondoTrasparente(bool t) override { trasparente_ = t; }
    void ImpostaColoreTesto(quint32 c) override { colore_ = c; }
    void ImpostaCarattere(const QString& nome, double p, bool g) override;
    QSizeF MisuraTesto(const QString& testo) override;
    void ScriviTesto(double x, double y, const QString& testo) override;
    void ImpostaTratto(int spessore, int stile) override;
    void DisegnaLinea(double x1, double y1, double x2, double y2, quint32 colore) override;
    bool FineDocumento() override;

private:
    bool trasparente_ = false;
    quint32 colore_ = 0;
    int spessore_ = 1;
    int stile_ = 0;
};
