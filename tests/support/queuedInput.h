#pragma once
// The operator's clicks as a busy machine queues them: each press and release enters the toolkit where
// the window system's events do (a modal window blocks it, an open list takes it), but only when the
// event loop reaches it, whatever has opened or closed on screen meanwhile.
#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

// A burst of input queued behind a handler. The handler's own event is delivered from a timer, as the
// event loop delivers the window system's input; the steps behind it are queued just before, so nothing
// handles them until the handler lets events run or has returned. inGestore() holds while the
// handler's event is being delivered. Steps queued once the burst has started go to the back of the
// queue at once.
class Coda : public QObject {
public:
    // A press or a release of the left button at `pos` of `w` (its centre when null), delivered when
    // the returned call runs; nothing when `w` has gone or is not on screen by then.
    static std::function<void()> mouse(QWidget* w, QEvent::Type type, QPoint pos = {}) {
        if (pos.isNull())
            pos = w->rect().center();
        return [bersaglio = QPointer<QWidget>(w), type, pos] {
            if (!bersaglio || !bersaglio->window()->windowHandle())
                return;
            QWindow* finestra = bersaglio->window()->windowHandle();
            const QPoint globale = bersaglio->mapToGlobal(pos);
            // Far apart in time: no two presses make a double click.
            QTest::lastMouseTimestamp += 1000;
            const bool giu = type == QEvent::MouseButtonPress;
            qt_handleMouseEvent(finestra, finestra->mapFromGlobal(globale), globale,
                                giu ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type, Qt::NoModifier,
                                QTest::lastMouseTimestamp);
        };
    }
    void poi(std::function<void()> passo) {
        if (avviata_)
            QMetaObject::invokeMethod(this, std::move(passo), Qt::QueuedConnection);
        else
            dietro_ << std::move(passo);
    }
    // A click: its press and its release.
    void click(QWidget* w, QPoint pos = {}) {
        poi(mouse(w, QEvent::MouseButtonPress, pos));
        poi(mouse(w, QEvent::MouseButtonRelease, pos));
    }
    // `prima` (the input that comes before the handler's event, such as the press of a click whose
    // release raises the handler), then the handler's event `evento`, then `dopo` once it has returned.
    void avvia(std::function<void()> prima, std::function<void()> evento, std::function<void()> dopo) {
        QTimer::singleShot(1, this, [this, prima, evento, dopo] {
            avviata_ = true;
            for (const auto& passo : std::as_const(dietro_))
                QMetaObject::invokeMethod(this, passo, Qt::QueuedConnection);
            prima();
            ++inGestore_;
            evento();
            --inGestore_;
            dopo();
        });
    }
    // The steps queued so far go to the queue now, with no handler before them.
    void avvia() {
        avvia([] {}, [] {}, [] {});
    }
    bool inGestore() const { return inGestore_ > 0; }

private:
    QList<std::function<void()>> dietro_;
    bool avviata_ = false;
    int inGestore_ = 0;
};

// A click of the operator on `w` that waits in the queue: its press and release are handled when the
// event loop next reaches them.
inline void AccodaClic(QWidget* w) {
    for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QMetaObject::invokeMethod(qApp, Coda::mouse(w, tipo), Qt::QueuedConnection);
}
