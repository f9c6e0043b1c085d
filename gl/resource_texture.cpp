/*
 * Ties a texture object to its GL name, leaving decoding and uploading to the texture engine. GLId
 * is the texture's own name, while BindId is the one to bind and may belong to a shared
 * environment texture instead. Load and CreateEmptyRGBA set BindId back to GLId, so SetEnvironment
 * has to be called after them.
 */
#include "resource_texture.h"

#include "gl_main.h"
#include "gl_textureengine.h"
#include "resource_image.h"
#include "zok_console.h"
#include "zok_file.h"
#include "zok_main.h"

namespace {
const char* const KindName = "RESOURCE TEXTURE";
}

ZRTexture::ZRTexture() : ZRTexture(nullptr) {}

ZRTexture::ZRTexture(ZOKObject* owner) : ZOKResource(owner, KindName) {
  Index = 0;
  TexGen = 0;
  EnvSource = 0;
  BindId = GLId;
  // Being neither 0 nor 2, -1 selects the generic compressed format.
  Compression = -1;
}

ZRTexture::ZRTexture(const std::string& name, ZOKObject* owner) : ZRTexture(owner) { Load(name); }

ZRTexture::~ZRTexture() { ZRTexture::Unload(); }

void ZRTexture::Load(const std::string& name) {
  Unload();
  FileName = name;
  if (Name() == KindName) SetName(Cut(name));
  Engine->Console->Log("Creating Texture: \"" + Name() + "\"");
  GLMain->TextureEngine->LoadTextureFile(Engine->FileSystem->MakePath(name, "bmp"), this);
  BindId = GLId;
  // Counts as loaded even when no file was found: the error has been reported.
  Loaded = true;
}

void ZRTexture::Unload() {
  if (!Loaded) return;
  if (Name() != KindName) Engine->Console->Log("Deleting Texture: \"" + Name() + "\"");
  // The null checks let a texture be destroyed after the GL engine is gone.
  if (GLMain != nullptr && GLMain->TextureEngine != nullptr) GLMain->TextureEngine->DeleteGLTexture(GLId);
  GLId = 0;
  Loaded = false;
}

void ZRTexture::CreateEmptyRGBA(int32_t width, int32_t height, uint8_t fillByte) {
  Unload();
  Engine->Console->Log("Creating Empty RGBA Texture with Dimensions " + ZOKConvert::IntToStr(width) + "*" +
                       ZOKConvert::IntToStr(height));
  Width = width;
  Height = height;
  auto* image = new ZRImage(this);
  image->CreateRaw(width, height, fillByte, ZRImage::PixelRGBA);
  // UploadRaw takes height before width, the reverse of CreateRaw. The image is only needed until
  // this call returns.
  GLMain->TextureEngine->UploadRaw(image->Pixels, this, ZRImage::PixelRGBA, height, width);
  delete image;
  BindId = GLId;
  Loaded = true;
}

void ZRTexture::SetWrap(bool clampS, bool clampT) {
  ClampS = clampS;
  ClampT = clampT;
  GLMain->TextureEngine->SetWrap(this, clampS, clampT);
}

// The mode is passed on without being stored in this object.
void ZRTexture::SetFilter(int32_t mode) { GLMain->TextureEngine->SetFilter(GLId, mode); }

void ZRTexture::SetEnvironment(int32_t texGen, int32_t source) {
  TexGen = texGen;
  EnvSource = source;
  if (source != 1) {
    BindId = GLId;
    return;
  }
  const GLTextureEngine* engine = GLMain->TextureEngine;
  const ZRTexture* environment = texGen == 1 ? engine->SphereEnvironment : texGen == 2 ? engine->CubeEnvironment : nullptr;
  // Copies the number, so a changed environment texture needs another call. With no matching
  // texture, BindId keeps its value.
  if (environment != nullptr) BindId = environment->GLId;
}
