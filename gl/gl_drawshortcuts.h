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
  // Such a tint keeps the empty channels from being written while the frame
  // is drawn instead of clearing them at its end. What reads the frame back
  // before the tint (a match's effects) works channel by channel, so an
  // emptied channel stays empty through it.
  bool TintWhileDrawing = true;
  // The board's background is drawn only inside the board's window; the
  // frame covers the rest.
  bool ScissoredField = true;
  // The motion-blur layers are summed by one fragment program in one
  // full-screen pass, each rounded as blending would round it.
  bool OnePassBlur = true;
  // The motion-blur ring holds only the captures drawing uses, one fewer than
  // the frames setting: the slot the next capture fills was never drawn.
  bool BlurRingOfDrawnLayers = true;
  // The motion-blur layers' sum, kept in a texture while nothing it depends
  // on changes (between captures, at a held strength), is added again texel
  // for pixel instead of summing the layers again.
  bool KeptBlurSum = true;
  // Motion-blur layers enlarged alike (slow motion) are summed by a program
  // that works out the place it reads them at once instead of once a layer.
  bool OnePlaceBlurLayers = true;
  // The active post-processing effects run as one program over one copy of
  // the frame.
  bool OnePassEffects = true;
  // A texture sampled without mipmaps (render targets, the font) is uploaded
  // without its mipmap chain; the chain is made if a mipmap filter is chosen.
  bool MipmapsWhenSampled = true;
  // Still layers (the board's frame, the menu pages' texts and logo, the
  // score picture once grown, the score line) are kept as textures of their finished colours and drawn
  // texel for pixel, recorded again only when they change.
  bool CachedLayers = true;
  // A cached layer drawn in white at full alpha takes its texels as the
  // fragments' colour instead of multiplying them by white: the same values,
  // without a colour worked out per pixel.
  bool ReplacingLayers = true;
  // On a software renderer the board's background sprites, drawn near their
  // pictures' size, are sampled trilinear with the detail level lowered by
  // half a step instead of with anisotropic filtering, whose software form
  // costs several times as much; the two look alike to within a level.
  bool PlainFieldSampling = true;
  // So sampled, the background's sprites are all drawn larger than their
  // pictures from 640 x 480 up: they are then sampled bilinear from the
  // first level, which is what that trilinear sampling reads there, without
  // a detail level worked out per pixel.
  bool MagnifiedFieldSampling = true;
  // Likewise the sparks behind the ball: soft round glows, always drawn
  // square and smaller than their picture, hundreds at a time in a rally.
  // (The crystals' sharp-edged shards keep anisotropic sampling.)
  bool PlainParticleSampling = true;
  // So sampled, the sparks, which keep one size, are sampled bilinear from
  // the one level of their picture nearest their size on the screen instead
  // of trilinear between two. Not the same picture: faint glows of at most a
  // tenth of full light, some of their pixels move, mostly by one to three
  // levels, at most by eight.
  bool OneLevelSparkSampling = true;
  // Likewise the flowers effect's pattern, drawn about as large as it is.
  // Not the same picture: the glow moves by a level or two, and where the
  // ripple then reads the board a hair apart, a pixel on a sprite's edge
  // takes its neighbour's texel (about one pixel in 2000, a mean of under a
  // level over the screen).
  bool PlainPatternSampling = true;
  // So sampled, a layer of the pattern whose every repeat shows it larger
  // than it is (at 640 x 480 the near layer, at 1024 x 768 both) is drawn
  // into its tile bilinear from the first level, which is what that
  // trilinear sampling reads there, without a detail level worked out per
  // pixel.
  bool MagnifiedPatternSampling = true;
  // On a software renderer the pictures of the entities always drawn as
  // upright squares (the paddles, the ball, its impacts and the serve's
  // warp) are sampled trilinear instead of with anisotropic filtering, whose
  // software form averages an ellipse of texels at several times the cost.
  // Such a square's footprint has no longer axis, where a graphics card's
  // anisotropic filtering takes the one trilinear probe. Not the same
  // picture on llvmpipe, whose average is a little softer: a paddle's edges
  // move by up to 45 levels in a few pixels, a match's picture by a mean of
  // a hundredth of a level.
  bool SquareEntitySampling = true;
  // On a software renderer the glow halos, always drawn as squares, are
  // sampled without anisotropic filtering, and bilinear from the first level
  // where they are drawn larger than their picture's cells: the same texels.
  bool PlainHaloSampling = true;
  // On a software renderer the score and own-goal pictures, drawn larger
  // than they are (from 640 x 480 up), are sampled bilinear from their first
  // level instead of with anisotropic filtering: the same texels.
  bool MagnifiedScoreSampling = true;
  // Halos so sampled are not drawn for characters whose halo cell, with
  // the texels around it, is black and clear (the space): they add nothing.
  bool BlankHalosLeftOut = true;
  // A cached layer blended by alpha is drawn only over its tiles that hold
  // anything: the clear ones would leave the frame as it is.
  bool FilledTilesOnly = true;
  // The board's background sprites, which add their light by their alpha,
  // are drawn over their pictures' outlines (convex, outside which every
  // texel sampling may read is clear) instead of over their whole squares.
  bool OutlinedField = true;
  // On llvmpipe a still layer blended by alpha and always drawn as recorded
  // (the board's frame) is kept in 8 bits a channel instead of floating
  // point, a quarter of the memory: llvmpipe's blending rounds each part's
  // colour and alpha to 8 bits first, so the values are the same.
  bool EightBitLayers = true;
  // An uncompressed picture whose red, green and blue agree in every pixel
  // (the font) is kept as luminance and alpha, half the memory of RGBA;
  // sampling hands out the same colour and alpha.
  bool GreyPictures = true;
  // When post-processing effects run, the board is drawn straight into the
  // screen copy they read (through a frame buffer with its own depth and
  // stencil, cleared as the frame is) instead of into the frame and copied:
  // the effects write every pixel of the frame anyway.
  bool BoardIntoCopy = true;
  // The post-processing passes write every pixel with alpha 1, so they
  // replace the frame's pixels instead of blending over them.
  bool OpaqueEffects = true;
  // The flowers effect shown alone works out each drifting layer of the
  // flower pattern, with its anisotropic sampling, for one tile of the screen
  // over which the layer repeats (a quarter and a third of it), and reads the
  // tiles texel for pixel elsewhere. Pixels differ from the long way only
  // where the last bit of a coordinate rounds apart: by a level, or a
  // rippled board texel in a few pixels.
  bool TiledFlowers = true;
  // The ball's trail, which lets every pixel take one fragment, marks the
  // pixels it lights with a new stencil value each time instead of clearing
  // the stencil first: earlier marks pass as a clear stencil does.
  bool StencilMarksWithoutClear = true;
  // The window is cleared by the scene as late as it can: with the board
  // drawn into the screen copy, after that, in the window's own drawing;
  // and not at all when the effects then write every pixel of the window
  // (the channels the tint holds back as 0, as the clear leaves them). On
  // llvmpipe a clear on its own before drawing into a texture costs a pass
  // over the whole window.
  bool WindowClearLeftToScene = true;
  // On a software renderer each motion-blur capture is read back as it is
  // captured and summed up per tile, and the layers' sum is worked out,
  // kept and added only over the tiles where some layer's brightest texels
  // come to a level or more: a fast ball's weak blur lights a fraction of
  // the frame. Elsewhere every layer would add nothing.
  bool LitBlurTilesOnly = true;

  void SetAll(bool on);
};

// Every shortcut by name: the benchmarks turn them off by these names.
struct TDrawShortcutName {
  const char* Name;
  bool TDrawShortcuts::*Flag;
};
inline constexpr TDrawShortcutName DrawShortcutNames[] = {
    {"DecodedTextures", &TDrawShortcuts::DecodedTextures},
    {"SkipInvisible", &TDrawShortcuts::SkipInvisible},
    {"TintByMask", &TDrawShortcuts::TintByMask},
    {"TintWhileDrawing", &TDrawShortcuts::TintWhileDrawing},
    {"ScissoredField", &TDrawShortcuts::ScissoredField},
    {"OnePassBlur", &TDrawShortcuts::OnePassBlur},
    {"BlurRingOfDrawnLayers", &TDrawShortcuts::BlurRingOfDrawnLayers},
    {"KeptBlurSum", &TDrawShortcuts::KeptBlurSum},
    {"OnePlaceBlurLayers", &TDrawShortcuts::OnePlaceBlurLayers},
    {"OnePassEffects", &TDrawShortcuts::OnePassEffects},
    {"MipmapsWhenSampled", &TDrawShortcuts::MipmapsWhenSampled},
    {"CachedLayers", &TDrawShortcuts::CachedLayers},
    {"ReplacingLayers", &TDrawShortcuts::ReplacingLayers},
    {"PlainFieldSampling", &TDrawShortcuts::PlainFieldSampling},
    {"MagnifiedFieldSampling", &TDrawShortcuts::MagnifiedFieldSampling},
    {"PlainParticleSampling", &TDrawShortcuts::PlainParticleSampling},
    {"OneLevelSparkSampling", &TDrawShortcuts::OneLevelSparkSampling},
    {"PlainPatternSampling", &TDrawShortcuts::PlainPatternSampling},
    {"MagnifiedPatternSampling", &TDrawShortcuts::MagnifiedPatternSampling},
    {"SquareEntitySampling", &TDrawShortcuts::SquareEntitySampling},
    {"PlainHaloSampling", &TDrawShortcuts::PlainHaloSampling},
    {"MagnifiedScoreSampling", &TDrawShortcuts::MagnifiedScoreSampling},
    {"BlankHalosLeftOut", &TDrawShortcuts::BlankHalosLeftOut},
    {"FilledTilesOnly", &TDrawShortcuts::FilledTilesOnly},
    {"OutlinedField", &TDrawShortcuts::OutlinedField},
    {"EightBitLayers", &TDrawShortcuts::EightBitLayers},
    {"GreyPictures", &TDrawShortcuts::GreyPictures},
    {"BoardIntoCopy", &TDrawShortcuts::BoardIntoCopy},
    {"OpaqueEffects", &TDrawShortcuts::OpaqueEffects},
    {"TiledFlowers", &TDrawShortcuts::TiledFlowers},
    {"StencilMarksWithoutClear", &TDrawShortcuts::StencilMarksWithoutClear},
    {"WindowClearLeftToScene", &TDrawShortcuts::WindowClearLeftToScene},
    {"LitBlurTilesOnly", &TDrawShortcuts::LitBlurTilesOnly},
};

inline void TDrawShortcuts::SetAll(bool on) {
  for (const TDrawShortcutName& s : DrawShortcutNames) this->*s.Flag = on;
}
