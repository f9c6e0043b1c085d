#pragma once
// The high-score pages: the table of the ten best and the name entry of a
// player whose score made it into the table.

#include "zok_object.h"

#include <array>
#include <cstdint>
#include <string>

class ZAGLScene;

class ZAGLSHighScore : public ZOKObject {
public:
  explicit ZAGLSHighScore(ZAGLScene* scene);
  const char* ClassName() const override { return "ZAGLSHighScore"; }

  void Init() {}
  void RenderTable();
  void RenderEntry();

private:
  ZAGLScene* FScene = nullptr;
  // Texts are rebuilt only when what they show changes, so that drawing a
  // page allocates nothing frame after frame.
  std::array<int32_t, 10> FShownScores{};
  std::array<std::string, 10> FScoreTexts;
  bool FScoresValid = false;
  int32_t FPromptPlayer = -1;
  std::string FPrompt;
};
