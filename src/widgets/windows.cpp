#include "widgets/windows.h"

#include "base/state.h"
#include "widgets/twips.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <utility>

namespace {

QList<QPointer<QWidget>>& registry() {
    static QList<QPointer<QWidget>> list;
    return list;
}

// A transparent child covering its window that paints the window's frames.
class Cornici : public QWidget {
public:
    explicit Cornici(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("cornici"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    QList<QRect> frames; // twips

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(parentWidget()->palette().color(QPalette::WindowText), 1));
        for (const QRect& r : frames) {
            const QPoint a(Px(r.left()), Px(r.top())), b(Px(r.right()), Px(r.bottom()));
            p.drawLine(a.x(), a.y(), b.x(), a.y());
            p.drawLine(b.x(), a.y(), b.x(), b.y());
            p.drawLine(b.x(), b.y(), a.x(), b.y());
            p.drawLine(a.x(), b.y(), a.x(), a.y());
        }
    }
};

Cornici* cornici(QWidget* frm, bool create) {
    auto* c = frm->findChild<Cornici*>(QStringLiteral("cornici"), Qt::FindDirectChildrenOnly);
    if (!c && create)
        c = new Cornici(frm);
    return c;
}

// Moves a window so that its outer rectangle, `esterna` pixels with the frame, stands in the middle of
// the primary screen (the whole screen, as its width and height in twips are). Moving the window before
// it is shown also keeps the toolkit's own dialog placement away, which offsets the window by a guessed
// title-bar frame where there is none.
void centraFinestra(QWidget* w, const QSize& esterna) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    w->move(s.x() + (s.width() - esterna.width()) / 2, s.y() + (s.height() - esterna.height()) / 2);
}

// Centres its window whenever it is shown or resized, and once more when a window manager puts a frame
// around it after it appeared (the window then moves, and its outer size is no longer the one centred).
// A window the operator drags keeps its outer size, and stays where it was put.
class Centratore : public QObject {
public:
    explicit Centratore(QWidget* w) : QObject(w), finestra_(w) {
        setObjectName(QStringLiteral("centratore"));
        w->installEventFilter(this);
    }

    void centra() {
        centraFinestra(finestra_, finestra_->frameGeometry().size());
        esterno_ = finestra_->frameGeometry().size();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != finestra_)
            return false;
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize ||
            (event->type() == QEvent::Move && finestra_->frameGeometry().size() != esterno_))
            centra();
        return false;
    }

private:
    QWidget* finestra_;
    QSize esterno_;
};

// Presses the focused push button of its window on Return or the keypad's Enter. Outside a dialog a
// button leaves both keys unhandled, and inside one it hands them to the dialog, which presses its
// default button; either way the key goes on to the window, where this takes it. A text box hands on
// its Enter too: the focus is then not on a button, and the key goes on as before.
class InvioSuiPulsanti : public QObject {
public:
    explicit InvioSuiPulsanti(QWidget* w) : QObject(w), finestra_(w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != finestra_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool invio = (key->key() == Qt::Key_Return && key->modifiers() == Qt::NoModifier) ||
                           (key->key() == Qt::Key_Enter && key->modifiers() == Qt::KeypadModifier);
        auto* pulsante = qobject_cast<QPushButton*>(finestra_->focusWidget());
        if (!invio || !pulsante || !pulsante->isEnabled() || !pulsante->isVisible())
            return false;
        // A held key presses once: it does not open a window again at every repeat, nor fall through
        // to a dialog's default button.
        if (!key->isAutoRepeat())
            pulsante->click();
        return true;
    }

private:
    QWidget* finestra_;
};

} // namespace

void RegistraFinestra(QWidget* window) {
    registry().removeAll(nullptr);
    registry().append(window);
    new InvioSuiPulsanti(window);
}

QList<QWidget*> FinestreCaricate() {
    QList<QWidget*> out;
    for (const auto& w : registry())
        if (w)
            out.append(w);
    return out;
}

void DisegnaCornice(QWidget* frm, int x1, int y1, int x2, int y2) {
    Cornici* c = cornici(frm, true);
    c->frames.append(QRect(QPoint(x1, y1), QPoint(x2, y2)));
    c->raise();
    c->show();
    c->update();
}

void CancellaCornici(QWidget* frm) {
    if (Cornici* c = cornici(frm, false)) {
        c->frames.clear();
        c->update();
    }
}

QList<QRect> CorniciDisegnate(QWidget* frm) {
    const Cornici* c = cornici(frm, false);
    return c ? c->frames : QList<QRect>();
}

void CopriSchermo(QWidget* w) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    w->setGeometry(screen->geometry());
}

void CentraSulloSchermo(QWidget* w) {
    auto* c = w->findChild<Centratore*>(QStringLiteral("centratore"), Qt::FindDirectChildrenOnly);
    if (!c)
        c = new Centratore(w);
    c->centra();
}

void CentraSulloSchermo(QWidget* w, const QSize& esterna) {
    centraFinestra(w, esterna);
}

void MisuraSchermo() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        stato().ScreenW = screen->size().width() * kTwipsPerPixel;
        stato().ScreenH = screen->size().height() * kTwipsPerPixel;
    }
}

namespace {

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> then;
};

int& eventsDepth() {
    static int depth = 0;
    return depth;
}

QList<Waiting>& waitingForNone() {
    static QList<Waiting> list;
    return list;
}

void callQueued(const Waiting& w) {
    // Queued: the caller is still returning from its handler when the last one ends.
    if (w.context)
        QMetaObject::invokeMethod(w.context.data(), w.then, Qt::QueuedConnection);
}

} // namespace

EventsBeneath::EventsBeneath() {
    ++eventsDepth();
}

EventsBeneath::~EventsBeneath() {
    if (--eventsDepth() > 0)
        return;
    const QList<Waiting> due = std::exchange(waitingForNone(), {});
    for (const Waiting& w : due)
        callQueued(w);
}

void EventsBeneath::deleteWhenNoneRuns(QObject* object) {
    if (!running()) {
        object->deleteLater();
        return;
    }
    // Asked again when the last has returned: by then another may have started.
    whenNoneRuns(object, [object] { deleteWhenNoneRuns(object); });
}

bool EventsBeneath::running() {
    return eventsDepth() > 0;
}

void EventsBeneath::whenNoneRuns(QObject* context, std::function<void()> then) {
    if (running())
        waitingForNone().append({context, std::move(then)});
    else
        callQueued({context, std::move(then)});
}

NestedLoops::NestedLoops(QObject* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
}

NestedLoops::Scope::Scope(NestedLoops& loops) : loops_(&loops) {
    ++loops.depth_;
}

NestedLoops::Scope::~Scope() {
    if (!loops_ || --loops_->depth_ > 0 || !loops_->held_)
        return;
    loops_->held_ = false;
    loops_->window_->deleteLater();
}

bool NestedLoops::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::DeferredDelete && depth_ > 0) {
        held_ = true;
        return true;
    }
    return false;
}
