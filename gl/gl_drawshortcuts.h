#pragma once
// Shortcuts that draw the same picture with less work. Each one can be turned
// off on its own; with all of them off the game draws the long way, which the
// picture tests take as the reference.

struct TDrawShortcuts {
  // On a software renderer, compressed textures are kept as the texels their
  // compression decodes to, so that sampling does not decode them again.
  bool DecodedTextures = true;

  void SetAll(bool on) { *this = on ? TDrawShortcuts{} : Off(); }

private:
  static TDrawShortcuts Off() {
    TDrawShortcuts off;
    off.DecodedTextures = false;
    return off;
  }
};
