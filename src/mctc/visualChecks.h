#pragma once
// The visual-check sections of an acceptance file: one verdict per inspection item, the date, times and
// operator of the checks, and the overall outcome. Reported by section name, one entry per failed check.
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The verdict keys in the order they are checked: section and key. Each value is "I", "R", "A" or empty.
const std::vector<std::pair<QString, QString>>& visualVerdictKeys();

// Clears `errori` and checks the file's visual-check values; `errori` gets the section name of each
// failed check, in the order of the checks. Returns the number of failed checks. An unreadable file, a
// missing section or a missing key reads as empty values, which pass.
int VerificaControlloVisivo(const QString& file, QStringList& errori);
// The same checks over a file already read.
class IniSnapshot;
int VerificaControlloVisivo(const IniSnapshot& ini, QStringList& errori);

// The inbox's line for one failed check: "Controllo Visivo-Sezione: <section>" and CR LF.
QString visualCheckLine(const QString& sezione);
