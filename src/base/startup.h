#pragma once
// The options that hold for the whole run, read once at start-up after the paths are set: debug mode,
// the customer's edition picture, the language, the MCTC flags and folders, and the MCTC texts.
void LeggiImpostazioniAvvio();
