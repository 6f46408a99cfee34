#pragma once
// Process-wide state filled at start-up and read by the windows. One instance, reachable through
// stato(); tests reset it with ReimpostaStato() so each starts clean. This file and state.cpp are the
// only ones of this floor that touch it: the other units of base/ take what they need as arguments
// (cmake/CheckBaseState.cmake holds them to it).
#include <QString>
#include <QStringList>

// The test cycle.
enum : short {
    cicloInattivo = 0,    // no test started since the program started
    cicloDatiVeicolo = 2, // a test was started from the menu; vehicle data are being entered
    cicloMisura = 4,      // the vehicle data were confirmed, or the measurement succeeded
};

struct Stato {
    // Screen size in twips (15 per pixel).
    int ScreenW = 15360;
    int ScreenH = 11520;
    bool DebugMode = false;

    // Paths, all derived from the program folder; folders end with "/".
    QString PathApp;
    QString FileIni;
    QString PathDati;
    QString PathDatiAcc;
    QString FileLingue;
    QString FileLingueMctc;

    QString LinguaSel; // upper-case language code: the section of both language files
    QString SplashFile;

    // MCTC options, each on only for exactly "1".
    bool gIniFile = false;
    bool gControlloVisivo = false;
    bool gAllarmeAcustico = false;
    bool gAltezzaFaroAuto = false;
    bool gModalita = false;

    short StatoCiclo = cicloInattivo;

    // MCTC folders and the acceptance file of the test in progress.
    QString gCartellaAcc;
    QString gModelloAcc;
    QString gFileAcc;

    // Language tables: general texts 0..67 and MCTC texts 0..159 of LinguaSel.
    QStringList strLingua;
    QStringList strLinguaMctc;
};

Stato& stato();
void ReimpostaStato();

// Derives PathApp and every path under it from the program folder.
void ImpostaPercorsi(const QString& programFolder);
class IniSnapshot;

// Sets gCartellaAcc and gModelloAcc from the settings file and gModalita.
void ImpostaPercorsiMctc();
// The same from the settings file as already read.
void ImpostaPercorsiMctc(const IniSnapshot& impostazioni);

// General text n and MCTC text n; "" when the table does not hold n.
QString TestoGen(int n);
QString TestoMctc(int n);
// MCTC text numbers shown by more than one window.
constexpr int kTxtPassword = 20;              // the password dialog's title
constexpr int kTxtAnnulla = 106;              // the cancel button
constexpr int kTxtValoreNonValido = 108;      // a value refused by a field's check
constexpr int kTxtCartellaNonLeggibile = 109; // a folder that cannot be read, then the folder and the cause
