#pragma once

class LanguageTable;
struct ScreenItem;

// Reads the message information file MSGINF of the current directory: its
// first six lines become the texts of headerItems 0 to 5 (sender to private
// mark, which shows language entry 1 or 3), and utf8 tells whether its
// eighth line says "UTF-8". Without the file nothing changes.
void readMessageInfo(ScreenItem* headerItems, const LanguageTable& language, bool& utf8);
