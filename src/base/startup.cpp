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

QString FileUnreadableMessage(const QString& path, const QString& cause) {
    return QStringLiteral("Setup File not Readable") + pathLine(path) + QStringLiteral("\r\n (") + cause +
           QLatin1Char(')');
}

namespace {

// The refusal for a file that must be there as a normal file (or may be missing: optional), before
// anything is read. A file that cannot even be looked up is refused with the cause, never taken for a
// missing one.
QString presenceRefusal(const QString& path, bool optional) {
    QString cause;
    if (PathPresence(path, &cause) == Presence::Unknown)
        return FileUnreadableMessage(path, cause);
    if (optional || EsistePercorso(path, kAttrNormale))
        return {};
    return FileNotFoundMessage(path);
}

// The refusal for a file that is there, from reading it whole: above the bound it is refused unread,
// and a file that cannot be read is not an empty one.
QString readRefusal(const QString& path, QByteArray& data) {
    QString cause;
    switch (ReadRegularFile(path, data, kStartupRules, &cause)) {
    case ReadResult::Read:
    case ReadResult::Empty:
        return {};
    case ReadResult::TooLarge:
        return FileTooLargeMessage(path);
    case ReadResult::Unreadable:
        break;
    }
    return FileUnreadableMessage(path, cause);
}

} // namespace

StartupFiles OpenStartupFiles(const QString& fileIni, const QString& fileLingue,
                              const QString& fileLingueMctc) {
    StartupFiles files{IniSnapshot::DaDati({}), {}};
    files.refusal = presenceRefusal(fileIni, false);
    if (files.refusal.isEmpty())
        files.refusal = presenceRefusal(fileLingue, false);
    if (!files.refusal.isEmpty())
        return files;

    QByteArray ini;
    files.refusal = readRefusal(fileIni, ini);
    if (!files.refusal.isEmpty())
        return files;
    files.settings = IniSnapshot::DaDati(ini, fileIni);
    // The language files are read here only to learn that they can be: their texts are loaded later.
    QByteArray texts;
    files.refusal = readRefusal(fileLingue, texts);
    if (files.refusal.isEmpty())
        files.refusal = presenceRefusal(fileLingueMctc, true);
    if (files.refusal.isEmpty() && EsistePercorso(fileLingueMctc, kAttrNormale))
        files.refusal = readRefusal(fileLingueMctc, texts);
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
