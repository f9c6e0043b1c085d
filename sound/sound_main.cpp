/*
 * Keeps the list of sounds and turns requests to play them into calls on the audio device.
 * Initialize opens the device and fixes the flags that later loads use, so it comes before
 * LoadList and other loading. A name passes through FindSound, which may load its file by way of
 * AddSound, and the sound found goes to Start, which works out rate and volume and returns a
 * channel, or 0 if nothing plays. Sounds and LastSound change together, and Update has to run
 * every frame to keep streamed sounds supplied.
 */
#include "sound_main.h"

#include "file_file.h"
#include "file_limits.h"
#include "resource_sound.h"
#include "zok_console.h"
#include "zok_file.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>

ZOKSound* SoundMain = nullptr;

namespace {
// Rounds to the nearest whole percent, so 0.756 gives 76. It does not clamp: a negative volume
// stays negative.
int32_t Percent(float value) { return static_cast<int32_t>(std::lround(value * 100.0f)); }

// For a RIFF file (wav) whose header counts more bytes than the file holds:
// how many it holds and how many it should. Such a file was cut off, and the
// sound plays only as far as it goes.
bool CutShort(const std::string& path, uintmax_t& held, uintmax_t& counted) {
  std::string error;
  const RegularFile::TStream in = RegularFile::Open(HostPath(path), RegularFile::TAccess::Read, error);
  uint8_t header[8] = {};
  // On this return held and counted stay as the caller set them; they mean something only when the
  // header was read.
  if (!in || std::fread(header, 1, sizeof(header), in.get()) != sizeof(header) ||
      std::memcmp(header, "RIFF", 4) != 0) {
    return false;
  }
  held = RegularFile::Size(in.get());
  // The size is stored low byte first and leaves out the first eight bytes: 24 08 00 00 (hex) is
  // 2084, so the file should hold 2092. Widening each byte before the shift keeps a high top byte
  // from turning the sum negative.
  counted = 8 + (uintmax_t(header[4]) | (uintmax_t(header[5]) << 8) | (uintmax_t(header[6]) << 16) |
                 (uintmax_t(header[7]) << 24));
  return held < counted;
}
}  // namespace

ZOKSound::ZOKSound(ZOKObject* owner) : ZOKObject(owner, "ZOK Sound Main") {
  SoundMain = this;
  SetVolume(1.0f);
}

ZOKSound::~ZOKSound() {
  ZOKConsole* console = Engine != nullptr ? Engine->Console : nullptr;
  if (console != nullptr) {
    console->Separator();
    console->Log("ZOK Sound: Shut down...");
  }
  // Passing this matches every sound whatever its owner, so the list is emptied while the device
  // is still open.
  DeleteSounds(this);
  if (console != nullptr) {
    console->Log("ZOK Sound: Shutting down BASS");
  }
  Device.Stop();
  Device.Free();
  if (console != nullptr) {
    console->Separator();
    console->Blank();
  }
  // A sound system created later has taken over the pointer, and must not lose it here.
  if (SoundMain == this) {
    SoundMain = nullptr;
  }
}

void ZOKSound::Initialize(SDL_Window* window, bool use3D, bool listenerFlip, bool hardwareMixing, int32_t frequency,
                          float volume, int32_t maxPlaybacks) {
  if (window == nullptr) {
    ReportError("Could not find a Device handle!");
  }
  WindowHandle = window;
  Use3D = use3D;
  ListenerFlip = listenerFlip;
  HardwareMixing = hardwareMixing;
  Frequency = frequency;
  MasterVolume = volume;
  MaxPlaybacks = maxPlaybacks;

  ZOKConsole* console = Engine->Console;
  console->Separator();
  console->Log("Initializing Module: ZOK Sound");
  console->Blank();
  console->Log("ZOK Sound: Initializing...");

  if (OpenALDevice::Version != 0x00030001) {
    ReportError("BASS not loaded!");
  }
  // Without an output device the game runs on silently: every play returns 0.
  if (!Device.Init(Frequency)) {
    ReportError("Could not initialize BASS!");
  }
  Device.Start();
  // The flags reach only samples loaded from now on. With 3D on and hardware mixing off they are
  // 0x80 + 0x08 + 0x10 = 0x98.
  SampleFlags = 0x80;
  if (Use3D) {
    SampleFlags |= 0x08;
  }
  if (!HardwareMixing) {
    SampleFlags |= 0x10;
  }
  console->Log("ZOK Sound: BASS Sound System initialized!");

  AfterInit();
  console->Separator();
  console->Blank();
  SetVolume(volume);
}

void ZOKSound::SetVolume(float volume) {
  MasterVolume = volume;
  Device.SetVolume(Percent(volume));
}

void ZOKSound::LoadList(const std::string& name) {
  ZOKFileSystem* files = Engine->FileSystem;
  const std::string path = files->MakePath(name, "txt");
  if (!files->Exists(path, true)) {
    return;
  }
  std::vector<std::string> lines;
  if (!files->ReadTextLines(path, FileLimits::SoundList, "ZOK_Sound", lines)) {
    return;
  }
  // Only growth counts, so sounds loaded earlier do not hide a list that names none.
  const size_t before = Sounds.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!ZOKFileSystem::IsSection(lines[i], "LIST_SOUNDS")) {
      continue;
    }
    // The list runs to the first empty line or the end of the file.
    while (++i < lines.size() && !ZOKFileSystem::IsEmpty(lines[i])) {
      // The inner loop moves the same index, so the outer one goes on after the section and picks
      // up further LIST_SOUNDS sections.
      AddSound(lines[i]);
    }
  }
  if (Sounds.size() == before) {
    ReportError("The sound list \"" + path + "\" names no sounds");
  }
}

ZRSound* ZOKSound::FindSound(std::string_view name) {
  for (int32_t i = 0; i <= LastSound; ++i) {
    ZRSound* sound = Sounds[static_cast<size_t>(i)];
    if (sound->FileName == name) {
      return sound;
    }
  }
  if (AutoLoad && std::find(FMissing.begin(), FMissing.end(), name) == FMissing.end()) {
    // Only wav and mp3 files are loaded on demand; an ogg file must be listed.
    ZOKFileSystem* files = Engine->FileSystem;
    const std::string key(name);
    if (files->Exists(files->MakePath(key, "wav"), false) || files->Exists(files->MakePath(key, "mp3"), false)) {
      return AddSound(key);
    }
    // The name stays here as long as the sound system lives; a file that appears later has to be
    // added through AddSound.
    FMissing.push_back(key);
  }
  return nullptr;
}

ZRSound* ZOKSound::AddSound(const std::string& name) {
  ZRSound* sound = new ZRSound(name, this);
  Sounds.push_back(sound);
  LastSound = static_cast<int32_t>(Sounds.size()) - 1;
  return sound;
}

uint32_t ZOKSound::Play(ZRSound* sound, float volume, float pitch) { return Start(sound, volume, pitch, false); }

uint32_t ZOKSound::PlayLooped(ZRSound* sound, float volume, float pitch) { return Start(sound, volume, pitch, true); }

uint32_t ZOKSound::Start(ZRSound* sound, float volume, float pitch, bool loop) {
  if (!PlayingEnabled || sound == nullptr) {
    return 0;
  }
  TSampleInfo info;
  if (!Device.SampleGetInfo(sound->Sample, info)) {
    return 0;
  }
  // Sounds follow the game speed: slow motion plays them lower and slower.
  const float timeFactor = TimeScaledPitch ? Engine->Timer->Speed : 1.0f;
  // The rate is worked out once, at the start of the copy: 44100 Hz at pitch 1 and half game speed
  // gives 22050. A result of 0 makes the device use the sample's own rate.
  const auto frequency =
      static_cast<int32_t>(std::lround(static_cast<float>(info.Freq) * pitch * PitchFactor * timeFactor));
  return Device.SamplePlayEx(sound->Sample, 0, frequency, Percent(volume), 0, loop);
}

uint32_t ZOKSound::PlayByName(std::string_view name) {
  ZRSound* sound = FindSound(name);
  if (sound == nullptr) {
    return 0;
  }
  return Play(sound, 1.0f, 1.0f);
}

void ZOKSound::DeleteSound(int32_t index) {
  if (index < 0 || index > LastSound) {
    return;
  }
  ZRSound* sound = Sounds[static_cast<size_t>(index)];
  // The entry goes before the object, so a ForgetSound call made during destruction finds nothing
  // and removes no other sound.
  Sounds.erase(Sounds.begin() + index);
  LastSound = static_cast<int32_t>(Sounds.size()) - 1;
  delete sound;
}

void ZOKSound::DeleteSounds(ZOKObject* owner) {
  // Walking backwards is needed because DeleteSound shifts later entries down: after 2 is deleted,
  // the old 3 sits at 2 and has already been checked.
  for (int32_t i = LastSound; i >= 0; --i) {
    ZRSound* sound = Sounds[static_cast<size_t>(i)];
    if (owner == this || sound->GetOwner() == owner) {
      DeleteSound(i);
    }
  }
}

// Only drops the pointer; the sound itself is not deleted, and one that is not listed changes
// nothing.
void ZOKSound::ForgetSound(const ZRSound* sound) {
  const auto it = std::find(Sounds.begin(), Sounds.end(), sound);
  if (it != Sounds.end()) {
    Sounds.erase(it);
    LastSound = static_cast<int32_t>(Sounds.size()) - 1;
  }
}

void ZOKSound::Update() {
  // The game plays without 3D sound; the listener is only kept.
  Device.Apply3D();
  Device.Update();
}

void ZOKSound::ReportError(const std::string& message) { Engine->Error("ZOK_Sound", message); }

// A missing file leaves sample untouched, while a failed decode sets it to 0. A cut-off file is
// reported and then still decoded.
void ZOKSound::LoadSample(const std::string& path, uint32_t& sample) {
  if (!Engine->FileSystem->Exists(path, true)) {
    return;
  }
  uintmax_t held = 0;
  uintmax_t counted = 0;
  if (CutShort(path, held, counted)) {
    ReportError("The sound file \"" + path + "\" is cut short: it holds " + std::to_string(held) + " of the " +
                std::to_string(counted) + " bytes its header counts");
  }
  std::string error;
  // At least one copy is asked for, which also keeps a negative MaxPlaybacks from becoming a huge
  // unsigned number.
  sample = Device.SampleLoad(HostPath(path), static_cast<uint32_t>(std::max(MaxPlaybacks, 1)), SampleFlags, error);
  if (sample == 0) {
    // An empty error means there is no device, which Initialize has already reported, so each
    // sound does not repeat it.
    if (!error.empty()) {
      ReportError("Could not load the sound file \"" + path + "\": " + error);
    }
    return;
  }
  TSampleInfo info;
  // Reading the info first keeps the rate, length and default volume when the distances are
  // written back.
  Device.SampleGetInfo(sample, info);
  info.MinDist = MinDistance;
  info.MaxDist = MaxDistance;
  Device.SampleSetInfo(sample, info);
}

void ZOKSound::FreeSample(uint32_t sample) { Device.SampleFree(sample); }
