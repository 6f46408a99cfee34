// The printer layer against a real CUPS scheduler of the test's own, printing to PDF files.
#include "support/cupsDaemon.h"
#include "support/pdfPage.h"
#include "support/testsupport.h"
#include "testrun/drawingSurface.h"
#include "testrun/printer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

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
    void init() { ResetSharedState(); }
    void senzaScheduler();
    void senzaCode();
    void nessunaPredefinita();
    void stampantePredefinita();
    void traPiuCodeQuellaPredefinita();
    void paginaTroppoGrande();
    void stampaReale_data();
    void stampaReale();

private:
    void rendiPredefinita(const QString& coda);
    void rimuoviPdf();

    CupsDaemon cups_;
    QString titolo_;
};

void TestPrinter::initTestCase() {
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
    QDir cartella(cups_.pdfFolder());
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

void TestPrinter::stampaReale_data() {
    // The printer's unprintable edges in points: left, top, right, bottom.
    QTest::addColumn<QMarginsF>("bordi");
    QTest::newRow("printing to the edge") << QMarginsF();
    QTest::newRow("unprintable edges") << QMarginsF(18, 36, 12, 24);
}

// A real print read back from the PDF: every position is measured from the physical page's corner and
// must be the twips drawn plus the corner of the area the printer says it can print.
void TestPrinter::stampaReale() {
    QFETCH(QMarginsF, bordi);
    if (!bordi.isNull()) {
        // cups-pdf's own description with an imageable area that leaves these edges of A4 unprinted.
        QByteArray ppd = ReadBytes(CupsDaemon::pdfPpd());
        const QByteArray a4 = "*ImageableArea A4/A4: \"0 0 595 842\"";
        QVERIFY(ppd.contains(a4));
        ppd.replace(a4, QStringLiteral("*ImageableArea A4/A4: \"%1 %2 %3 %4\"")
                            .arg(bordi.left())
                            .arg(bordi.bottom())
                            .arg(595 - bordi.right())
                            .arg(842 - bordi.top())
                            .toLatin1());
        QTemporaryDir cartella;
        const QString file = cartella.filePath(QStringLiteral("bordi.ppd"));
        WriteBytes(file, ppd);
        QString errore;
        QVERIFY2(cups_.addPdfQueue(QStringLiteral("LvBordi"), {}, errore, file), qPrintable(errore));
        rendiPredefinita(QStringLiteral("LvBordi"));
    } else {
        rendiPredefinita(QStringLiteral("LvA4"));
    }
    rimuoviPdf();
    QVERIFY(InitStampante());
    // The page size reported is the printable area of A4 (595 x 842 points).
    const short W = statoUscita().PagWidth;
    QCOMPARE(W, short(qRound((595 - bordi.left() - bordi.right()) * 20)));
    QCOMPARE(statoUscita().PagHeight, short(qRound((842 - bordi.top() - bordi.bottom()) * 20)));
    const short C = W / 2;
    // Twip (0, 0) on the physical page, in points.
    const QPointF origine(bordi.left(), bordi.top());

    short alto = 0, largoTitolo = 0, altoCentro = 0, largoCentro = 0;
    {
        SuperficieStampante stampante(statoStampante().StampanteSel, titolo_);
        ImpostaUscita(&stampante);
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
    }

    QString errore;
    QVERIFY2(cups_.waitUntilIdle(60000, errore), qPrintable(errore));
    QDir cartella(cups_.pdfFolder());
    const QStringList pdf = cartella.entryList({titolo_ + QStringLiteral("*.pdf")}, QDir::Files);
    QVERIFY2(pdf.size() == 1, qPrintable(cartella.path() + QStringLiteral(": ") + pdf.join(QLatin1Char(' ')) +
                                         QLatin1Char('\n') + cups_.errorLog()));
    const QString file = cartella.filePath(pdf.first());

    const QString testo = PdfText(file);
    for (const char* atteso : {"Rapporto", "Località: Forlì", "Centrato", "Destra"})
        QVERIFY2(testo.contains(QString::fromUtf8(atteso)), qPrintable(testo));

    // pdftotext's word boxes are in points from the corner of the page, which is the whole A4 sheet.
    const QString bbox = PdfText(file, true);
    QVERIFY2(bbox.contains(QStringLiteral("<page width=\"595.000000\" height=\"842.000000\">")),
             qPrintable(bbox.left(400)));
    const QList<Parola> box = parole(bbox);
    const double tolleranza = 1.0;
    const Parola titolo = parola(box, QStringLiteral("Rapporto"));
    QCOMPARE(titolo.testo, QStringLiteral("Rapporto"));
    QVERIFY2(qAbs(titolo.xMin - (origine.x() + 1440 / 20.0)) < tolleranza,
             qPrintable(QString::number(titolo.xMin)));
    // pdftotext's word box ends at the font's descent, as the line box does.
    QVERIFY2(qAbs(titolo.yMax - (origine.y() + (1440 + alto) / 20.0)) < tolleranza,
             qPrintable(QString::number(titolo.yMax)));
    // A 12-point font, scaled once: the measured width matches the printed one.
    QVERIFY2(qAbs((titolo.xMax - titolo.xMin) - largoTitolo / 20.0) < 0.05 * largoTitolo / 20.0,
             qPrintable(QStringLiteral("%1 vs %2").arg(titolo.xMax - titolo.xMin).arg(largoTitolo / 20.0)));
    // ... and the printed width is that of a 12-point font, measured apart from the printer.
    QFont riferimento(QStringLiteral("Arial"));
    riferimento.setPixelSize(1200); // 100 units per point
    riferimento.setBold(true);
    const double attesa = QFontMetricsF(riferimento).horizontalAdvance(QStringLiteral("Rapporto")) / 100.0;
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

    // The lines, found on the page rendered at 144 dots per inch (10 twips a dot).
    const QImage pagina = PdfImage(file, 144);
    QCOMPARE(pagina.size(), QSize(1190, 1684));
    auto punto = [&](double xTw, double yTw) {
        return QPointF(origine.x() * 2 + xTw / 10, origine.y() * 2 + yTw / 10);
    };
    const QPointF orizzontale = punto(C, 6000);
    const int riga = FirstDark(pagina, QPoint(int(orizzontale.x()), int(orizzontale.y()) - 40), QPoint(0, 1));
    QVERIFY2(qAbs(riga - orizzontale.y()) <= 1.5, qPrintable(QString::number(riga)));
    const QPointF verticale = punto(1440, 7000);
    const int colonna = FirstDark(pagina, QPoint(int(verticale.x()) - 40, int(verticale.y())), QPoint(1, 0));
    QVERIFY2(qAbs(colonna - verticale.x()) <= 1.5, qPrintable(QString::number(colonna)));
    // The horizontal line ends at the right margin line, W - 1440 twips from the area's left edge.
    const QPointF fine = punto(W - 1440, 6000);
    const int ultimo =
        FirstDark(pagina, QPoint(int(fine.x()) + 40, int(std::lround(fine.y()))), QPoint(-1, 0));
    QVERIFY2(qAbs(ultimo - fine.x()) <= 1.5, qPrintable(QString::number(ultimo)));
    QFile::remove(file);
}

QTEST_MAIN(TestPrinter)
#include "tst_printer.moc"
