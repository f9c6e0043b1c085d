#include "openal_device.h"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace {

// Frames decoded per read; the file is read to its real end, never sized by
// what its header claims.
constexpr sf_count_t ReadChunk = 4096;
// The highest sample rate a sound file may state and still be taken.
constexpr int MaxSampleRate = 768000;
// 16-bit samples of one decoded sound: 64 Mi, twelve minutes of stereo at
// 44100 Hz and 128 MB, about ten times the game's music. A compressed file
// (FLAC, Vorbis) of a few bytes may decode to far more; it is refused when
// it does.
constexpr size_t MaxSamples = size_t{64} * 1024 * 1024;

struct TSndFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

}  // namespace

OpenALDevice::OpenALDevice() = default;

OpenALDevice::~OpenALDevice() { Free(); }

bool OpenALDevice::Init(int32_t frequency) {
  if (FContext != nullptr) {
    return true;
  }
  FDevice = alcOpenDevice(nullptr);
  if (FDevice == nullptr) {
    return false;
  }
  const ALCint attributes[] = {ALC_FREQUENCY, frequency, 0};
  FContext = alcCreateContext(FDevice, frequency > 0 ? attributes : nullptr);
  if (FContext == nullptr || alcMakeContextCurrent(FContext) != ALC_TRUE) {
    if (FContext != nullptr) {
      alcDestroyContext(FContext);
      FContext = nullptr;
    }
    alcCloseDevice(FDevice);
    FDevice = nullptr;
    return false;
  }
  alListenerf(AL_GAIN, static_cast<float>(FVolume) / 100.0f);
  return true;
}

void OpenALDevice::Start() {
  if (FContext != nullptr) {
    alcProcessContext(FContext);
  }
}

void OpenALDevice::Stop() {
  if (FContext == nullptr) {
    return;
  }
  for (const auto& sample : FSamples) {
    if (!sample->Sources.empty()) {
      alSourceStopv(static_cast<ALsizei>(sample->Sources.size()), sample->Sources.data());
    }
  }
}

void OpenALDevice::Free() {
  while (!FSamples.empty()) {
    SampleFree(FSamples.back()->Buffer);
  }
  if (FContext != nullptr) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(FContext);
    FContext = nullptr;
  }
  if (FDevice != nullptr) {
    alcCloseDevice(FDevice);
    FDevice = nullptr;
  }
}

void OpenALDevice::SetVolume(int32_t volume) {
  FVolume = std::clamp(volume, 0, 100);
  if (FContext != nullptr) {
    alListenerf(AL_GAIN, static_cast<float>(FVolume) / 100.0f);
  }
}

uint32_t OpenALDevice::SampleLoad(const std::string& hostPath, uint32_t maxPlaybacks, uint32_t flags,
                                  std::string& error) {
  error.clear();
  SF_INFO format{};
  std::unique_ptr<SNDFILE, TSndFileCloser> file(sf_open(hostPath.c_str(), SFM_READ, &format));
  if (file == nullptr) {
    error = sf_strerror(nullptr);
    return 0;
  }
  if (format.channels < 1 || format.channels > 2) {
    error = "unsupported number of channels (" + std::to_string(format.channels) + ")";
    return 0;
  }
  if (format.samplerate < 1 || format.samplerate > MaxSampleRate) {
    error = "unsupported sample rate (" + std::to_string(format.samplerate) + " Hz)";
    return 0;
  }
  std::vector<int16_t> data;
  // The length the header gives: one allocation for a piece of music
  // instead of doubling copies. A header is not trusted beyond a few
  // minutes of sound; the vector still grows past that as samples arrive.
  constexpr sf_count_t TrustedFrames = sf_count_t{4} * 1024 * 1024;
  if (format.frames > 0) {
    data.reserve(static_cast<size_t>(std::min(format.frames, TrustedFrames)) * static_cast<size_t>(format.channels));
  }
  std::vector<int16_t> chunk(static_cast<size_t>(ReadChunk * format.channels));
  for (;;) {
    const sf_count_t frames = sf_readf_short(file.get(), chunk.data(), ReadChunk);
    if (frames <= 0) {
      break;
    }
    const size_t count = static_cast<size_t>(frames * format.channels);
    if (data.size() + count > MaxSamples) {
      error = "the decoded sound is too long";
      return 0;
    }
    data.insert(data.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
  }
  if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
    error = sf_strerror(file.get());
    return 0;
  }
  if (data.empty()) {
    error = "the file holds no sound";
    return 0;
  }
  if (FContext == nullptr) {
    return 0;
  }

  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR || buffer == 0) {
    return 0;
  }
  const ALenum alFormat = format.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  const auto bytes = static_cast<ALsizei>(data.size() * sizeof(int16_t));
  alBufferData(buffer, alFormat, data.data(), bytes, format.samplerate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    error = "the sound could not be stored";
    return 0;
  }
  auto sample = std::make_unique<TSample>();
  sample->Buffer = buffer;
  sample->Info.Freq = static_cast<uint32_t>(format.samplerate);
  sample->Info.Volume = 100;
  sample->Info.Flags = flags;
  sample->Info.Length = static_cast<uint32_t>(bytes);
  sample->Info.Max = std::max<uint32_t>(maxPlaybacks, 1);
  sample->Info.Channels = static_cast<uint32_t>(format.channels);
  sample->Sources.reserve(sample->Info.Max);
  FSamples.push_back(std::move(sample));
  return buffer;
}

OpenALDevice::TSample* OpenALDevice::FindSample(uint32_t sample) const {
  if (sample == 0) {
    return nullptr;
  }
  for (const auto& s : FSamples) {
    if (s->Buffer == sample) {
      return s.get();
    }
  }
  return nullptr;
}

bool OpenALDevice::SampleGetInfo(uint32_t sample, TSampleInfo& info) const {
  const TSample* s = FindSample(sample);
  if (s == nullptr) {
    return false;
  }
  info = s->Info;
  return true;
}

bool OpenALDevice::SampleSetInfo(uint32_t sample, const TSampleInfo& info) {
  TSample* s = FindSample(sample);
  if (s == nullptr) {
    return false;
  }
  // What the file decided (rate, size, channels, number of copies) stays.
  s->Info.Freq = info.Freq > 0 ? info.Freq : s->Info.Freq;
  s->Info.Volume = std::clamp(info.Volume, 0, 100);
  s->Info.Pan = std::clamp(info.Pan, -100, 100);
  s->Info.MinDist = info.MinDist;
  s->Info.MaxDist = info.MaxDist;
  return true;
}

bool OpenALDevice::SampleFree(uint32_t sample) {
  for (auto it = FSamples.begin(); it != FSamples.end(); ++it) {
    TSample& s = **it;
    if (s.Buffer != sample) {
      continue;
    }
    if (!s.Sources.empty()) {
      alSourceStopv(static_cast<ALsizei>(s.Sources.size()), s.Sources.data());
      alDeleteSources(static_cast<ALsizei>(s.Sources.size()), s.Sources.data());
    }
    alDeleteBuffers(1, &s.Buffer);
    FSamples.erase(it);
    return true;
  }
  return false;
}

uint32_t OpenALDevice::SamplePlayEx(uint32_t sample, uint32_t start, int32_t frequency, int32_t volume, int32_t pan,
                                    bool loop) {
  TSample* s = FindSample(sample);
  if (s == nullptr || FContext == nullptr) {
    return 0;
  }
  // A copy that has finished is used again; a new one is made only while
  // fewer than Max exist.
  ALuint source = 0;
  for (const ALuint candidate : s->Sources) {
    ALint state = AL_STOPPED;
    alGetSourcei(candidate, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && state != AL_PAUSED) {
      source = candidate;
      break;
    }
  }
  if (source == 0) {
    if (s->Sources.size() >= s->Info.Max) {
      return 0;
    }
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
      return 0;
    }
    s->Sources.push_back(source);
  }

  const float rate = static_cast<float>(frequency > 0 ? static_cast<uint32_t>(frequency) : s->Info.Freq);
  const float gain = static_cast<float>(volume >= 0 ? std::min(volume, 100) : s->Info.Volume) / 100.0f;
  const float x = static_cast<float>(std::clamp(pan, -100, 100)) / 100.0f;
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(s->Buffer));
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  alSource3f(source, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
  alSourcef(source, AL_PITCH, rate / static_cast<float>(s->Info.Freq));
  alSourcef(source, AL_GAIN, gain);
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcei(source, AL_BYTE_OFFSET, static_cast<ALint>(std::min(start, s->Info.Length)));
  alSourcePlay(source);
  return source;
}

bool OpenALDevice::ChannelIsActive(uint32_t channel) const {
  if (FContext == nullptr || channel == 0 || alIsSource(channel) != AL_TRUE) {
    return false;
  }
  ALint state = AL_STOPPED;
  alGetSourcei(channel, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}
