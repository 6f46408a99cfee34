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

// A window's frames redrawn after a resize: pending events run first (so the new size has settled),
// then the frames are cleared and `disegna` draws them again. `inCorso` (a member of the window)
// keeps a resize arriving meanwhile from starting a second redraw. When the window is destroyed while
// the events run, nothing more is done.
void RidisegnaCornici(QWidget* finestra, bool& inCorso, const std::function<void()>& disegna);
