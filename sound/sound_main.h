#pragma once
// The sound system: starts and stops the audio device, loads the sound files
// of the data folders as samples, keeps them in a list of sound resources and
// plays them by their data-relative names ("sounds\paddleimpact"). The sound
// list file names what is loaded at start-up; any other sound is loaded the
// first time it is asked for.

#include "openal_device.h"
#include "zok_convert.h"
#include "zok_object.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;
class ZRSound;

class ZOKSound : public ZOKObject {
public:
  explicit ZOKSound(ZOKObject* owner);
  ~ZOKSound() override;
  const char* ClassName() const override { return "ZOKSound"; }

  // window: the main window the device plays for; none is reported and the
  // device starts without one.
  void Initialize(SDL_Window* window, bool use3D, bool listenerFlip, bool hardwareMixing, int32_t frequency,
                  float volume, int32_t maxPlaybacks);
  void SetVolume(float volume);
  void LoadList(const std::string& name);
  ZRSound* FindSound(std::string_view name);
  ZRSound* AddSound(const std::string& name);
  uint32_t Play(ZRSound* sound, float volume, float pitch);
  // Like Play, but the device repeats the sound from its start without a
  // pause until the channel is stopped or the device closes.
  uint32_t PlayLooped(ZRSound* sound, float volume, float pitch);
  uint32_t PlayByName(std::string_view name);
  void DeleteSound(int32_t index);
  void DeleteSounds(ZOKObject* owner);
  void Update();
  void ReportError(const std::string& message);

  void LoadSample(const std::string& path, uint32_t& sample);
  void FreeSample(uint32_t sample);
  // Game code reads and changes a sample's defaults (volume, length) here.
  bool SampleGetInfo(uint32_t sample, TSampleInfo& info) const { return Device.SampleGetInfo(sample, info); }
  bool SampleSetInfo(uint32_t sample, const TSampleInfo& info) { return Device.SampleSetInfo(sample, info); }
  // A sound leaving the object tree on its own is taken off the list.
  void ForgetSound(const ZRSound* sound);

  bool Use3D = true;
  bool HardwareMixing = false;
  bool ListenerFlip = false;
  int32_t Frequency = 44100;
  float MasterVolume = 1.0f;
  int32_t MaxPlaybacks = 32;
  float MinDistance = 10.0f;
  float MaxDistance = 50.0f;
  float PitchFactor = 1.0f;
  bool TimeScaledPitch = true;
  bool AutoLoad = true;
  TVector3 ListenerPosition{};
  TVector3 ListenerOrientation{};
  uint32_t SampleFlags = 0;
  std::vector<ZRSound*> Sounds;
  int32_t LastSound = -1;
  SDL_Window* WindowHandle = nullptr;
  bool PlayingEnabled = true;

  OpenALDevice Device;

protected:
  virtual void AfterInit() {}

private:
  uint32_t Start(ZRSound* sound, float volume, float pitch, bool loop);

  // Names looked for on disk in vain: a sound that is missing is not looked
  // for again each time the game asks to play it.
  std::vector<std::string> FMissing;
};

// The one sound system, set by its constructor.
extern ZOKSound* SoundMain;
