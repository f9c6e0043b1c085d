/*
 * Draws the high-score table and the name-entry page from the game controller's data. Numbers
 * become strings only when they differ from those last shown, and the strings stay in the object
 * between frames.
 */
#include "app_glscene_highscore.h"

#include "app_game_highscore.h"
#include "app_game_links.h"
#include "app_game_main.h"
#include "app_glscene_main.h"
#include "zok_convert.h"

ZAGLSHighScore::ZAGLSHighScore(ZAGLScene* scene) : ZOKObject(scene, "GL High Score"), FScene(scene) {}

void ZAGLSHighScore::RenderTable() {
  const ZAGHighScore* table = ZAGLinks::Game()->HighScores;
  FScene->GlowText(2, "High Score", 320, 60, 4.0f);
  if (table == nullptr) return;
  for (int32_t i = 0; i < ZAGHighScore::EntryCount; ++i) {
    const ZAGHighScore::TEntry& entry = table->Entry(i);
    const auto slot = static_cast<size_t>(i);
    // FShownScores starts as zeros, so without the flag a first score of 0 would count as already
    // shown and its text would stay empty.
    if (!FScoresValid || FShownScores[slot] != entry.Score) {
      FShownScores[slot] = entry.Score;
      FScoreTexts[slot] = ZOKConvert::IntToStr(entry.Score);
    }
    const float y = 150.0f + 30.0f * static_cast<float>(i);
    FScene->GlowText(0, entry.Name, 130, y, 1.5f);
    FScene->GlowText(1, FScoreTexts[slot], 500, y, 1.5f);
  }
  FScoresValid = true;
}

void ZAGLSHighScore::RenderEntry() {
  const ZAGame* game = ZAGLinks::Game();
  // FPromptPlayer starts at -1, so the first player number from 0 up builds the prompt.
  if (game->EntryPlayer != FPromptPlayer) {
    FPromptPlayer = game->EntryPlayer;
    FPrompt = "Player " + ZOKConvert::IntToStr(FPromptPlayer) + ", your name please:";
  }
  FScene->EntryPage("Enter High Score", FPrompt, game->EntryName);
}
