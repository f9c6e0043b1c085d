#pragma once
// The main menu page: the flickering logo and the menu entries with the
// marker at the highlighted one. The game controller owns the selection.

#include "zok_object.h"

class ZAGLScene;
class ZRTexture;

class ZAGLSMenu : public ZOKObject {
public:
  explicit ZAGLSMenu(ZAGLScene* scene);
  ~ZAGLSMenu() override;
  const char* ClassName() const override { return "ZAGLSMenu"; }

  void Init();
  void Render();
  void DrawLogo();
  void DrawItems();

  ZRTexture* Logo = nullptr;

private:
  ZAGLScene* FScene = nullptr;
};
