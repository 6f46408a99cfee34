#pragma once
// The rules of the vehicle-data screen that need no window.
#include <QString>

// A number under the user's locale (its decimal and group separators, blanks around allowed);
// infinities and NaN are not numbers. `valore` receives it when given.
bool NumeroLocale(const QString& testo, double* valore = nullptr);

// The headlamp height an operator may leave the height field with: at most three characters that
// form a number.
bool AltezzaValida(const QString& testo);

// The beam-type box's initial value from the stored IMPOSTAZIONI/Simmetrico: 1 when it is a number
// that rounds to 1 (halves to even), otherwise 0.
short SimmetricoPredefinito(const QString& memorizzato);
