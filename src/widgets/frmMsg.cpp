#include "widgets/frmMsg.h"

#include "base/ansi.h"
#include "base/ini.h"
#include "base/state.h"
#include "widgets/screen.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {

constexpr int kTxtImpostazioneNonSalvata = 111; // MCTC text: the setting could not be saved

QPointer<frmMsg> g_corrente;

// Design position of the icon, twips; on loading it moves 200 up and becomes 680 x 680.
constexpr int kIconLeft = 300;
constexpr int kIconTop = 500;
constexpr int kIconSize = 680;
// Between the text and the OK button, and between the box's top and a text that fills the box, twips.
constexpr int kTextGap = 100;

// The text keeps clear of the icon on both sides so it stays centred in the box.
int TextWidth(int boxWidth) {
    const int iconRight = Px(kIconLeft + kIconSize) + 8;
    return std::max(50, boxWidth - 2 * iconRight);
}

// A word wider than the text (a long path on a share, a key of a hostile booking) would run past the
// box, its end cut off unseen: it is given invisible break opportunities where it reaches the width, so
// it wraps there. Words that fit are left as they are.
QString WrapWideWords(const QString& text, const QFontMetrics& fm, int width) {
    constexpr QChar kBreak(0x200B); // zero-width space
    QString out;
    out.reserve(text.size());
    int wordWidth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            wordWidth = 0;
        } else if (!c.isLowSurrogate()) { // a character of two units is measured, and kept, whole
            const int w = c.isHighSurrogate() && i + 1 < text.size() ? fm.horizontalAdvance(text.mid(i, 2))
                                                                     : fm.horizontalAdvance(c);
            if (wordWidth > 0 && wordWidth + w > width) {
                out += kBreak;
                wordWidth = 0;
            }
            wordWidth += w;
        }
        out += c;
    }
    return out;
}

QPixmap iconPicture(int px) {
    QPixmap pm(px, px);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 90, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, px - 2, px - 2));
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(px * 2 / 3);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("i"));
    return pm;
}

// Height in twips for a text of `length` characters on a screen `screenH` twips high: 500 for every 50
// characters (rounded, halves to even) over 1500, never more than the screen.
int AltezzaPer(qsizetype length, int screenH) {
    const int rows = static_cast<int>(std::nearbyint(double(length) / 50.0));
    const int height = 1500 + 500 * rows;
    return screenH < height ? screenH : height;
}

} // namespace

frmMsg::frmMsg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMsg"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* border = new QFrame(this);
    border->setObjectName(QStringLiteral("bordo"));
    border->setFrameShape(QFrame::Box);
    border->setGeometry(rect());
    border->setAttribute(Qt::WA_TransparentForMouseEvents);

    QFont arial12(QStringLiteral("Arial"), 12);
    lbl = new QLabel(this);
    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setFont(arial12);
    lbl->setAlignment(Qt::AlignCenter);
    lbl->setWordWrap(true);

    PicMex = new QLabel(this);
    PicMex->setObjectName(QStringLiteral("PicMex"));
    PicMex->setScaledContents(true);
    PicMex->setGeometry(RectTw(kIconLeft, kIconTop, kIconSize, kIconSize));

    cmd = new QPushButton(QStringLiteral("OK"), this);
    cmd->setObjectName(QStringLiteral("cmd"));
    cmd->setFont(arial12);
    cmd->setGeometry(RectTw(0, 0, 1200, 450));
    cmd->hide();
    connect(cmd, &QPushButton::clicked, this, &QDialog::accept);

    // A text too tall for the box scrolls in this area, above the OK button; the button keeps the focus,
    // so Return and Space still close the box.
    scr = new QScrollArea(this);
    scr->setObjectName(QStringLiteral("scr"));
    scr->setFrameShape(QFrame::NoFrame);
    scr->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scr->hide();

    tmr = new QTimer(this);
    tmr->setObjectName(QStringLiteral("tmr"));
    tmr->setSingleShot(true);
    connect(tmr, &QTimer::timeout, this, &QDialog::accept);
}

frmMsg* frmMsg::Corrente() {
    return g_corrente;
}

void frmMsg::Form_Load() {
    const int heightTw = AltezzaPer(Messaggio.size(), stato().ScreenH);
    const int widthTw = ScaleX(9000);
    setFixedSize(Px(widthTw), Px(heightTw));
    QString text = Messaggio;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lbl->setText(WrapWideWords(text, lbl->fontMetrics(), TextWidth(width())));

    PicMex->setGeometry(RectTw(kIconLeft, kIconTop - 200, kIconSize, kIconSize));
    PicMex->setPixmap(iconPicture(Px(kIconSize)));

    setWindowTitle(TestoMctc(124));
    if (Tipo == kMsgATempo) {
        tmr->setInterval(Intervallo);
        tmr->start();
    } else if (Tipo == kMsgConOk) {
        const int h = cmd->height();
        // The height counts characters, not lines: a text of many short lines can need more than it
        // gives. Such a text would run under the OK button, so the box grows by what is missing (never
        // beyond the screen's height).
        const int room = height() - 2 * h - Px(100) - 2 * Px(kTextGap);
        const int missing = lbl->heightForWidth(TextWidth(width())) - room;
        if (missing > 0)
            setFixedHeight(std::min(height() + missing, Px(stato().ScreenH)));
        PlaceOk();
        cmd->show();
        cmd->setDefault(true);
        cmd->setFocus();
    }
}

void frmMsg::PlaceOk() {
    cmd->move((width() - cmd->width()) / 2, height() - 2 * cmd->height() - Px(100));
}

// A box as high as the screen is higher than the screen once a frame is put around it (a window
// manager's title bar, the offscreen platform's border): it gives up the frame's height, and its OK
// button moves up with its foot. The frame is known only once the box is shown.
void frmMsg::KeepFrameOnScreen() {
    const int frame = frameGeometry().height() - height();
    const int highest = Px(stato().ScreenH) - frame;
    if (frame <= 0 || height() <= highest)
        return;
    setFixedHeight(highest);
    if (Tipo == kMsgConOk)
        PlaceOk();
    Form_Resize();
}

bool frmMsg::event(QEvent* event) {
    const bool done = QDialog::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::Move)
        KeepFrameOnScreen();
    return done;
}

void frmMsg::Form_Resize() {
    CentraSulloSchermo(this);
    if (auto* border = findChild<QFrame*>(QStringLiteral("bordo")))
        border->setGeometry(rect());
    const int textWidth = TextWidth(width());
    lbl->setFixedWidth(textWidth);
    lbl->setFixedHeight(lbl->heightForWidth(textWidth));
    // The room for the text: between the box's top and its foot, or the OK button.
    const int roomTop = Px(kTextGap);
    const int roomBottom = (Tipo == kMsgConOk ? cmd->y() : height()) - Px(kTextGap);
    if (lbl->height() > roomBottom - roomTop) {
        // Taller than the box can be: the text scrolls above the OK button instead of running under it.
        // The scroll bar takes the margin on the right, and the text keeps its width.
        if (scr->widget() != lbl)
            scr->setWidget(lbl);
        const int bar = scr->verticalScrollBar()->sizeHint().width();
        scr->setGeometry((width() - textWidth) / 2, roomTop, textWidth + bar, roomBottom - roomTop);
        scr->show();
        return;
    }
    if (scr->widget() == lbl) {
        scr->takeWidget();
        lbl->setParent(this);
        lbl->show();
    }
    scr->hide();
    int top = (height() - lbl->height()) / 2 - Px(200);
    // Above the OK button, never under it: a text too low for the button's place is raised.
    if (Tipo == kMsgConOk) {
        const int highest = cmd->y() - Px(kTextGap) - lbl->height();
        if (top > highest)
            top = std::max(highest, Px(kTextGap));
    }
    lbl->move((width() - lbl->width()) / 2, top);
}

void frmMsg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

void MostraMsg(short Tipo, int Modale, bool PrimoPiano, qint64 Fondo, short Intervallo,
               const QString& Messaggio) {
    // One box at a time: a box still open from an outer call gives way to the new one.
    if (g_corrente)
        g_corrente->reject();
    auto* box = new frmMsg;
    box->setAttribute(Qt::WA_DeleteOnClose);
    RegistraFinestra(box);
    g_corrente = box;
    box->PrimoPiano = PrimoPiano;
    box->Tipo = Tipo;
    box->Fondo = Fondo;
    box->Messaggio = Messaggio;
    box->Intervallo = Intervallo;
    if (PrimoPiano)
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box->Form_Load();
    box->Form_Resize();
    if (Modale == kMsgModale) {
        box->setModal(true);
        EventsBeneath eventi;
        box->exec();
    } else {
        box->show();
    }
}

bool WriteIniOrWarn(const QString& file, const QString& sezione, const QString& chiave,
                    const QString& valore) {
    QString causa;
    if (ScriviIni(file, sezione, chiave, valore, &causa))
        return true;
    ImpostazioneNonSalvata(file, sezione, chiave, causa);
    return false;
}

void ImpostazioneNonSalvata(const QString& file, const QString& sezione, const QString& chiave,
                            const QString& causa) {
    MostraMsg(kMsgConOk, kMsgModale, true, kColoreSfondo, 0,
              TestoMctc(kTxtImpostazioneNonSalvata) + QStringLiteral("\r\n") +
                  QDir::toNativeSeparators(file) + QStringLiteral("\r\n[") + sezione + QStringLiteral("] ") +
                  chiave + QStringLiteral("\r\n") + causa);
}

void CartellaNonLeggibile(const QString& cartella, const QString& causa) {
    MostraMsg(kMsgConOk, kMsgModale, true, kColoreSfondo, 0,
              TestoMctc(kTxtCartellaNonLeggibile) + QStringLiteral("\r\n") +
                  QDir::toNativeSeparators(cartella) + QStringLiteral("\r\n") + causa);
}

bool AnsiOrWarn(const QString& testo) {
    const QString esclusi = NonAnsi(testo);
    if (esclusi.isEmpty())
        return true;
    MostraMsg(kMsgATempo, kMsgModale, false, kColoreSfondo, kMsgDurata,
              TestoMctc(kTxtValoreNonValido) + QLatin1Char('\n') + esclusi);
    return false;
}
