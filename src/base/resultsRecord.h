#pragma once
// The results record of the last completed measurement: thirty key/value rows in results-file order.
// Empty until the first measurement has completed.
#include <QString>
#include <QVector>

struct CampoFar {
    QString Chiave;
    QString Valore;
};

struct RecordEsito {
    QVector<CampoFar> gCampiFar;
};

RecordEsito& recordEsito();
void ReimpostaRecordEsito();

// The value of row k; "" when the record does not hold that row.
QString ValoreFar(int k);
