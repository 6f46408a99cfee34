#include "base/startup.h"

#include "base/ini.h"
#include "base/state.h"
#include "base/utils.h"

namespace {

QString Valore(const QString& section, const QString& key) {
    QString value;
    LeggiIni(stato().FileIni, section, key, value);
    return value;
}

// A flag is on only for exactly "1": "01", "true" or an empty value are off.
bool Flag(const QString& section, const QString& key) {
    return Valore(section, key) == QStringLiteral("1");
}

} // namespace

void LeggiImpostazioniAvvio() {
    Stato& s = stato();
    s.DebugMode = Flag(QStringLiteral("GENERAL"), QStringLiteral("Debug"));

    // The customer code is the first blank-separated word of GENERAL/User.
    const QString user = Valore(QStringLiteral("GENERAL"), QStringLiteral("User"));
    const QString customer = user.contains(QLatin1Char(' ')) ? Campo(user, QStringLiteral(" "), 1) : user;
    s.SplashFile =
        customer.toUpper() == QStringLiteral("QB") ? QStringLiteral("splash_qb_net.jpg") : QString();

    s.LinguaSel = Valore(QStringLiteral("IMPOSTAZIONI"), QStringLiteral("Lingua")).toUpper();

    const QString mctc = QStringLiteral("MCTC");
    s.gIniFile = Flag(mctc, QStringLiteral("IniFile"));
    s.gControlloVisivo = Flag(mctc, QStringLiteral("ControlloVisivo"));
    s.gAllarmeAcustico = Flag(mctc, QStringLiteral("AllarmeAcustico"));
    s.gAltezzaFaroAuto = Flag(mctc, QStringLiteral("AltezzaFaroAuto"));
    s.gModalita = Flag(mctc, QStringLiteral("Modalita"));

    ImpostaPercorsiMctc();
    CaricaLingua(s.FileLingueMctc, 159, s.strLinguaMctc);
}
