#pragma once
// The user's locale, asked item by item as the Windows locale items are numbered.
#include <QString>

constexpr int LOCALE_SDECIMAL = 14; // the decimal separator

// The user locale's value of a Windows locale item; only LOCALE_SDECIMAL is known here.
QString LeggiLocale(int tipo);
