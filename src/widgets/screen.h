#pragma once
// Screen helpers shared by the windows: design positions scaled to the screen, the designed font, the
// hourglass, and the redraw of a window's frames after a resize.
#include <QFont>
#include <QWidget>

#include <functional>

// Design positions in twips of a 15360 x 11520 surface to the actual screen of ScreenW x ScreenH twips
// (halves to even).
int ScaleX(short v);
int ScaleY(short v);

// Arial at `punti` points, bold or regular.
QFont Arial(double punti, bool grassetto);

// The hourglass while it lives; the default pointer again when it goes, also on an early return.
class Clessidra {
public:
    Clessidra();
    ~Clessidra();
    Clessidra(const Clessidra&) = delete;
    Clessidra& operator=(const Clessidra&) = delete;
};

// A window's frames redrawn after a resize: the frames are cleared and `disegna` draws them again; the
// frames widget repaints them with the window. No events run here: the handler is the window's own
// resize, which a click handled meanwhile could close the window under. `inCorso` (a member of the
// window) keeps a resize raised by the drawing itself from starting a second redraw.
void RidisegnaCornici(QWidget* finestra, bool& inCorso, const std::function<void()>& disegna);
