/*
 * Keeps the one shared results record and reads its rows by index.
 */
#include "base/resultsRecord.h"

namespace {
RecordEsito g_record;
}

RecordEsito& recordEsito() {
    return g_record;
}

void ReimpostaRecordEsito() {
    g_record = RecordEsito();
}

// A negative or past-the-end k gives "", as does any k before the first measurement.
QString ValoreFar(int k) {
    const QVector<CampoFar>& campi = g_record.gCampiFar;
    return k >= 0 && k < campi.size() ? campi.at(k).Valore : QString();
}
