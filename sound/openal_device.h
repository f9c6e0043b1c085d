#pragma once
// The audio device over OpenAL Soft and libsndfile. It offers the sound system
// the calls of a sample-based audio library: start and stop the default output
// device, decode a sound file once into a sample, play up to a set number of
// copies of one sample at the same time, and a master volume.
//
// A sample handle is the OpenAL buffer that holds the decoded sound; a channel
// handle is the OpenAL source that plays one copy of it. 0 is never a handle.
//
// A long sound (the music) is not held decoded: it is streamed from its file
// through a few short buffers taking turns in its source's queue, refilled by
// Update() each frame. Its handle is the first of those buffers; it plays one
// copy at a time.

#include <AL/alc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the device knows of a sample. Volume is 0 … 100; Length is the size of
// the decoded 16-bit data in bytes.
struct TSampleInfo {
  uint32_t Freq = 0;
  int32_t Volume = 100;
  int32_t Pan = 0;
  uint32_t Flags = 0;
  uint32_t Length = 0;
  uint32_t Max = 0;
  uint32_t Channels = 0;
  float MinDist = 0.0f;
  float MaxDist = 0.0f;
};

class OpenALDevice {
public:
  // The version of the sample library whose calls this device offers
  // (low word 1, high word 3).
  static constexpr uint32_t Version = 0x00030001;

  OpenALDevice();
  ~OpenALDevice();
  OpenALDevice(const OpenALDevice&) = delete;
  OpenALDevice& operator=(const OpenALDevice&) = delete;

  // Opens the default output device mixing at `frequency` Hz; false when the
  // machine has none.
  bool Init(int32_t frequency);
  void Start();
  void Stop();
  // Frees every sample and closes the device.
  void Free();
  bool Initialized() const { return FContext != nullptr; }

  // Master volume 0 … 100.
  void SetVolume(int32_t volume);
  int32_t Volume() const { return FVolume; }

  // Decodes the file at hostPath. Returns 0 when it cannot: `error` then says
  // why when the file itself is at fault, and stays empty when there is only
  // no device to hold the sample.
  uint32_t SampleLoad(const std::string& hostPath, uint32_t maxPlaybacks, uint32_t flags, std::string& error);
  bool SampleGetInfo(uint32_t sample, TSampleInfo& info) const;
  bool SampleSetInfo(uint32_t sample, const TSampleInfo& info);
  bool SampleFree(uint32_t sample);
  // Starts one copy of the sample: frequency in Hz (0 or less: the sample's
  // own), volume 0 … 100 (negative: the sample's default), pan -100 … 100.
  // Returns the channel, or 0 when every copy is busy or nothing can play.
  uint32_t SamplePlayEx(uint32_t sample, uint32_t start, int32_t frequency, int32_t volume, int32_t pan, bool loop);
  bool ChannelIsActive(uint32_t channel) const;
  void Apply3D() {}
  // Refills the queues of the streamed samples that play; called every frame.
  void Update();

  // A sound decoding to more bytes than this is streamed.
  size_t StreamBytes = size_t{1} << 20;

private:
  struct TStream;
  struct TSample {
    TSample();
    ~TSample();
    uint32_t Buffer = 0;
    TSampleInfo Info;
    std::vector<uint32_t> Sources;  // reserved to Info.Max at load, filled as copies are needed
    std::unique_ptr<TStream> Stream;  // streamed samples only
  };
  TSample* FindSample(uint32_t sample) const;
  // Puts the next part of the stream's sound into the buffer; false when the
  // sound has ended (and does not loop).
  static bool FillStreamBuffer(TStream& stream, uint32_t buffer);
  // Starts the stream on its source from the frame given.
  static void PlayStream(TStream& stream, uint32_t source, uint32_t startFrame, bool loop);

  ALCdevice* FDevice = nullptr;
  ALCcontext* FContext = nullptr;
  int32_t FVolume = 100;
  std::vector<std::unique_ptr<TSample>> FSamples;
};
