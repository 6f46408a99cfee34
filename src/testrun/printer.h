#pragma once
// The system's printers (Qt PrintSupport over CUPS): finding the default printer and its page size, and
// a drawing surface that paints on it in twips.
#include "testrun/drawingSurface.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

struct StatoStampante {
    QPrinterInfo StampanteSel; // the entry of the printer list that is the default printer
};

StatoStampante& statoStampante();
void ReimpostaStatoStampante();

// Walks the whole printer list; every entry named like the default printer becomes StampanteSel (the
// last one wins). False when the list is empty or no entry matched.
bool SelezionaStampante();

enum class EsitoInitStampante { Pronta, NessunaStampante, PaginaTroppoGrande };

// Selects the default printer and puts the size of the area it can print on its default page (points
// x 20) into statoUscita().PagWidth and PagHeight: the whole page on a printer that prints to the
// edge. False when there is no printer, and also when a side exceeds the 32767 twips the report can
// hold; then the page size is left as it was and `esito` tells which case it was.
bool InitStampante(EsitoInitStampante* esito = nullptr);

// Paints on a printer with one unit per twip, from the top-left corner of the printable area that the
// printer's driver reports. The print job starts with the first thing drawn and is sent by FineDocumento
// (or when the surface is destroyed). A null printer draws nothing.
class PrinterSurface : public DrawingSurface {
public:
    explicit PrinterSurface(const QPrinterInfo& stampante,
                            const QString& titolo = QStringLiteral("Lampavista"));
    ~PrinterSurface() override;

    void ImpostaSfondoTrasparente(bool trasparente) override;
    void ImpostaColoreTesto(quint32 colore) override;
    void ImpostaCarattere(const QString& nome, double punti, bool grassetto) override;
    QSizeF MisuraTesto(const QString& testo) override;
    void ScriviTesto(double x, double y, const QString& testo) override;
    void ImpostaTratto(int spessore, int stile) override;
    void DisegnaLinea(double x1, double y1, double x2, double y2, quint32 colore) override;
    bool FineDocumento() override;

    QPrinter& printer() { return printer_; }

private:
    bool inizia();

    QPrinter printer_;
    QPainter painter_;
    QFont carattere_;
    QColor coloreTesto_ = Qt::black;
    bool trasparente_ = true;
    QPen tratto_;
    bool valida_ = false;
    bool iniziato_ = false;
};

// An RGB value with red in the lowest byte as a colour.
QColor ColoreRgb(quint32 colore);
