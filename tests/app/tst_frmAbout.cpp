// The about box: its seven DATIUSER lines laid out in twips, the frame, the Ok button; opened from the
// main menu's button 6, twice in a row.
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "base/ini.h"
#include "base/state.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "widgets/twips.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

const QByteArray kIni = "[DATIUSER]\r\n"
                        "NomeProgrUser=Lampavista\r\n"
                        "VerSwUser=Versione 1.0\r\n"
                        "NomeUser=Officina Rossi\r\n"
                        "IndirizzoUser=Via Roma 1\r\n"
                        "TelefonoFaxUser=011 123456\r\n"
                        "MailUser=info@example.com\r\n"
                        "WebUser=www.example.com\r\n";

struct Posa {
    int left, top, height; // twips
    int pointSize;
};

// Label i as laid out: left, top and height in twips, font size in points.
const Posa kPose[8] = {
    {2750, 420, 500, 24}, {5010 / 2 - 450, 950, 255, 0}, {240, 1320, 400, 16}, {240, 1770, 255, 0},
    {240, 2220, 255, 0},  {240, 2670, 300, 0},           {240, 3070, 800, 0},  {240, 3800, 255, 0},
};

struct Istantanea {
    QList<QRect> geometrie;
    QStringList testi;
    QString titolo;
    QSize interno;
    QRect esterno; // frame included
};

Istantanea Fotografa(frmAbout* f) {
    Istantanea s;
    for (QLabel* l : f->lblAbout) {
        s.geometrie.append(l->geometry());
        s.testi.append(l->text());
    }
    s.titolo = f->windowTitle();
    s.interno = f->size();
    s.esterno = f->frameGeometry();
    return s;
}

} // namespace

class TestFrmAbout : public QObject {
    Q_OBJECT
private slots:
    void init();
    void layout();
    void sezioneVuota();
    void dueAperture();

private:
    std::unique_ptr<ProgramFolder> folder_;
};

void TestFrmAbout::init() {
    ResetSharedState();
    folder_ = std::make_unique<ProgramFolder>(kIni);
    stato().LinguaSel = QStringLiteral("IT");
    CaricaLingua(stato().FileLingueMctc, stato().LinguaSel, 159, stato().strLinguaMctc);
}

void TestFrmAbout::layout() {
    QPointer<frmAbout> f = new frmAbout;
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QCOMPARE(f->size(), QSize(Px(5010), Px(4380)));
    QCOMPARE(f->lblAbout.size(), 8);
    const QStringList attesi = {"Lampavista", "Versione 1.0",     "Officina Rossi",  "Via Roma 1",
                                "011 123456", "info@example.com", "www.example.com", ""};
    for (int i = 0; i < 8; ++i) {
        QLabel* l = f->lblAbout[i];
        QCOMPARE(l->text(), attesi[i]);
        QCOMPARE(l->pos(), QPoint(Px(kPose[i].left), Px(kPose[i].top)));
        QCOMPARE(l->height(), Px(kPose[i].height));
        QCOMPARE(l->width(), Px(4455));
        QVERIFY(l->isVisible());
        QVERIFY(l->font().bold());
        QCOMPARE(l->font().pointSizeF(), kPose[i].pointSize ? double(kPose[i].pointSize) : 9.75);
    }
    QCOMPARE(f->lblAbout[0]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(f->lblAbout[1]->palette().color(QPalette::WindowText), f->palette().color(QPalette::WindowText));
    QCOMPARE(f->cmd->text(), QStringLiteral("Ok"));
    QCOMPARE(f->cmd->geometry(), RectTw(120, 3600, 4815, 735));
    QCOMPARE(f->windowTitle(), TestoMctc(6));
    QVERIFY(!TestoMctc(6).isEmpty());
    // The empty eighth label overlaps the button, which lies above it and takes the clicks.
    QCOMPARE(f->childAt(Px(2000), Px(3900)), static_cast<QWidget*>(f->cmd));

    // The frame (100, 100)-(4810, 3380) is drawn in the window's text colour and survives a repaint.
    f->repaint();
    const QImage img = f->grab().toImage();
    const QColor linea = f->palette().color(QPalette::WindowText);
    const QColor fondo = f->palette().color(QPalette::Window);
    QCOMPARE(img.pixelColor(Px(100), Px(3450)), fondo);  // left of the frame... below it
    QCOMPARE(img.pixelColor(Px(2000), Px(3380)), linea); // bottom edge
    QCOMPARE(img.pixelColor(Px(4810), Px(200)), linea);  // right edge
    QCOMPARE(img.pixelColor(Px(4810) + 3, Px(200)), fondo);

    QTest::mouseClick(f->cmd, Qt::LeftButton);
    QTRY_VERIFY(!f);
}

void TestFrmAbout::sezioneVuota() {
    folder_->write(QStringLiteral("lampavista.ini"), "[DATIUSER]\r\n");
    QPointer<frmAbout> f = new frmAbout;
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    for (QLabel* l : f->lblAbout)
        QVERIFY(l->text().isEmpty());
    QCOMPARE(f->cmd->text(), QStringLiteral("Ok"));
    QCOMPARE(f->windowTitle(), TestoMctc(6));
    f->close();
}

void TestFrmAbout::dueAperture() {
    // Menu button 6 shows the box modal; the second opening starts from element 0 alone again.
    frmMain main;
    main.show();
    QList<Istantanea> viste;
    int aperte = 0;
    for (int volta = 0; volta < 2; ++volta) {
        QuandoModale<frmAbout>([&](frmAbout* f) {
            ++aperte;
            viste.append(Fotografa(f));
            QTest::mouseClick(f->cmd, Qt::LeftButton);
        });
        main.cmdMnu[6]->click();
        QCOMPARE(aperte, volta + 1);
    }
    QCOMPARE(viste.size(), 2);
    QCOMPARE(viste[0].geometrie.size(), 8);
    QCOMPARE(viste[1].geometrie, viste[0].geometrie);
    QCOMPARE(viste[1].testi, viste[0].testi);
    QCOMPARE(viste[0].titolo, TestoMctc(6));
    // Centred on the 1024 x 768 screen, both times.
    QCOMPARE(viste[0].interno, QSize(Px(5010), Px(4380)));
    QCOMPARE(viste[0].esterno.topLeft(), CentroSchermoTest(viste[0].esterno.size()));
    QCOMPARE(viste[1].esterno, viste[0].esterno);
    QTRY_VERIFY(main.findChildren<frmAbout*>().isEmpty());
}

QTEST_MAIN(TestFrmAbout)
#include "tst_frmAbout.moc"
