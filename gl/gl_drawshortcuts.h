#pragma once
// Shortcuts that draw the same picture with less work. Each one can be turned
// off on its own; with all of them off the game draws the long way, which the
// picture tests take as the reference.

struct TDrawShortcuts {
  // On a software renderer, compressed textures are kept as the texels their
  // compression decodes to, so that sampling does not decode them again.
  bool DecodedTextures = true;
  // 2D quads that add light or blend by alpha are not drawn at alpha 0 or below.
  bool SkipInvisible = true;
  // A tint of only full and empty channels clears the empty ones instead of
  // multiplying the whole frame.
  bool TintByMask = true;
  // The board's background is drawn only inside the board's window; the
  // frame covers the rest.
  bool ScissoredField = true;
  // The motion-blur layers are summed by one fragment program in one
  // full-screen pass, each rounded as blending would round it.
  bool OnePassBlur = true;
  // The active post-processing effects run as one program over one copy of
  // the frame.
  bool OnePassEffects = true;
  // A texture sampled without mipmaps (render targets, the font) is uploaded
  // without its mipmap chain; the chain is made if a mipmap filter is chosen.
  bool MipmapsWhenSampled = true;

  void SetAll(bool on) { *this = on ? TDrawShortcuts{} : Off(); }

private:
  static TDrawShortcuts Off() {
    TDrawShortcuts off;
    off.DecodedTextures = false;
    off.SkipInvisible = false;
    off.TintByMask = false;
    off.ScissoredField = false;
    off.OnePassBlur = false;
    off.OnePassEffects = false;
    off.MipmapsWhenSampled = false;
    return off;
  }
};
