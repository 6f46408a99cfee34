#pragma once
// Windows that are "loaded" in the program's sense, in the order they were loaded, so the main window
// can unload every other window, most recent first, before the program ends.
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

// Call once, from a window's constructor; the window leaves the list when it is destroyed. From then on
// Return and the keypad's Enter press the window's focused push button, as Space does, also outside a
// dialog and inside one whose default button is another; a text box keeps its own Enter.
void RegistraFinestra(QWidget* window);
// Loaded windows, oldest first.
QList<QWidget*> FinestreCaricate();

// Draws a rectangle outline (x1, y1)-(x2, y2), in twips, on `frm` in its foreground colour; it stays
// drawn through repaints until CancellaCornici is called (windows redraw their frames on resize).
void DisegnaCornice(QWidget* frm, int x1, int y1, int x2, int y2);
void CancellaCornici(QWidget* frm);
// The rectangles drawn on `frm` (twips, corners as given), in drawing order.
QList<QRect> CorniciDisegnate(QWidget* frm);

// Makes `w` cover the whole primary screen, also where no window manager maximises it.
void CopriSchermo(QWidget* w);
// Centres the window `w` on the primary screen from its own size (its frame included where a window
// manager draws one), now and whenever it is shown or resized. Call it from the window's constructor;
// calling it again only centres the window once more.
void CentraSulloSchermo(QWidget* w);
// Places the window `w` once so that `esterna`, its size in pixels with border and caption, stands
// centred on the primary screen.
void CentraSulloSchermo(QWidget* w, const QSize& esterna);

// ScreenW / ScreenH from the primary screen, in twips.
void MisuraSchermo();

// A handler that lets events run beneath it (the event pump, a modal window, a listing of the acceptance
// folder) has its frames on the stack while they run: an operator's click handled there must not delete
// a window under it. Put one around each such call; the main window's close, which deletes every loaded
// window, waits until the last has returned, and so does the deletion of an unloaded data window and of
// the controls its unload removes.
class EventsBeneath {
public:
    EventsBeneath();
    ~EventsBeneath();
    EventsBeneath(const EventsBeneath&) = delete;
    EventsBeneath& operator=(const EventsBeneath&) = delete;

    static bool running();
    // Calls `then` from the event loop once none runs (at once when none does); dropped if `context`
    // has gone by then.
    static void whenNoneRuns(QObject* context, std::function<void()> then);
    // Deletes `object` later, as deleteLater does, but only once none runs. A deleteLater issued while
    // one runs is carried out by the next pass of the nested loop, with the handler beneath still on the
    // stack: a window closed by a click handled inside a modal dialog of its own, or the combo box whose
    // pick opened that dialog, would be freed before its handler returns to it.
    static void deleteWhenNoneRuns(QObject* object);
};

// The nested event loops that belong to a window: its own modal show, a message box it opened, a
// holder's handler it raised that runs windows of its own. While one runs, frames of the window are on
// the stack beneath it, so the window must not go: a deleteLater of the window (its own unload or its
// holder's) is held back and reissued once the last of its loops has returned. Create it in the
// window's constructor; put a Scope around each such loop.
class NestedLoops : public QObject {
public:
    explicit NestedLoops(QObject* window);

    class Scope {
    public:
        explicit Scope(NestedLoops& loops);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        QPointer<NestedLoops> loops_;
        EventsBeneath events_;
    };

    bool running() const { return depth_ > 0; }
    // A deleteLater arrived while a loop ran and waits for the last one to return.
    bool deletionHeld() const { return held_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* window_;
    int depth_ = 0;
    bool held_ = false;
};
