#pragma once
// The modal message box of the platform: a blocking dialog with an error icon,
// the text and one OK button. Setting TOLVO_ERROR_BOXES=0 in the environment
// turns the boxes off for automated runs (reports are still logged).

#include <functional>
#include <string>

namespace PlatformDialog {
bool BoxesAllowed();
void ShowError(const std::string& title, const std::string& text);

// Tells the user why the game cannot go on: one line "Tolvo: <text>" on
// stderr, and the box (through ShowError) when box is true and boxes are
// allowed. Safe to call before the engine or the log exist.
void ReportFatal(const std::string& text, bool box = true);

// Receives the text of every box the program asks for, shown or not; lets
// automated checks see what a player would have been told.
void SetObserver(std::function<void(const std::string& text)> observer);
}
