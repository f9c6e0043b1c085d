#pragma once
// The menu pages: the main menu (the flickering logo and the menu entries
// with the marker at the highlighted one), the network page (host, join,
// back) and the entry of the address to join. The game controller owns the
// page, the selection and the typed address.

#include "zok_object.h"

#include <cstdint>
#include <string>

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
  void DrawNetworkItems();
  void DrawReplayItems();
  void DrawAddressEntry();
  // The cached logo is drawn again for the new viewport.
  void ViewportChanged();
  // Gives the cached logo's texture back while the menu is not shown.
  void ReleaseLayers();

  ZRTexture* Logo = nullptr;

private:
  // Entries left-aligned at x 240 from y 320, 25 apart, and the marker.
  void DrawEntries(const char* const* texts, int32_t count);

  ZAGLScene* FScene = nullptr;
  // The host entry names the port; rebuilt only when the port changes.
  int32_t FShownPort = -1;
  std::string FHostText;
  // The logo at full strength, kept when layers are cached.
  GLLayerCache* FLogoLayer = nullptr;
};
