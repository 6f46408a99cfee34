#include "base/startup.h"

#include "base/utils.h"

#include <QDir>

namespace {

// A flag is on only for exactly "1": "01", "true" or an empty value are off.
bool flag(const IniSnapshot& settings, const QString& section, const QString& key) {
    return settings.Value(section, key) == QStringLiteral("1");
}

QString pathLine(const QString& path) {
    return QStringLiteral("\r\n (") + QDir::toNativeSeparators(path) + QLatin1Char(')');
}

} // namespace

QString FileNotFoundMessage(const QString& path) {
    return QStringLiteral("Setup File not Found") + pathLine(path);
}

QString FileTooLargeMessage(const QString& path) {
    return QStringLiteral("Setup File too Large") + pathLine(path) +
           QStringLiteral("\r\n (more than %1 bytes)").arg(kMaxSettingsFile);
}

StartupFiles OpenStartupFiles(const QString& fileIni, const QString& fileLingue,
                              const QString& fileLingueMctc) {
    StartupFiles files{IniSnapshot::DaDati({}), {}};
    if (!EsistePercorso(fileIni, kAttrNormale)) {
        files.refusal = FileNotFoundMessage(fileIni);
        return files;
    }
    if (!EsistePercorso(fileLingue, kAttrNormale)) {
        files.refusal = FileNotFoundMessage(fileLingue);
        return files;
    }
    files.settings = IniSnapshot(fileIni, kStartupRules);
    if (files.settings.Result() == ReadResult::TooLarge)
        files.refusal = FileTooLargeMessage(fileIni);
    else if (CheckRegularFile(fileLingue, kStartupRules) == ReadResult::TooLarge)
        files.refusal = FileTooLargeMessage(fileLingue);
    else if (CheckRegularFile(fileLingueMctc, kStartupRules) == ReadResult::TooLarge)
        files.refusal = FileTooLargeMessage(fileLingueMctc);
    return files;
}

StartupSettings ReadStartupSettings(const IniSnapshot& settings) {
    StartupSettings s;
    s.DebugMode = flag(settings, QStringLiteral("GENERAL"), QStringLiteral("Debug"));

    // The customer code is the first blank-separated word of GENERAL/User.
    const QString user = settings.Value(QStringLiteral("GENERAL"), QStringLiteral("User"));
    const QString customer = user.contains(QLatin1Char(' ')) ? Campo(user, QStringLiteral(" "), 1) : user;
    if (customer.toUpper() == QStringLiteral("QB"))
        s.SplashFile = QStringLiteral("splash_qb_net.jpg");

    s.LinguaSel = settings.Value(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Lingua")).toUpper();

    const QString mctc = QStringLiteral("MCTC");
    s.gIniFile = flag(settings, mctc, QStringLiteral("IniFile"));
    s.gControlloVisivo = flag(settings, mctc, QStringLiteral("ControlloVisivo"));
    s.gAllarmeAcustico = flag(settings, mctc, QStringLiteral("AllarmeAcustico"));
    s.gAltezzaFaroAuto = flag(settings, mctc, QStringLiteral("AltezzaFaroAuto"));
    s.gModalita = flag(settings, mctc, QStringLiteral("Modalita"));
    return s;
}
