// The string table: every text that changes with the language, by number. A text number is
// the language × 10000 + the message number (1 Hebrew, 2 English, 3 the third language).
#pragma once

#include <QString>

#include <utility>
#include <vector>

// The text of entry Id, cut to 255 characters; empty for 0 and for a missing entry.
QString LoadLangString(int id);
// The current language's text of a message number.
QString LangText(int messageNumber);
// A message of the program's own, as an error box shows it: in the current language, and in
// Hebrew before start-up has set one and in the third language, whose table holds no messages.
QString MessageText(int messageNumber);

// The files of the table, with their language: "<language>.txt" and "<language>-<area>.txt".
std::vector<std::pair<int, QString>> StringTableFiles();

// Message numbers every language holds.
constexpr int kLanguageNameText = 0;
constexpr int kTitleText = 9998;
constexpr int kDirectionText = 9999;
