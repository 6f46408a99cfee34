#include "base/campo.h"

void InitCampi(QVector<tCampo>& campi, int ultimo) {
    if (ultimo < 0)
        return;
    if (campi.size() <= ultimo)
        campi.resize(ultimo + 1);
    for (int i = 0; i <= ultimo; ++i) {
        QStringList lista = std::move(campi[i].Lista);
        campi[i] = tCampo{};
        campi[i].Lista = std::move(lista);
    }
}
