#include "setup/setupSave.h"

#include "base/ini.h"
#include "base/measurement.h"
#include "setup/setupRows.h"

namespace {

OkStep Write(const QString& section, const QString& key, const QString& value) {
    OkStep s;
    s.kind = OkStep::Write;
    s.write = {section, key, value};
    return s;
}

OkStep Do(OkStep::Kind kind) {
    OkStep s;
    s.kind = kind;
    return s;
}

OkStep SetFlag(bool Stato::*flag, const tCampo& row) {
    OkStep s;
    s.kind = OkStep::SetFlag;
    s.flag = flag;
    // The window stores "1" or "0"; anything else a hand-edited file held counts as on.
    s.on = row.Valore != QLatin1String("0");
    return s;
}

// The value the first step stores for row r. The port row holds its entry text ("COM12"); its port
// number is stored instead, so that the exchanges of the same Ok already use the chosen port.
QString StoredValue(int r, const tCampo& row) {
    return r == rigaPorta ? QString::number(row.Predefinito + 1) : row.Valore;
}

} // namespace

QVector<OkStep> PlanSetupOk(const QVector<tCampo>& rows, const IniSnapshot& stored) {
    QVector<OkStep> plan;
    for (int r = 0; r < rows.size(); ++r) {
        const tCampo& c = rows[r];
        if (rowToWrite(c, stored) && r != rigaRisultati && r != rigaDati)
            plan.append(Write(c.Sezione, c.Chiave, StoredValue(r, c)));
    }
    // Every row with an action names a section: the rows written are the rows that act.
    for (int r = rigaOperatore; r < rows.size(); ++r) {
        const tCampo& c = rows[r];
        if (!rowToWrite(c, stored))
            continue;
        switch (r) {
        case rigaOperatore:
            plan.append(Do(OkStep::SendIdentity));
            break;
        case rigaModalita:
            plan.append(SetFlag(&Stato::gModalita, c));
            plan.append(Do(OkStep::RecomputeFolders));
            break;
        case rigaFileAcc:
            plan.append(SetFlag(&Stato::gIniFile, c));
            plan.append(Do(OkStep::NotifyMctcChange));
            break;
        case rigaControlloVisivo:
            plan.append(SetFlag(&Stato::gControlloVisivo, c));
            break;
        case rigaAllarme:
            plan.append(SetFlag(&Stato::gAllarmeAcustico, c));
            break;
        case rigaAltezzaAuto:
            plan.append(SetFlag(&Stato::gAltezzaFaroAuto, c));
            break;
        case rigaModello:
            // The row holds the list position ("0"); the instrument model it stands for is "1".
            plan.append(Write(c.Sezione, c.Chiave, QStringLiteral("1")));
            plan.append(Do(OkStep::NotifyMctcChange));
            break;
        default:
            break;
        }
    }
    return plan;
}

QStringList IdentityToSend(const IniSnapshot& settings) {
    QStringList identity;
    for (int r = 0; r <= rigaOperatore; ++r) {
        QString v;
        settings.Leggi(QLatin1String(kRigheSetup[r].sezione), QLatin1String(kRigheSetup[r].chiave), v);
        identity << v;
    }
    return identity;
}

QVector<ExchangeSetting> SettingsFromExchange(bool read, const QStringList& identity,
                                              const QStringList& calibration) {
    const auto fields = [read](const QStringList& a) { return int(a.size()) - (read ? 1 : 0); };
    QVector<ExchangeSetting> out;
    const int nIdentity = fields(identity);
    for (int r : {1, 0, 2, 3, 4, int(rigaOperatore)}) {
        if (r < nIdentity)
            out.append({r,
                        {QLatin1String(kRigheSetup[r].sezione), QLatin1String(kRigheSetup[r].chiave),
                         identity.at(r)}});
    }
    if (fields(calibration) >= int(kCalibrationKeys.size())) {
        for (int i = 0; i < int(kCalibrationKeys.size()); ++i)
            out.append({-1,
                        {QLatin1String(kCalibrationSection), QLatin1String(kCalibrationKeys[i]),
                         calibration.at(i)}});
    }
    return out;
}
