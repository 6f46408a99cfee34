/*
 * Turns design twips into screen units, builds the designed font, and shows the wait cursor.
 */
#include "widgets/screen.h"

#include "base/state.h"

#include <QCursor>
#include <QGuiApplication>

#include <cmath>

int ScaleX(short v) {
    // The product is taken as qint64: for example, v 7680 with ScreenW 28800 gives 14400.
    return static_cast<int>(std::nearbyint(double(qint64(v) * stato().ScreenW) / 15360.0));
}

int ScaleY(short v) {
    return static_cast<int>(std::nearbyint(double(qint64(v) * stato().ScreenH) / 11520.0));
}

QFont Arial(double punti, bool grassetto) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    return f;
}

Clessidra::Clessidra() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

Clessidra::~Clessidra() {
    QGuiApplication::restoreOverrideCursor();
}
