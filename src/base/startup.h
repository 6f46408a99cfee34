#pragma once
// What start-up reads: the program's own files checked before anything is taken from them, and the
// options that hold for the whole run (debug mode, the customer's edition picture, the language, the
// MCTC flags). Nothing here touches the shared state: start-up (app/programStart.h) stores the result.
#include "base/files.h"
#include "base/ini.h"

#include <QString>

// Start-up reads its files whole or not at all: a file above the bound is refused unread.
constexpr ReadRules kStartupRules{true, kMaxSettingsFile, false};

// The settings file as start-up reads it, once, and the message start-up ends with when one of the
// program's files cannot serve ("" when all can).
struct StartupFiles {
    IniSnapshot settings;
    QString refusal;
};

// Tests the files in this order and stops at the first refused: the settings file and the general
// language file must exist as normal files; each of the three must be readable whole and no larger
// than kMaxSettingsFile (the MCTC language file may be missing). Only "no such file" makes a file
// missing: one that cannot be looked up or read is refused with the cause, never taken for a missing
// or an empty one. A file's size is asked of its opened descriptor; a file above the bound is never
// read. The settings file is read only when both required files exist.
StartupFiles OpenStartupFiles(const QString& fileIni, const QString& fileLingue,
                              const QString& fileLingueMctc);

// "Setup File not Found", CR LF, " (", the path, ")".
QString FileNotFoundMessage(const QString& path);
// "Setup File too Large", CR LF, " (", the path, ")", CR LF, " (more than <bound> bytes)".
QString FileTooLargeMessage(const QString& path);
// "Setup File not Readable", CR LF, " (", the path, ")", CR LF, " (", the cause, ")".
QString FileUnreadableMessage(const QString& path, const QString& cause);

struct StartupSettings {
    bool DebugMode = false;
    QString SplashFile;
    QString LinguaSel;
    bool gIniFile = false;
    bool gControlloVisivo = false;
    bool gAllarmeAcustico = false;
    bool gAltezzaFaroAuto = false;
    bool gModalita = false;
};

// The options as the settings hold them: a flag is on only for exactly "1"; the customer code is the
// first blank-separated word of GENERAL/User; the language is IMPOSTAZIONI/Lingua in upper case.
StartupSettings ReadStartupSettings(const IniSnapshot& settings);
