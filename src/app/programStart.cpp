/*
 * Copies the options read at start-up into the shared state, then sets the MCTC folders from the
 * same snapshot. The MCTC texts are loaded last because that load reads the LinguaSel value stored
 * just above.
 */
#include "app/programStart.h"

#include "base/ini.h"
#include "base/startup.h"
#include "base/state.h"

void ApplyStartupSettings(const IniSnapshot& settings) {
    const StartupSettings read = ReadStartupSettings(settings);
    Stato& s = stato();
    s.DebugMode = read.DebugMode;
    s.SplashFile = read.SplashFile;
    s.LinguaSel = read.LinguaSel;
    s.gIniFile = read.gIniFile;
    s.gControlloVisivo = read.gControlloVisivo;
    s.gAllarmeAcustico = read.gAllarmeAcustico;
    s.gAltezzaFaroAuto = read.gAltezzaFaroAuto;
    s.gModalita = read.gModalita;

    ImpostaPercorsiMctc(settings);
    CaricaLingua(s.FileLingueMctc, s.LinguaSel, 159, s.strLinguaMctc);
}
