#pragma once
// Start-up between the instance lock and the main window: the options that hold for the whole run
// stored into the shared state, the MCTC folders set and the MCTC texts loaded.
class IniSnapshot;

// Takes every option from `settings`, the settings file as start-up read it once.
void ApplyStartupSettings(const IniSnapshot& settings);
