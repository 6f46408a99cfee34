/*
 * Holds the one process-wide Stato and derives its paths. ImpostaPercorsi builds every file and
 * folder from the program folder. ImpostaPercorsiMctc then picks the acceptance folder from the
 * settings according to gModalita and places the acceptance model under PathDatiAcc, so it must
 * run after gModalita is set and after ImpostaPercorsi. TestoGen and TestoMctc read the language
 * tables by index, with bounds checks.
 */
#include "base/state.h"

#include "base/ini.h"

namespace {
Stato g_stato;

// "C:/prog" becomes "C:/prog/"; "C:/prog/" stays as it is; an empty folder gives "/".
QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
} // namespace

Stato& stato() {
    return g_stato;
}

void ReimpostaStato() {
    g_stato = Stato();
}

void ImpostaPercorsi(const QString& programFolder) {
    Stato& s = stato();
    s.PathApp = withSlash(programFolder);
    s.FileIni = s.PathApp + QStringLiteral("lampavista.ini");
    s.PathDati = s.PathApp + QStringLiteral("dati/");
    s.PathDatiAcc = s.PathApp + QStringLiteral("dati/");
    s.FileLingue = s.PathApp + QStringLiteral("lingue.ini");
    s.FileLingueMctc = s.PathApp + QStringLiteral("lingueMCTC.ini");
}

void ImpostaPercorsiMctc() {
    // This form reads the settings file afresh at each call.
    ImpostaPercorsiMctc(IniSnapshot(stato().FileIni));
}

void ImpostaPercorsiMctc(const IniSnapshot& impostazioni) {
    Stato& s = stato();
    const QString mctc = QStringLiteral("MCTC");
    // The folder settings end with the separator; nothing is inserted between folder and subfolder.
    if (s.gModalita)
        s.gCartellaAcc = impostazioni.Value(mctc, QStringLiteral("DirDati")) + QStringLiteral("DIR_FAR/");
    else
        s.gCartellaAcc = impostazioni.Value(mctc, QStringLiteral("ReteDati")) + QStringLiteral("ESITO/");
    s.gModelloAcc = s.PathDatiAcc + QStringLiteral("ModelloAcc.acc");
}

QString TestoGen(int n) {
    return n >= 0 && n < stato().strLingua.size() ? stato().strLingua.at(n) : QString();
}

QString TestoMctc(int n) {
    return n >= 0 && n < stato().strLinguaMctc.size() ? stato().strLinguaMctc.at(n) : QString();
}
