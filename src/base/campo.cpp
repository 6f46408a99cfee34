/*
 * Keeps a window's row table in step with its files: InitCampi resets the rows, loadRowValues
 * fills Valore and Letto from the sources, and rowToWrite later compares Letto with a fresh
 * snapshot; storedByWindow moves Letto forward after the window's own writes, so Letto links load
 * and save.
 */
#include "base/campo.h"

#include "base/ini.h"

#include <map>

void InitCampi(QVector<tCampo>& campi, int ultimo) {
    if (ultimo < 0)
        return;
    if (campi.size() <= ultimo)
        campi.resize(ultimo + 1);
    for (int i = 0; i <= ultimo; ++i) {
        // Lista is moved out and back so the value reset keeps the combo items.
        QStringList lista = std::move(campi[i].Lista);
        campi[i] = tCampo{};
        campi[i].Lista = std::move(lista);
    }
}

void loadRowValues(QVector<tCampo>& campi, int ultimo, const IniSnapshot& ini, const QString& cartellaAcc) {
    std::map<QString, IniSnapshot> others;
    for (int i = 0; i <= ultimo && i < campi.size(); ++i) {
        tCampo& c = campi[i];
        c.Valore.clear();
        c.Letto.clear();
        c.Edited = false;
        // A row without a source file (an acceptance row while no file is current) reads empty.
        if (c.Chiave.isEmpty() || c.FileOrigine.isEmpty())
            continue;
        const IniSnapshot* source = &ini;
        if (c.FileOrigine != ini.file())
            source = &others.try_emplace(c.FileOrigine, c.FileOrigine, RulesFor(c.FileOrigine, cartellaAcc))
                          .first->second;
        source->Leggi(c.Sezione, c.Chiave, c.Valore);
        c.Letto = c.Valore;
    }
}

bool rowToWrite(const tCampo& c, const IniSnapshot& now) {
    if (!c.Modificato || c.Sezione.isEmpty())
        return false;
    if (c.Edited)
        return true;
    // Example: loaded "5", focus passed through, file now "7": superseded, so not written.
    const bool superseded = c.Valore == c.Letto && now.Value(c.Sezione, c.Chiave) != c.Letto;
    return !superseded;
}

void storedByWindow(tCampo& c, const QString& value) {
    c.Letto = value;
    c.Edited = false;
}
