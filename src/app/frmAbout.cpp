/*
 * Builds the about box: the constructor makes the first label and the Ok button, and the first
 * resize adds seven copies of the label, fills seven from section DATIUSER and places each. Label
 * 0 becomes a large red title and label 2 a larger line. The eighth label stays empty. Closing
 * through done schedules the box's deletion once.
 */
#include "app/frmAbout.h"

#include "base/ini.h"
#include "base/state.h"
#include "widgets/screen.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

// The DATIUSER key of each label; label 7 stays empty.
const char* const kChiavi[7] = {"NomeProgrUser",   "VerSwUser", "NomeUser", "IndirizzoUser",
                                "TelefonoFaxUser", "MailUser",  "WebUser"};

// Keeps x and width and moves the top to topTw twips; a height in twips replaces the current one,
// a negative one keeps it.
void Sposta(QLabel* l, int topTw, int heightTw = -1) {
    l->setGeometry(l->x(), Px(topTw), l->width(), heightTw < 0 ? l->height() : Px(heightTw));
}

} // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    RegistraFinestra(this);
    setFixedSize(Px(kLarghezza), Px(kAltezza));
    CentraSulloSchermo(this);

    auto* first = new QLabel(this);
    first->setObjectName(QStringLiteral("lblAbout_0"));
    first->setGeometry(RectTw(240, 1320, 4455, 255));
    first->setFont(Arial(9.75, true));
    first->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblAbout.append(first);

    cmd = new QPushButton(this);
    cmd->setObjectName(QStringLiteral("cmd"));
    cmd->setGeometry(RectTw(120, 3600, 4815, 735));
    cmd->setFont(Arial(9.75, true));
    cmd->setAutoDefault(false);
    // The button closes through done, so the box is also scheduled for deletion.
    connect(cmd, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

void frmAbout::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Form_Resize();
}

void frmAbout::Form_Resize() {
    // The box has a fixed size: its layout is built once, when it is first sized on opening.
    if (costruito_)
        return;
    costruito_ = true;

    QLabel* first = lblAbout[0];
    // Eight labels, 400 twips apart from 1000: label 7 lands at 3800, below the button's top at
    // 3600.
    for (int i = 0; i <= 7; ++i) {
        QLabel* l = first;
        if (i >= 1) {
            // Each copy takes the first label's font, size and alignment before any is restyled.
            l = new QLabel(this);
            l->setObjectName(QStringLiteral("lblAbout_%1").arg(i));
            l->setFont(first->font());
            l->resize(first->size());
            l->setAlignment(first->alignment());
            lblAbout.append(l);
        }
        l->move(first->x(), Px(1000 + 400 * i));
        l->setVisible(true);
        // Labels lie beneath the other controls: label 7 overlaps the button, which takes the clicks.
        l->lower();
    }

    const QString file = stato().FileIni;
    // Only labels 0..6 get a text; the eighth is never filled.
    for (int i = 0; i < 7; ++i) {
        QString testo;
        LeggiIni(file, QStringLiteral("DATIUSER"), QLatin1String(kChiavi[i]), testo);
        lblAbout[i]->setText(testo);
    }

    QLabel* l0 = lblAbout[0];
    QPalette red = l0->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    l0->setPalette(red);
    l0->move(Px(2750), l0->y());
    Sposta(l0, 420, 500);
    QFont f0 = l0->font();
    f0.setPointSize(24);
    l0->setFont(f0);

    const int larghezzaTw = kLarghezza;
    // 5010 / 2 − 450 puts label 1 at 2055 twips from the left.
    lblAbout[1]->move(Px(larghezzaTw / 2.0 - 450), lblAbout[1]->y());
    Sposta(lblAbout[1], 950);

    QFont f2 = lblAbout[2]->font();
    f2.setPointSize(16);
    lblAbout[2]->setFont(f2);
    Sposta(lblAbout[2], 1320, 400);
    Sposta(lblAbout[3], 1770);
    Sposta(lblAbout[4], 2220);
    Sposta(lblAbout[5], 2670, 300);
    Sposta(lblAbout[6], 3070, 800);

    cmd->setText(QStringLiteral("Ok"));
    setWindowTitle(TestoMctc(6));

    // The frame holds every line of text, the last one (top 3070) with its descenders, and ends above
    // the button.
    const int altezzaTw = kAltezza;
    // By these figures, the frame starts 100 twips in, is 4810 wide and 3380 high, and ends at
    // 3480, above the button's top at 3600.
    DisegnaCornice(this, 100, 100, int(std::lround(larghezzaTw - 200.0)),
                   int(std::lround(altezzaTw - 1000.0)));
}

void frmAbout::done(int r) {
    // A second call to done does not schedule a second deletion.
    if (!scaricato_) {
        scaricato_ = true;
        // Deferred deletion lets QDialog::done and the caller's exec return before the box is
        // freed.
        deleteLater();
    }
    QDialog::done(r);
}
