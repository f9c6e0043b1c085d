/*
 * Turns a sound name into a sample of the audio device and gives that sample back, both through
 * the global sound system. Construction loads at once. Destruction frees the sample first and then
 * leaves the system's list, so the list keeps no pointer to a dead sound.
 */
#include "resource_sound.h"

#include "sound_main.h"
#include "zok_console.h"
#include "zok_file.h"
#include "zok_main.h"

namespace {
const char* const KindName = "RESOURCE SOUND";
}

ZRSound::ZRSound(const std::string& name, ZOKObject* owner) : ZOKResource(owner, KindName) { Load(name); }

ZRSound::~ZRSound() {
  Unload();
  if (SoundMain != nullptr) {
    SoundMain->ForgetSound(this);
  }
}

void ZRSound::Load(const std::string& name) {
  BeginLoad(name, KindName);
  ZOKFileSystem* files = Engine->FileSystem;
  std::string path = files->MakePath(name, "wav");
  if (!files->Exists(path, false)) {
    path = files->MakePath(name, "mp3");
    if (!files->Exists(path, false)) {
      // The first file found wins: wav, then mp3, then ogg.
      path = files->MakePath(name, "ogg");
      if (!files->Exists(path, false)) {
        // A sound is most often a wav file: the report names that one.
        Engine->Error("ZK_FILE", "File \"" + files->MakePath(name, "wav") +
                                     "\" not found! (nor a .mp3 or .ogg file of that name)");
        return;
      }
    }
  }
  Engine->Console->Log("Creating Sound: \"" + Name() + "\"");
  if (SoundMain != nullptr) {
    SoundMain->LoadSample(path, Sample);
  }
  // A file the device could not take stays unloaded and plays nothing.
  Loaded = Sample != 0;
}

void ZRSound::Unload() {
  if (!Loaded) {
    return;
  }
  if (Name() != KindName) {
    Engine->Console->Log("Deleting Sound: \"" + Name() + "\"");
  }
  if (SoundMain != nullptr) {
    SoundMain->FreeSample(Sample);
  }
  // Load derives Loaded from this value, so an old handle would make a Load without a sound system
  // look successful.
  Sample = 0;
  Loaded = false;
}
