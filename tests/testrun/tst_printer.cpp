// The printer layer against a real CUPS scheduler of the test's own, printing to PDF through cups-pdf.
#include "support/cupsDaemon.h"
#include "testrun/drawingSurface.h"
#include "testrun/printer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTest>

#include <unistd.h>

namespace {

struct Parola {
    QString testo;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words of pdftotext's bounding-box output, in points from the page's top-left corner.
QList<Parola> parole(const QString& html) {
    QList<Parola> out;
    const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                    m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return out;
}

Parola parola(const QList<Parola>& tutte, const QString& testo) {
    for (const Parola& p : tutte)
        if (p.testo == testo)
            return p;
    return {};
}

} // namespace

class TestPrinter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void senzaScheduler();
    void senzaCode();
    void nessunaPredefinita();
    void stampantePredefinita();
    void traPiuCodeQuellaPredefinita();
    void paginaTroppoGrande();
    void stampaReale();

private:
    void rendiPredefinita(const QString& coda);
    void rimuoviPdf();

    CupsDaemon cups_;
    QString titolo_;
};

void TestPrinter::initTestCase() {
    if (geteuid() != 0)
        QSKIP("the test's own CUPS scheduler must run as root (as in CI)");
    // Unique to this run, and no prefix of another run's title.
    titolo_ = QStringLiteral("lampavista-test-%1-report").arg(QCoreApplication::applicationPid());
    // Nothing may ask CUPS for printers before this: the client library reads the server once.
    cups_.useSocket();
}

void TestPrinter::cleanupTestCase() {
    cups_.stop();
    QVERIFY(!cups_.running());
    rimuoviPdf();
}

void TestPrinter::rimuoviPdf() {
    if (titolo_.isEmpty())
        return;
    QDir cartella(CupsDaemon::pdfFolder());
    for (const QString& nome : cartella.entryList({titolo_ + QStringLiteral("*")}, QDir::Files))
        cartella.remove(nome);
}

void TestPrinter::rendiPredefinita(const QString& coda) {
    QString errore;
    QVERIFY2(cups_.setDefault(coda, errore), qPrintable(errore));
}

void TestPrinter::senzaScheduler() {
    // No scheduler at all answers on the socket.
    EsitoInitStampante esito = EsitoInitStampante::Pronta;
    QVERIFY(!SelezionaStampante());
    QVERIFY(!InitStampante(&esito));
    QCOMPARE(esito, EsitoInitStampante::NessunaStampante);
}

void TestPrinter::senzaCode() {
    QString errore;
    QVERIFY2(cups_.start(errore), qPrintable(errore));
    statoUscita().PagWidth = 123;
    EsitoInitStampante esito = EsitoInitStampante::Pronta;
    QVERIFY(!InitStampante(&esito));
    QCOMPARE(esito, EsitoInitStampante::NessunaStampante);
    QCOMPARE(statoUscita().PagWidth, short(123));
}

void TestPrinter::nessunaPredefinita() {
    // A queue exists, but none is the default printer: nothing matches its (empty) name.
    QString errore;
    QVERIFY2(cups_.addPdfQueue(QStringLiteral("LvA4"), {}, errore), qPrintable(errore));
    QCOMPARE(QPrinterInfo::availablePrinters().size(), 1);
    QVERIFY(!SelezionaStampante());
    QVERIFY(!InitStampante());
}

void TestPrinter::stampantePredefinita() {
    rendiPredefinita(QStringLiteral("LvA4"));
    ReimpostaStatoStampante();
    ReimpostaStatoUscita();
    EsitoInitStampante esito = EsitoInitStampante::NessunaStampante;
    QVERIFY(InitStampante(&esito));
    QCOMPARE(esito, EsitoInitStampante::Pronta);
    QCOMPARE(statoStampante().StampanteSel.printerName(), QStringLiteral("LvA4"));
    // The driver's default page, A4: 595 x 842 points.
    QCOMPARE(statoUscita().PagWidth, short(11900));
    QCOMPARE(statoUscita().PagHeight, short(16840));
}

void TestPrinter::traPiuCodeQuellaPredefinita() {
    QString errore;
    QVERIFY2(cups_.addPdfQueue(QStringLiteral("LvLetter"), {QStringLiteral("PageSize=Letter")}, errore),
             qPrintable(errore));
    rendiPredefinita(QStringLiteral("LvLetter"));
    QVERIFY(InitStampante());
    QCOMPARE(statoStampante().StampanteSel.printerName(), QStringLiteral("LvLetter"));
    QCOMPARE(statoUscita().PagWidth, short(12240));
    QCOMPARE(statoUscita().PagHeight, short(15840));
    rendiPredefinita(QStringLiteral("LvA4"));
    QVERIFY(InitStampante());
    QCOMPARE(statoStampante().StampanteSel.printerName(), QStringLiteral("LvA4"));
}

void TestPrinter::paginaTroppoGrande() {
    // A0 is 2384 x 3370 points: 47680 x 67400 twips do not fit the report's 16-bit twips.
    QString errore;
    QVERIFY2(cups_.addPdfQueue(QStringLiteral("LvA0"), {QStringLiteral("PageSize=A0")}, errore),
             qPrintable(errore));
    rendiPredefinita(QStringLiteral("LvA0"));
    statoUscita().PagWidth = 11900;
    statoUscita().PagHeight = 16840;
    EsitoInitStampante esito = EsitoInitStampante::Pronta;
    QVERIFY(!InitStampante(&esito));
    QCOMPARE(esito, EsitoInitStampante::PaginaTroppoGrande);
    QCOMPARE(statoUscita().PagWidth, short(11900));
    QCOMPARE(statoUscita().PagHeight, short(16840));
    rendiPredefinita(QStringLiteral("LvA4"));
}

void TestPrinter::stampaReale() {
    rimuoviPdf();
    QVERIFY(InitStampante());
    const short W = statoUscita().PagWidth;
    const short C = W / 2;
    {
        SuperficieStampante stampante(statoStampante().StampanteSel, titolo_);
        const QPointF origine = stampante.printer().pageLayout().paintRectPoints().topLeft();
        ImpostaUscita(&stampante);

        short alto = 0, largoTitolo = 0, altoCentro = 0, largoCentro = 0;
        ImpostaFont(alto, largoTitolo, 1, 12, QStringLiteral("Arial"), QStringLiteral("Rapporto"));
        QVERIFY(alto > 0 && largoTitolo > 0);
        StampaTesto(1440, 1440, 0, 2, 0, 1, 12, QStringLiteral("Arial"), QStringLiteral("Rapporto"));
        StampaTesto(1440, 2880, 0, 0, 0, 0, 10, QStringLiteral("Courier New"),
                    QStringLiteral("Località: Forlì"));
        ImpostaFont(altoCentro, largoCentro, 0, 16, QStringLiteral("Arial Black"),
                    QStringLiteral("Centrato"));
        StampaTesto(C, 4320, 1, 0, 0, 0, 16, QStringLiteral("Arial Black"), QStringLiteral("Centrato"));
        StampaTesto(W - 1440, 5760, 2, 0, 0x0000FF, 1, 10, QStringLiteral("Courier New"),
                    QStringLiteral("Destra"));
        StampaLinea(1440, 6000, W - 1440, 6000, 0, 0, 0);
        StampaLinea(1440, 6000, 1440, 8000, 0, 2, 0);
        QVERIFY(stampante.FineDocumento());
        ImpostaUscita(nullptr);

        QString errore;
        QVERIFY2(cups_.waitUntilIdle(60000, errore), qPrintable(errore));
        QDir cartella(CupsDaemon::pdfFolder());
        const QStringList pdf = cartella.entryList({titolo_ + QStringLiteral("*.pdf")}, QDir::Files);
        QVERIFY2(pdf.size() == 1,
                 qPrintable(cartella.path() + QStringLiteral(": ") + pdf.join(QLatin1Char(' ')) +
                            QLatin1Char('\n') + cups_.errorLog()));
        const QString file = cartella.filePath(pdf.first());

        const QString testo = PdfText(file);
        for (const char* atteso : {"Rapporto", "Località: Forlì", "Centrato", "Destra"})
            QVERIFY2(testo.contains(QString::fromUtf8(atteso)), qPrintable(testo));

        // Where the texts landed, in points: the painter's twips from the printable area's corner.
        const QList<Parola> box = parole(PdfText(file, true));
        const Parola titolo = parola(box, QStringLiteral("Rapporto"));
        QCOMPARE(titolo.testo, QStringLiteral("Rapporto"));
        const double tolleranza = 2.0;
        QVERIFY2(qAbs(titolo.xMin - (origine.x() + 72)) < tolleranza,
                 qPrintable(QString::number(titolo.xMin)));
        // pdftotext's word box ends at the font's descent, as the line box does.
        QVERIFY2(qAbs(titolo.yMax - (origine.y() + (1440 + alto) / 20.0)) < tolleranza,
                 qPrintable(QString::number(titolo.yMax)));
        // A 12-point font, scaled once: the measured width matches the printed one.
        QVERIFY2(
            qAbs((titolo.xMax - titolo.xMin) - largoTitolo / 20.0) < 0.05 * largoTitolo / 20.0,
            qPrintable(QStringLiteral("%1 vs %2").arg(titolo.xMax - titolo.xMin).arg(largoTitolo / 20.0)));
        // ... and the printed width is that of a 12-point font, measured apart from the printer.
        QFont riferimento(QStringLiteral("Arial"));
        riferimento.setPixelSize(1200); // 100 units per point
        riferimento.setBold(true);
        const double attesa =
            QFontMetricsF(riferimento).horizontalAdvance(QStringLiteral("Rapporto")) / 100.0;
        QVERIFY2(qAbs((titolo.xMax - titolo.xMin) - attesa) < 0.03 * attesa,
                 qPrintable(QStringLiteral("%1 vs %2").arg(titolo.xMax - titolo.xMin).arg(attesa)));

        const Parola centro = parola(box, QStringLiteral("Centrato"));
        QVERIFY(qAbs((centro.xMax - centro.xMin) - largoCentro / 20.0) < 0.05 * largoCentro / 20.0);
        QVERIFY(altoCentro > alto);
        QVERIFY2(qAbs((centro.xMin + centro.xMax) / 2 - (origine.x() + C / 20.0)) < tolleranza,
                 qPrintable(QString::number(centro.xMin)));
        // Bottom of the line box on y: the text lies above it.
        QVERIFY(centro.yMax <= origine.y() + 4320 / 20.0 + 1 && centro.yMin < origine.y() + 4320 / 20.0 - 10);

        const Parola destra = parola(box, QStringLiteral("Destra"));
        QVERIFY2(qAbs(destra.xMax - (origine.x() + (W - 1440) / 20.0)) < tolleranza,
                 qPrintable(QString::number(destra.xMax)));
        QFile::remove(file);
    }
}

QTEST_MAIN(TestPrinter)
#include "tst_printer.moc"
