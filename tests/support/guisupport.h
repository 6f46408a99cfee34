#pragma once
// Helpers for the window suites (link lampavista_ui).
#include "widgets/frmMsg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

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

// The operator picks entry `i` of a combo box's list with the mouse (the list raises its pick event).
inline void ScegliVoce(QComboBox* box, int i) {
    box->showPopup();
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    const QRect r = view->visualRect(view->model()->index(i, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QTRY_VERIFY(!view->isVisible());
}
