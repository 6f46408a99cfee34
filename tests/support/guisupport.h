#pragma once
// Helpers for the window suites (link lampavista_ui).
#include "base/ini.h"
#include "base/state.h"
#include "widgets/fields.h"
#include "widgets/frmMsg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

// A data window's starting point, once the shared state is reset and its program folder is in place:
// the Italian MCTC texts and the 1024 x 768 design screen.
inline void ImpostaFinestraDati() {
    Stato& s = stato();
    s.LinguaSel = QStringLiteral("IT");
    s.ScreenW = 1024 * 15;
    s.ScreenH = 768 * 15;
    CaricaLingua(s.FileLingueMctc, s.LinguaSel, 159, s.strLinguaMctc);
}

// Every window left open by a test goes; a dialog owned by a window goes with it, and so does the
// popup list of a combo box, which must never go before its combo box (hiding the combo box would reach
// the freed popup).
inline void ChiudiFinestre() {
    QList<QPointer<QWidget>> finestre;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            finestre << w;
    for (const QPointer<QWidget>& w : finestre)
        delete w.data();
}

// While it lives, every message box that opens is recorded and closed at once, so a modal
// MostraMsg call returns without waiting for its interval.
class MessaggiCatturati : public QObject {
public:
    MessaggiCatturati() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            frmMsg* box = frmMsg::Corrente();
            if (box && box->isVisible() && box != ultimo_) {
                ultimo_ = box;
                testi.append(box->Messaggio);
                box->accept();
            }
        });
        timer_.start();
    }
    QStringList testi;

private:
    QTimer timer_;
    QPointer<frmMsg> ultimo_;
};

// Where a window of this outer size (its frame included) lies when centred on the 1024 x 768 test screen.
inline QPoint CentroSchermoTest(const QSize& esterno) {
    return {(1024 - esterno.width()) / 2, (768 - esterno.height()) / 2};
}

// Runs `azione` on the modal window of type T as soon as one is shown (while the caller is blocked
// in its modal loop). Polls every few milliseconds until it ran.
template <class T> void QuandoModale(std::function<void(T*)> azione) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, azione] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            azione(w);
        }
    });
    timer->start();
}

// Gives `w` the focus, as the operator's earlier click would have; a modal dialog closed before may have
// left no window active. False when it does not get it.
inline bool DaiFuoco(QWidget* w) {
    QWidget* finestra = w->window();
    finestra->activateWindow();
    if (!QTest::qWaitFor([finestra] { return finestra->isActiveWindow(); }))
        return false;
    w->setFocus();
    return QTest::qWaitFor([w] { return w->hasFocus(); });
}

// The operator picks entry `i` of a combo box's list with the mouse (the list raises its pick event).
inline void ScegliVoce(QComboBox* box, int i) {
    box->showPopup();
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    const QRect r = view->visualRect(view->model()->index(i, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QTRY_VERIFY(!view->isVisible());
}

// While it lives, runs `azione` once on the first modal window of type T that shows; visto() tells
// whether one did. Unlike QuandoModale, nothing is left waiting when no such window ever shows.
template <class T> class AlPrimoModale : public QObject {
public:
    explicit AlPrimoModale(std::function<void(T*)> azione) {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this, azione] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!w || !w->isVisible())
                return;
            timer_.stop();
            visto_ = true;
            azione(w);
        });
        timer_.start();
    }
    bool visto() const { return visto_; }

private:
    QTimer timer_;
    bool visto_ = false;
};

// Types `testo` into `w` one key at a time, each key event carrying its character as its text, as a
// keyboard layout for that script delivers it. (QTest::keyClicks turns every character into Latin-1 and
// types nothing for the others.) A character beyond the basic plane is one key.
inline void Digita(QWidget* w, const QString& testo) {
    for (qsizetype i = 0; i < testo.size(); ++i) {
        QString tasto(testo.at(i));
        if (testo.at(i).isHighSurrogate() && i + 1 < testo.size())
            tasto += testo.at(++i);
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, tasto, Qt::NoModifier);
    }
}
