// Every text of the language files fits the control that shows it, in every language, on the screen
// this suite runs on (CTest runs it on a 1024 x 768 and on an 800 x 600 screen). Each window is opened
// offscreen as the program opens it; every caption, label, heading, button, box text and list entry
// is measured in the font its control really uses and compared with the room the control gives it:
// its own box, the controls beside it, the other labels' rows of text, the frames drawn on the window
// and the window's edges. A text's letters, descenders included, stay clear of every other control; its
// whole line, accents and descenders, stays a pixel away from other rows of text and off frame lines.
//
// Adding a window: one row in Finestre() below, naming how to open it and, for controls whose text
// changes while the window is open (a status line, a verdict band), the further texts they show.
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "base/ini.h"
#include "base/measurement.h"
#include "base/resultsRecord.h"
#include "base/state.h"
#include "mctc/frmMctcO.h"
#include "setup/frmAnagOffO.h"
#include "setup/frmControlliMctc.h"
#include "setup/frmSetupO.h"
#include "setup/frmVerPerO.h"
#include "support/testsupport.h"
#include "testrun/frmComm.h"
#include "testrun/frmEsito.h"
#include "testrun/frmMctc2.h"
#include "widgets/dlgPwd.h"
#include "widgets/frmMsg.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const QStringList kLingue = {QStringLiteral("IT"), QStringLiteral("FR"), QStringLiteral("EN"),
                             QStringLiteral("ES"), QStringLiteral("DE")};

// A text of the language files: general (lingue.ini) or MCTC (lingueMCTC.ini) text n.
struct Testo {
    bool mctc;
    int n;
    QString valore() const { return mctc ? TestoMctc(n) : TestoGen(n); }
};
Testo Mctc(int n) {
    return {true, n};
}
Testo Gen(int n) {
    return {false, n};
}

// Texts a control shows at other moments than at opening. They replace the control's text in the
// check. `punti`, when not 0, is the size the control is designed with: the instrument window's status
// line shrinks only for texts that are not the language files' (the reason a port did not open).
struct AltriTesti {
    QString controllo;
    QList<Testo> testi;
    int punti = 0;
};

struct Finestra {
    Finestra(QString n, std::function<QWidget*()> a, QList<AltriTesti> t = {})
        : nome(std::move(n)), apri(std::move(a)), altri(std::move(t)) {}
    QString nome;
    // Opens the window as the program does, with the current language loaded; the caller deletes it.
    std::function<QWidget*()> apri;
    QList<AltriTesti> altri;
};

// A completed measurement for the outcome screen.
void RegistraMisura() {
    QVector<CampoFar>& campi = recordEsito().gCampiFar;
    campi.resize(30);
    for (int k = 8; k <= 23; ++k)
        campi[k].Valore = k >= 16 && k <= 19 ? QStringLiteral("45000") : QStringLiteral("R");
    campi[7].Valore = QStringLiteral("#A");
    campi[24].Valore = QStringLiteral("R");
    misura().gAltezzaAnab = 85;
}

QWidget* MessaggioCon(const QString& testo) {
    MostraMsg(kMsgATempo, kMsgNonModale, false, kColoreSfondo, 30000, testo);
    return frmMsg::Corrente();
}

// One row per window the program opens. A window whose text depends on its state lists its other
// texts; the message box is opened once for each message of the language files.
QList<Finestra> Finestre() {
    QList<Finestra> f;
    f << Finestra{QStringLiteral("frmMain"), [] { return new frmMain; }};
    f << Finestra{QStringLiteral("frmMctc2"),
                  [] { return new frmMctc2; },
                  {{QStringLiteral("lblFaro"), {Mctc(120), Mctc(121)}}}};
    f << Finestra{QStringLiteral("frmMctcO"), [] { return new frmMctcO; }};
    f << Finestra{QStringLiteral("frmEsito"),
                  [] {
                      RegistraMisura();
                      return new frmEsito;
                  },
                  {{QStringLiteral("lblTitolo"), {Mctc(126), Mctc(127)}},
                   {QStringLiteral("txt_1"), {Mctc(120), Mctc(121)}}}};
    f << Finestra{QStringLiteral("frmComm"),
                  [] { return new frmComm; },
                  {{QStringLiteral("lbl"), {Mctc(152), Mctc(153), Mctc(154), Mctc(155), Mctc(156)}, 24}}};
    f << Finestra{QStringLiteral("dlgPwd"), [] {
                      auto* d = new dlgPwd;
                      d->PwdTitle = TestoMctc(20);
                      return d;
                  }};
    f << Finestra{QStringLiteral("frmAbout"), [] { return new frmAbout; }};
    f << Finestra{QStringLiteral("frmSetupO"), [] { return new frmSetupO; }};
    f << Finestra{QStringLiteral("frmAnagOffO"), [] { return new frmAnagOffO; }};
    f << Finestra{QStringLiteral("frmControlliMctc"), [] { return new frmControlliMctc; }};
    f << Finestra{QStringLiteral("frmVerPerO"), [] { return new frmVerPerO; }};
    // The message box with each message of the language files, composed as the program composes it.
    // The box is measured in its self-closing style: its height follows the message's length, not its
    // wrapped lines, so where a long message waits for OK the button's place is the box's own affair.
    struct Messaggio {
        Testo testo;
        QString seguito;
    };
    const Messaggio messaggi[] = {
        {Gen(4), {}},
        {Gen(58), {}},
        {Mctc(108), {}},
        {Mctc(108), QStringLiteral("\nŁź")},
        {Gen(61), QStringLiteral("\n/srv/officina/lampavista/lampavista.ini")},
        {Gen(59), QStringLiteral("\n/srv/officina/MCTC/DIR_FAR/24031501.far\nNo space left on device")},
        {Gen(60), QStringLiteral("\n/srv/officina/MCTC/DIR_FAR/24031501.acc\nPermission denied")},
        {Mctc(109), QStringLiteral("\r\n/srv/officina/MCTC/DIR_FAR/\r\nStale file handle")},
        {Mctc(110), QStringLiteral(": \r\nSezione:[Prenotazione] - Entry: Nome - Entry Mancante\r\n")},
        {Mctc(111),
         QStringLiteral(
             "\r\n/srv/officina/lampavista.ini\r\n[IMPOSTAZIONI] Simmetrico\r\nNo space left on device")},
    };
    for (const Messaggio& m : messaggi) {
        const QString nome =
            QStringLiteral("frmMsg %1 %2").arg(m.testo.mctc ? "MCTC" : "general").arg(m.testo.n);
        f << Finestra{nome, [m] { return MessaggioCon(m.testo.valore() + m.seguito); }};
    }
    return f;
}

// ---- measuring ----

int Twips(int pixels) {
    return pixels * kTwipsPerPixel;
}

// Where a text is drawn, in the coordinates of the area given: `riga` the extent of its line boxes
// (from the ascent of its first line, where accents stand, to the descent of its last), `inchiostro` the
// band its letters fill (from the cap height of its first line to the descenders of its last). The
// descenders count whether or not today's words have one: the room a row leaves is the font's, and the
// next wording must fit it too.
struct Disposizione {
    QRect riga;
    QRect inchiostro;
    int righe = 1;
};

Disposizione Disponi(const QString& testo, const QFont& font, const QRect& area, Qt::Alignment al,
                     bool aCapo) {
    const QFontMetrics fm(font);
    const int flags = aCapo ? int(Qt::TextWordWrap) : 0;
    const QRect misura = fm.boundingRect(QRect(0, 0, aCapo ? area.width() : 100000, 100000),
                                         flags | Qt::AlignLeft | Qt::AlignTop, testo);
    Disposizione d;
    d.righe = std::max(1, int(std::lround(double(misura.height() - fm.height()) / fm.lineSpacing())) + 1);
    int x = area.left();
    if (al & Qt::AlignHCenter)
        x = area.left() + (area.width() - misura.width()) / 2;
    else if (al & Qt::AlignRight)
        x = area.right() + 1 - misura.width();
    // Vertically the lines stand as the painter sets them: each ascent plus descent high, the font's
    // leading between them, the block placed in fractions of a pixel and each baseline on a whole one.
    const QFontMetricsF f(font);
    const qreal alto = d.righe * (f.ascent() + f.descent()) + (d.righe - 1) * f.leading();
    qreal y = area.top() + (area.height() - alto) / 2;
    if (al & Qt::AlignTop)
        y = area.top();
    else if (al & Qt::AlignBottom)
        y = area.bottom() + 1 - alto;
    const qreal primaBase = std::round(y + f.ascent());
    const qreal ultimaBase = std::round(y + f.ascent() + (d.righe - 1) * f.lineSpacing());
    // A pixel row belongs to the text when the text covers most of it.
    const int destra = x + misura.width() - 1;
    const int fondo = int(std::lround(ultimaBase + f.descent())) - 1;
    d.riga = QRect(QPoint(x, int(std::lround(primaBase - f.ascent()))), QPoint(destra, fondo));
    d.inchiostro = QRect(QPoint(x, int(std::lround(primaBase - f.capHeight()))), QPoint(destra, fondo));
    return d;
}

// A control's text and the room its control gives it, in the control's coordinates.
struct Voce {
    QString testo;
    QFont font;
    QRect area;
    Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter;
    bool aCapo = false;
    int riserva = 0; // room the control takes from the area beside the text (a button's icon)
};

QList<Voce> VociDi(QWidget* w) {
    QList<Voce> voci;
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (!l->text().isEmpty())
            voci << Voce{l->text(), l->font(), l->contentsRect(), l->alignment(), l->wordWrap()};
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        if (!b->text().isEmpty()) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            opt.icon = b->icon();
            opt.iconSize = b->iconSize();
            const QRect area = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            const int icona = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            // The setup window's buttons wrap their captions beside the picture.
            const bool aCapo = qobject_cast<WrappedCaptionButton*>(b) != nullptr;
            voci << Voce{b->text(), b->font(), area, Qt::AlignCenter, aCapo, icona};
        }
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        if (!c->text().isEmpty()) {
            QStyleOptionButton opt;
            opt.initFrom(c);
            opt.text = c->text();
            voci << Voce{c->text(), c->font(),
                         c->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, c)};
        }
    } else if (auto* t = qobject_cast<QLineEdit*>(w)) {
        if (!t->text().isEmpty() && t->echoMode() == QLineEdit::Normal) {
            QStyleOptionFrame opt;
            opt.initFrom(t);
            opt.rect = t->rect();
            opt.lineWidth =
                t->hasFrame() ? t->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, t) : 0;
            QRect area = t->style()->subElementRect(QStyle::SE_LineEditContents, &opt, t);
            area = area.marginsRemoved(t->textMargins()).adjusted(2, 0, -2, 0); // the box's own margins
            voci << Voce{t->text(), t->font(), area, Qt::AlignLeft | Qt::AlignVCenter};
        }
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        const QRect area =
            c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        for (int i = 0; i < c->count(); ++i)
            voci << Voce{c->itemText(i), c->font(), area};
    }
    return voci;
}

// A label that shows plain text, without a box, fill or picture of its own.
bool TestoSemplice(const QWidget* w) {
    const auto* l = qobject_cast<const QLabel*>(w);
    return l && l->pixmap().isNull() && !l->autoFillBackground() && l->frameShape() == QFrame::NoFrame;
}

// The controls a text must keep clear of, in window coordinates: boxes, buttons, lists, pictures,
// filled or framed labels, the instrument window's activity lamp.
QList<std::pair<QWidget*, QRect>> Ostacoli(QWidget* finestra) {
    QList<std::pair<QWidget*, QRect>> o;
    for (QWidget* w : finestra->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(finestra) || w->size().isEmpty())
            continue;
        const QRect g(w->mapTo(finestra, QPoint(0, 0)), w->size());
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
            qobject_cast<LampadaComm*>(w) ||
            (qobject_cast<QAbstractScrollArea*>(w) &&
             !qobject_cast<QAbstractScrollArea*>(w->parentWidget())) ||
            (qobject_cast<QLabel*>(w) && !TestoSemplice(w)))
            o << std::pair{w, g};
    }
    return o;
}

// The rows of text of the plain labels, their line boxes in window coordinates: another text must not
// touch them.
QList<std::pair<QWidget*, QRect>> RigheDiTesto(QWidget* finestra) {
    QList<std::pair<QWidget*, QRect>> r;
    for (QWidget* w : finestra->findChildren<QWidget*>()) {
        auto* l = qobject_cast<QLabel*>(w);
        if (!l || !TestoSemplice(l) || l->text().isEmpty() || !l->isVisibleTo(finestra))
            continue;
        const QRect g(l->mapTo(finestra, QPoint(0, 0)), l->size());
        const Disposizione d =
            Disponi(l->text(), l->font(), l->contentsRect(), l->alignment(), l->wordWrap());
        r << std::pair{w, d.riga.translated(g.topLeft()).intersected(g)};
    }
    return r;
}

// Room a title bar leaves its caption: the window less its icon and three buttons.
int LarghezzaTitolo(QWidget* finestra) {
    return finestra->width() - 4 * finestra->style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

QString Citato(const QString& s) {
    QString t = s;
    t.replace(QLatin1Char('\n'), QLatin1Char('|'));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// Everything that does not fit in `finestra`, one line per fault. `contati` counts the texts measured;
// `fuori` gets the controls with text that lie outside the window, whose texts are not measured.
QStringList Sconfinamenti(QWidget* finestra, const QString& nome, const QString& lingua,
                          const QList<AltriTesti>& altri, int& contati, QStringList& fuori) {
    QStringList guasti;
    const QString schermo =
        QStringLiteral("%1x%2").arg(stato().ScreenW / kTwipsPerPixel).arg(stato().ScreenH / kTwipsPerPixel);
    const auto guasto = [&](const QString& controllo, const QString& testo, const QString& come) {
        guasti << QStringLiteral("%1, %2, %3, %4: %5 %6")
                      .arg(nome, controllo, lingua, schermo, Citato(testo), come);
    };
    const QList<std::pair<QWidget*, QRect>> ostacoli = Ostacoli(finestra);
    const QList<std::pair<QWidget*, QRect>> righe = RigheDiTesto(finestra);
    const QList<QRect> cornici = CorniciDisegnate(finestra);
    const QRect finestraRect = finestra->rect();

    const bool conBarra = !(finestra->windowFlags() & Qt::FramelessWindowHint);
    if (conBarra && !finestra->windowTitle().isEmpty()) {
        ++contati;
        const int w = QFontMetrics(QApplication::font()).horizontalAdvance(finestra->windowTitle());
        if (w > LarghezzaTitolo(finestra))
            guasto(
                QStringLiteral("title"), finestra->windowTitle(),
                QStringLiteral("runs %1 twips past the title bar").arg(Twips(w - LarghezzaTitolo(finestra))));
    }

    QSet<QString> trovati;
    for (QWidget* w : finestra->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(finestra))
            continue;
        QList<Voce> voci = VociDi(w);
        for (const AltriTesti& a : altri) {
            if (a.controllo != w->objectName())
                continue;
            trovati << a.controllo;
            if (voci.isEmpty()) {
                // Empty at opening: measure the control as it stands with some text in it.
                const QVariant prima = w->property("text");
                w->setProperty("text", QStringLiteral("x"));
                voci = VociDi(w);
                w->setProperty("text", prima);
                if (voci.isEmpty())
                    continue;
            }
            const Voce modello = voci.first();
            voci.clear();
            for (const Testo& t : a.testi) {
                Voce v = modello;
                v.testo = t.valore();
                if (a.punti)
                    v.font.setPointSize(a.punti);
                voci << v;
            }
        }
        const QPoint origine = w->mapTo(finestra, QPoint(0, 0));
        // A plain label's box may reach past the window; only its letters have to stay inside.
        const auto* etichetta = qobject_cast<QLabel*>(w);
        const bool scatola =
            !etichetta || etichetta->autoFillBackground() || etichetta->frameShape() != QFrame::NoFrame;
        if (const QRect r(origine, w->size()); scatola && !voci.isEmpty() && !finestraRect.contains(r)) {
            const int oltre = std::max(
                {r.right() - finestraRect.right(), r.bottom() - finestraRect.bottom(), -r.left(), -r.top()});
            fuori << QStringLiteral("%1, %2: the control lies %3 twips outside the window")
                         .arg(nome, w->objectName())
                         .arg(Twips(oltre));
            continue;
        }
        for (const Voce& v : voci) {
            if (v.testo.isEmpty())
                continue;
            ++contati;
            const QString controllo = w->objectName();
            QRect area = v.area.adjusted(v.riserva, 0, 0, 0);
            const Disposizione d = Disponi(v.testo, v.font, area, v.allineamento, v.aCapo);
            if (d.riga.width() > area.width())
                guasto(
                    controllo, v.testo,
                    QStringLiteral("runs %1 twips past its box").arg(Twips(d.riga.width() - area.width())));
            if (v.aCapo && d.inchiostro.bottom() > area.bottom())
                guasto(controllo, v.testo,
                       QStringLiteral("takes %1 lines and runs %2 twips below its box")
                           .arg(d.righe)
                           .arg(Twips(d.inchiostro.bottom() - area.bottom())));
            // What shows of the text, in the window: the control clips it to its own box.
            const QRect visibile = d.inchiostro.intersected(area).translated(origine);
            if (!finestraRect.contains(visibile))
                guasto(controllo, v.testo,
                       QStringLiteral("runs %1 twips outside the window")
                           .arg(Twips(std::max({visibile.right() - finestraRect.right(),
                                                visibile.bottom() - finestraRect.bottom(), -visibile.left(),
                                                -visibile.top()}))));
            const auto parente = [&](QWidget* altro) {
                return altro == w || altro->isAncestorOf(w) || w->isAncestorOf(altro);
            };
            for (const auto& [altro, rect] : ostacoli) {
                const QRect comune = visibile.intersected(rect);
                if (!parente(altro) && !comune.isEmpty())
                    guasto(controllo, v.testo,
                           QStringLiteral("runs %1 twips into %2")
                               .arg(Twips(std::min(comune.width(), comune.height())))
                               .arg(altro->objectName()));
            }
            // Rows of text, and frame lines, keep clear of the whole line: accents above, descenders below.
            const QRect riga = d.riga.intersected(area).translated(origine);
            // Line boxes that meet leave an accent touching a descender: one pixel at least apart.
            for (const auto& [altro, rect] : righe) {
                const QRect comune = riga.intersected(rect.adjusted(-1, -1, 1, 1));
                if (!parente(altro) && !comune.isEmpty())
                    guasto(controllo, v.testo,
                           QStringLiteral("touches the text of %1: %2 twips apart would clear it")
                               .arg(altro->objectName())
                               .arg(Twips(std::min(comune.width(), comune.height()))));
            }
            for (const QRect& c : cornici) {
                const QRect tw = c.normalized();
                // The frame as drawn: one pixel wide lines through its corners.
                const QRect cornice(QPoint(Px(tw.left()), Px(tw.top())),
                                    QPoint(Px(tw.right()), Px(tw.bottom())));
                if (!riga.intersects(cornice) || cornice.adjusted(1, 1, -1, -1).contains(riga))
                    continue;
                // How far the line runs inside the text's line box, from its nearer edge.
                int dentro = 0;
                for (int y : {cornice.top(), cornice.bottom()})
                    if (y >= riga.top() && y <= riga.bottom())
                        dentro = std::max(dentro, std::min(y - riga.top(), riga.bottom() - y) + 1);
                for (int x : {cornice.left(), cornice.right()})
                    if (x >= riga.left() && x <= riga.right())
                        dentro = std::max(dentro, std::min(x - riga.left(), riga.right() - x) + 1);
                guasto(controllo, v.testo,
                       QStringLiteral("is crossed %1 twips deep by the frame %2,%3-%4,%5")
                           .arg(Twips(dentro))
                           .arg(tw.left())
                           .arg(tw.top())
                           .arg(tw.right())
                           .arg(tw.bottom()));
            }
        }
    }
    for (const AltriTesti& a : altri)
        if (!trovati.contains(a.controllo))
            guasti << QStringLiteral("%1: no visible control %2 to measure").arg(nome, a.controllo);
    return guasti;
}

} // namespace

class TestTextFit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyTextFits_data();
    void everyTextFits();
    void instrumentStatusBesideLamp_data();
    void instrumentStatusBesideLamp();

private:
    std::unique_ptr<ProgramFolder> dir_;
};

void TestTextFit::init() {
    QLocale::setDefault(QLocale::c());
    // The settings file as shipped: the about box shows its texts.
    dir_ = std::make_unique<ProgramFolder>(ReadBytes(SourceFile(QStringLiteral("program/lampavista.ini"))));
    // The instrument's identity as a verified instrument has it: the boxes that show it have text.
    const std::pair<const char*, const char*> identita[] = {{"Comm_Marca", "Ottica Prove"},
                                                            {"Comm_NOmologazione", "OM 2019/0457"},
                                                            {"Comm_NSerie", "KT5-004217"},
                                                            {"Comm_ScadRevisione", "15/03/2027"}};
    for (const auto& [chiave, valore] : identita)
        QVERIFY(ScriviIni(stato().FileIni, QStringLiteral("LAMPAVISTA"), QLatin1String(chiave),
                          QLatin1String(valore)));
    QDir().mkpath(dir_->file(QStringLiteral("dati")));
    MisuraSchermo();
    // No instrument here: the instrument window's port fails to open and says why.
    qputenv("LAMPAVISTA_COM1", dir_->file(QStringLiteral("no-instrument")).toLocal8Bit());
    stato().gCartellaAcc = dir_->file(QStringLiteral("ESITO/"));
}

void TestTextFit::cleanup() {
    for (QWidget* w : FinestreCaricate())
        delete w;
    dir_.reset();
    ResetSharedState();
}

void TestTextFit::everyTextFits_data() {
    QTest::addColumn<int>("finestra");
    QTest::addColumn<QString>("lingua");
    const QList<Finestra> finestre = Finestre();
    for (int i = 0; i < finestre.size(); ++i)
        for (const QString& lingua : kLingue)
            QTest::newRow(qPrintable(finestre[i].nome + QLatin1Char(' ') + lingua)) << i << lingua;
}

void TestTextFit::everyTextFits() {
    QFETCH(int, finestra);
    QFETCH(QString, lingua);
    const Finestra riga = Finestre().at(finestra);
    Stato& s = stato();
    s.LinguaSel = lingua;
    CaricaLingua(s.FileLingue, s.LinguaSel, 67, s.strLingua);
    CaricaLingua(s.FileLingueMctc, s.LinguaSel, 159, s.strLinguaMctc);

    QPointer<QWidget> w = riga.apri();
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();

    int contati = 0;
    QStringList fuori;
    const QStringList guasti = Sconfinamenti(w, riga.nome, lingua, riga.altri, contati, fuori);
    QVERIFY2(contati > 0, "no text measured");
    QVERIFY2(guasti.isEmpty(), qPrintable(QLatin1Char('\n') + guasti.join(QLatin1Char('\n'))));
    QVERIFY2(fuori.isEmpty(), qPrintable(QLatin1Char('\n') + fuori.join(QLatin1Char('\n'))));
}

// The longest name a serial device has on a workshop PC: the by-id link of a USB adapter.
const QString kDispositivoLungo =
    QStringLiteral("/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0");

// Every text the instrument window's status line shows: the exchange's own, in every language, and the
// reasons a port does not open (port, device and cause, as the serial link words them), with the
// longest device names and values they can name.
void TestTextFit::instrumentStatusBesideLamp_data() {
    QTest::addColumn<QString>("lingua");
    QTest::addColumn<int>("mctc");      // an MCTC text, or -1
    QTest::addColumn<QString>("testo"); // after the MCTC text, or alone
    QTest::addColumn<bool>("intero");   // shown whole (wrapped if need be), not shortened
    const QString porta = QStringLiteral("COM1 (%1): ").arg(kDispositivoLungo);
    for (const QString& lingua : kLingue) {
        for (int n : {152, 153, 154, 155, 156})
            QTest::newRow(qPrintable(QStringLiteral("%1 MCTC %2").arg(lingua).arg(n)))
                << lingua << n << QString() << true;
        // The settings could not be read: the MCTC name of the port, then the key at fault.
        QTest::newRow(qPrintable(lingua + QStringLiteral(" settings")))
            << lingua << 157 << QStringLiteral(": COMM/StopBit non valido: \"1,5\"") << true;
    }
    const QStringList cause = {
        QStringLiteral("dispositivo inesistente"),
        QStringLiteral("porta occupata o accesso negato"),
        QStringLiteral("porta già aperta"),
        QStringLiteral("velocità 2147483647 non accettata dalla porta"),
        QStringLiteral("controllo di flusso non accettato dalla porta"),
        QStringLiteral("8 bit di dati non accettati dalla porta"),
        QStringLiteral("parità non accettata \"Pari\""),
    };
    for (const QString& causa : cause)
        QTest::newRow(qPrintable(causa)) << QStringLiteral("IT") << -1 << porta + causa << true;
    QTest::newRow("waiting") << QStringLiteral("IT") << -1 << QStringLiteral("Attesa dati...") << true;
    QTest::newRow("port number") << QStringLiteral("IT") << -1
                                 << QStringLiteral("numero di porta non valido: -32768") << true;
    QTest::newRow("last port") << QStringLiteral("IT") << -1
                               << QStringLiteral("COM32767 (/dev/ttyS32766): dispositivo inesistente")
                               << true;
    // A name no device has: the text is shortened to the room there is.
    QTest::newRow("absurd device name")
        << QStringLiteral("IT") << -1
        << QStringLiteral("COM1 (/dev/%1): dispositivo inesistente").arg(QString(400, QLatin1Char('x')))
        << false;
}

void TestTextFit::instrumentStatusBesideLamp() {
    QFETCH(QString, lingua);
    QFETCH(int, mctc);
    QFETCH(QString, testo);
    QFETCH(bool, intero);
    Stato& s = stato();
    s.LinguaSel = lingua;
    CaricaLingua(s.FileLingue, s.LinguaSel, 67, s.strLingua);
    CaricaLingua(s.FileLingueMctc, s.LinguaSel, 159, s.strLinguaMctc);
    if (mctc >= 0)
        testo.prepend(TestoMctc(mctc));
    // The port names a device that is not there: the window opens saying so, as the program does.
    qputenv("LAMPAVISTA_COM1", kDispositivoLungo.toLocal8Bit());

    QPointer<frmComm> w = new frmComm;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Missing, or busy where another test run holds the same name's lock.
    QVERIFY2(w->lbl->text().startsWith(QStringLiteral("COM1 (%1): ").arg(kDispositivoLungo)),
             qPrintable(w->lbl->text()));
    // Any other status reaches the line the same way.
    w->exchange()->Avvia(false, testo);

    QLabel* l = w->lbl;
    const QRect lampada = w->shaComm->geometry();
    QVERIFY2(!l->geometry().intersects(lampada),
             qPrintable(QStringLiteral("status %1 over the lamp %2")
                            .arg(QDebug::toString(l->geometry()), QDebug::toString(lampada))));
    const QRect area = l->contentsRect();
    const Disposizione d = Disponi(l->text(), l->font(), area, l->alignment(), l->wordWrap());
    QVERIFY2(d.riga.width() <= area.width(), qPrintable(QStringLiteral("%1 runs %2 px past its box")
                                                            .arg(Citato(l->text()))
                                                            .arg(d.riga.width() - area.width())));
    QVERIFY2(d.riga.top() >= area.top() && d.riga.bottom() <= area.bottom(),
             qPrintable(QStringLiteral("%1 takes %2 lines, %3 px high in a box %4 px high")
                            .arg(Citato(l->text()))
                            .arg(d.righe)
                            .arg(d.riga.height())
                            .arg(area.height())));
    if (intero)
        QCOMPARE(l->text(), testo);
    else // shortened in the middle: how it starts and how it ends are still read
        QVERIFY2(l->text().contains(QChar(0x2026)) &&
                     testo.startsWith(l->text().section(QChar(0x2026), 0, 0)) &&
                     testo.endsWith(l->text().section(QChar(0x2026), -1)),
                 qPrintable(l->text()));
    delete w;
}

QTEST_MAIN(TestTextFit)
#include "tst_textFit.moc"
