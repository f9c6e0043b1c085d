#pragma once
// The main menu page: the flickering logo and the menu entries with the
// marker at the highlighted one. The game controller owns the selection.

#include "zok_object.h"

class GLLayerCache;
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
  // The cached logo is drawn again for the new viewport.
  void ViewportChanged();
  // Gives the cached logo's texture back while the menu is not shown.
  void ReleaseLayers();

  ZRTexture* Logo = nullptr;

private:
  ZAGLScene* FScene = nullptr;
  // The logo at full strength, kept when layers are cached.
  GLLayerCache* FLogoLayer = nullptr;
};
