#include "testrun/printer.h"

#include <QFontMetricsF>
#include <QPageLayout>

namespace {

StatoStampante g_stampante;

constexpr double kTwipsPerPollice = 1440.0;

Qt::PenStyle stileTratto(int stile) {
    switch (stile) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

// A QPrinter keeps its current page when it is pointed at a printer that supports it, so it would print
// A4 on a printer set up for Letter: give it the printer's own default page, upright. Its margins are
// then the printer's own unprintable edges (the driver's imageable area), not the toolkit's default of
// 10 points: the painter's origin is the corner of the area the printer can print, as the printer
// reports it, and the page corner on a printer that prints to the edge.
void paginaPredefinita(QPrinter& printer, const QPrinterInfo& stampante) {
    const QPageSize pagina = stampante.defaultPageSize();
    if (pagina.isValid())
        printer.setPageSize(pagina);
    printer.setPageOrientation(QPageLayout::Portrait);
    const QPageLayout layout = printer.pageLayout();
    printer.setPageMargins(layout.minimumMargins(), layout.units());
}

} // namespace

StatoStampante& statoStampante() {
    return g_stampante;
}

void ReimpostaStatoStampante() {
    g_stampante = StatoStampante();
}

QColor ColoreRgb(quint32 colore) {
    return QColor(colore & 0xFF, (colore >> 8) & 0xFF, (colore >> 16) & 0xFF);
}

bool SelezionaStampante() {
    const QList<QPrinterInfo> elenco = QPrinterInfo::availablePrinters();
    if (elenco.isEmpty())
        return false;
    const QString predefinita = QPrinterInfo::defaultPrinterName();
    bool trovata = false;
    for (const QPrinterInfo& stampante : elenco) {
        if (stampante.printerName() == predefinita) {
            g_stampante.StampanteSel = stampante;
            trovata = true;
        }
    }
    return trovata;
}

bool InitStampante(EsitoInitStampante* esito) {
    auto risultato = [esito](EsitoInitStampante e) {
        if (esito)
            *esito = e;
        return e == EsitoInitStampante::Pronta;
    };
    if (!SelezionaStampante())
        return risultato(EsitoInitStampante::NessunaStampante);
    // The area a print on this printer can cover, as PrinterSurface sets it up.
    QPrinter printer(g_stampante.StampanteSel);
    paginaPredefinita(printer, g_stampante.StampanteSel);
    const QSizeF punti = printer.pageLayout().paintRect(QPageLayout::Point).size();
    StatoUscita& u = statoUscita();
    if (!PaginaInTwips(punti, u.PagWidth, u.PagHeight))
        return risultato(EsitoInitStampante::PaginaTroppoGrande);
    return risultato(EsitoInitStampante::Pronta);
}

PrinterSurface::PrinterSurface(const QPrinterInfo& stampante, const QString& titolo)
    : printer_(stampante, QPrinter::HighResolution), valida_(!stampante.isNull()) {
    paginaPredefinita(printer_, stampante);
    printer_.setDocName(titolo);
    printer_.setCreator(QStringLiteral("Lampavista"));
    ImpostaTratto(1, 0);
}

PrinterSurface::~PrinterSurface() {
    if (painter_.isActive())
        painter_.end();
}

bool PrinterSurface::inizia() {
    if (iniziato_)
        return painter_.isActive();
    iniziato_ = true;
    // Without a printer QPrinter would quietly write a PDF with no file name: draw nothing instead.
    if (!valida_ || !painter_.begin(&printer_))
        return false;
    // One unit per twip. Fonts are sized in pixels of this space (ImpostaCarattere), so the painter's
    // scale is applied to them exactly once.
    const double scala = printer_.resolution() / kTwipsPerPollice;
    painter_.scale(scala, scala);
    painter_.setFont(carattere_);
    painter_.setBackground(Qt::white);
    painter_.setBackgroundMode(trasparente_ ? Qt::TransparentMode : Qt::OpaqueMode);
    return true;
}

void PrinterSurface::ImpostaSfondoTrasparente(bool trasparente) {
    trasparente_ = trasparente;
    if (painter_.isActive())
        painter_.setBackgroundMode(trasparente ? Qt::TransparentMode : Qt::OpaqueMode);
}

void PrinterSurface::ImpostaColoreTesto(quint32 colore) {
    coloreTesto_ = ColoreRgb(colore);
}

void PrinterSurface::ImpostaCarattere(const QString& nome, double punti, bool grassetto) {
    QFont carattere(nome);
    carattere.setPixelSize(std::max(1, qRound(punti * 20.0)));
    carattere.setBold(grassetto);
    carattere_ = carattere;
    if (painter_.isActive())
        painter_.setFont(carattere_);
}

QSizeF PrinterSurface::MisuraTesto(const QString& testo) {
    const QFontMetricsF metriche(carattere_, &printer_);
    return {metriche.horizontalAdvance(testo), metriche.height()};
}

void PrinterSurface::ScriviTesto(double x, double y, const QString& testo) {
    if (!inizia())
        return;
    const QFontMetricsF metriche(carattere_, &printer_);
    painter_.setPen(coloreTesto_);
    painter_.drawText(QPointF(x, y + metriche.ascent()), testo);
}

void PrinterSurface::ImpostaTratto(int spessore, int stile) {
    // The width is in device pixels, as a printer's line width is; the painter works in twips.
    tratto_.setWidthF(std::max(1, spessore) * kTwipsPerPollice / printer_.resolution());
    tratto_.setStyle(stileTratto(stile));
    tratto_.setCapStyle(Qt::SquareCap);
}

void PrinterSurface::DisegnaLinea(double x1, double y1, double x2, double y2, quint32 colore) {
    if (!inizia())
        return;
    QPen tratto = tratto_;
    tratto.setColor(ColoreRgb(colore));
    painter_.setPen(tratto);
    painter_.drawLine(QLineF(x1, y1, x2, y2));
}

bool PrinterSurface::FineDocumento() {
    if (!iniziato_)
        return true;
    iniziato_ = false;
    return painter_.isActive() && painter_.end();
}
