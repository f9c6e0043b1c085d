#include "openal_device.h"

#include "regular_file.h"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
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

// A streamed sound plays through this many buffers of half a second each:
// two seconds queued, far more than the longest frame of a slow machine.
constexpr size_t StreamBufferCount = 4;
constexpr int StreamBuffersPerSecond = 2;

ALenum SampleFormat(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

}  // namespace

// The open file of a streamed sample and the buffers taking turns in its
// source's queue.
struct OpenALDevice::TStream {
  std::unique_ptr<SNDFILE, TSndFileCloser> File;
  int Channels = 0;
  int Rate = 0;
  std::array<ALuint, StreamBufferCount> Buffers{};
  // One buffer's samples, decoded from the file.
  std::vector<int16_t> Chunk;
  ALuint Source = 0;
  bool Loop = false;
  // Started and not stopped: a queue that ran dry is played on.
  bool Playing = false;
  // The file has given its last samples (and the sound does not loop).
  bool Ended = false;
};

OpenALDevice::TSample::TSample() = default;
OpenALDevice::TSample::~TSample() = default;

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
    if (sample->Stream != nullptr) {
      sample->Stream->Playing = false;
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
  const int descriptor = RegularFile::OpenDescriptor(hostPath, RegularFile::TAccess::Read, error);
  if (descriptor < 0) {
    return 0;
  }
  // libsndfile closes the descriptor with the file, also when it refuses it.
  std::unique_ptr<SNDFILE, TSndFileCloser> file(sf_open_fd(descriptor, SFM_READ, &format, SF_TRUE));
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
  // The length the header gives is held to the same bound as the decoded
  // sound, before any of it is decoded.
  if (format.frames > 0 && static_cast<uint64_t>(format.frames) > MaxSamples / static_cast<uint64_t>(format.channels)) {
    error = "the decoded sound is too long";
    return 0;
  }
  // A long sound is streamed while it plays; it is read through once here
  // all the same, so that a damaged file is found at load as a held one is.
  const bool streamed =
      format.frames > 0 && static_cast<uint64_t>(format.frames) * static_cast<uint64_t>(format.channels) *
                                   sizeof(int16_t) > StreamBytes;
  std::vector<int16_t> data;
  // The length the header gives: one allocation for a held sound instead
  // of doubling copies. A header is not trusted beyond a few minutes of
  // sound; the vector still grows past that as samples arrive.
  constexpr sf_count_t TrustedFrames = sf_count_t{4} * 1024 * 1024;
  if (format.frames > 0 && !streamed) {
    data.reserve(static_cast<size_t>(std::min(format.frames, TrustedFrames)) * static_cast<size_t>(format.channels));
  }
  std::vector<int16_t> chunk(static_cast<size_t>(ReadChunk * format.channels));
  size_t decoded = 0;
  for (;;) {
    const sf_count_t frames = sf_readf_short(file.get(), chunk.data(), ReadChunk);
    if (frames <= 0) {
      break;
    }
    const size_t count = static_cast<size_t>(frames * format.channels);
    if (decoded + count > MaxSamples) {
      error = "the decoded sound is too long";
      return 0;
    }
    decoded += count;
    if (!streamed) {
      data.insert(data.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
    }
  }
  if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
    error = sf_strerror(file.get());
    return 0;
  }
  if (decoded == 0) {
    error = "the file holds no sound";
    return 0;
  }
  if (FContext == nullptr) {
    return 0;
  }

  auto sample = std::make_unique<TSample>();
  alGetError();
  if (streamed) {
    if (sf_seek(file.get(), 0, SEEK_SET) < 0) {
      error = "the sound cannot be read again from its start";
      return 0;
    }
    auto stream = std::make_unique<TStream>();
    alGenBuffers(static_cast<ALsizei>(stream->Buffers.size()), stream->Buffers.data());
    if (alGetError() != AL_NO_ERROR) {
      return 0;
    }
    stream->File = std::move(file);
    stream->Channels = format.channels;
    stream->Rate = format.samplerate;
    const int framesPerBuffer = std::max(format.samplerate / StreamBuffersPerSecond, 1);
    stream->Chunk.resize(static_cast<size_t>(framesPerBuffer) * static_cast<size_t>(format.channels));
    sample->Buffer = stream->Buffers[0];
    sample->Info.Max = 1;
    sample->Stream = std::move(stream);
  } else {
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR || buffer == 0) {
      return 0;
    }
    alBufferData(buffer, SampleFormat(format.channels), data.data(), static_cast<ALsizei>(decoded * sizeof(int16_t)),
                 format.samplerate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &buffer);
      error = "the sound could not be stored";
      return 0;
    }
    sample->Buffer = buffer;
    sample->Info.Max = std::max<uint32_t>(maxPlaybacks, 1);
  }
  sample->Info.Freq = static_cast<uint32_t>(format.samplerate);
  sample->Info.Volume = 100;
  sample->Info.Flags = flags;
  sample->Info.Length = static_cast<uint32_t>(decoded * sizeof(int16_t));
  sample->Info.Channels = static_cast<uint32_t>(format.channels);
  sample->Sources.reserve(sample->Info.Max);
  const uint32_t handle = sample->Buffer;
  FSamples.push_back(std::move(sample));
  return handle;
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
    if (s.Stream != nullptr) {
      alDeleteBuffers(static_cast<ALsizei>(s.Stream->Buffers.size()), s.Stream->Buffers.data());
    } else {
      alDeleteBuffers(1, &s.Buffer);
    }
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
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  alSource3f(source, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
  alSourcef(source, AL_PITCH, rate / static_cast<float>(s->Info.Freq));
  alSourcef(source, AL_GAIN, gain);
  if (s->Stream != nullptr) {
    const uint32_t frameBytes = s->Info.Channels * sizeof(int16_t);
    PlayStream(*s->Stream, source, std::min(start, s->Info.Length) / frameBytes, loop);
    return source;
  }
  alSourcei(source, AL_BUFFER, static_cast<ALint>(s->Buffer));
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

bool OpenALDevice::FillStreamBuffer(TStream& stream, uint32_t buffer) {
  if (stream.Ended) {
    return false;
  }
  const auto wanted = static_cast<sf_count_t>(stream.Chunk.size() / static_cast<size_t>(stream.Channels));
  sf_count_t got = 0;
  bool rewound = false;
  while (got < wanted) {
    const sf_count_t frames =
        sf_readf_short(stream.File.get(), stream.Chunk.data() + got * stream.Channels, wanted - got);
    if (frames > 0) {
      got += frames;
      rewound = false;
      continue;
    }
    // The end of the file: a looping sound goes on from its start at once,
    // unless its start gives nothing either.
    if (!stream.Loop || rewound || sf_seek(stream.File.get(), 0, SEEK_SET) < 0) {
      stream.Ended = true;
      break;
    }
    rewound = true;
  }
  if (got == 0) {
    return false;
  }
  alBufferData(buffer, SampleFormat(stream.Channels), stream.Chunk.data(),
               static_cast<ALsizei>(got * stream.Channels * static_cast<sf_count_t>(sizeof(int16_t))), stream.Rate);
  return true;
}

void OpenALDevice::PlayStream(TStream& stream, uint32_t source, uint32_t startFrame, bool loop) {
  // The source's queue is emptied, then filled from the frame asked for.
  alSourcei(source, AL_BUFFER, 0);
  alSourcei(source, AL_LOOPING, AL_FALSE);
  stream.Source = source;
  stream.Loop = loop;
  stream.Ended = false;
  if (sf_seek(stream.File.get(), startFrame, SEEK_SET) < 0) {
    sf_seek(stream.File.get(), 0, SEEK_SET);
  }
  for (const ALuint buffer : stream.Buffers) {
    if (!FillStreamBuffer(stream, buffer)) {
      break;
    }
    alSourceQueueBuffers(source, 1, &buffer);
  }
  stream.Playing = true;
  alSourcePlay(source);
}

void OpenALDevice::Update() {
  if (FContext == nullptr) {
    return;
  }
  for (const auto& sample : FSamples) {
    TStream* stream = sample->Stream.get();
    if (stream == nullptr || !stream->Playing) {
      continue;
    }
    ALint processed = 0;
    alGetSourcei(stream->Source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(stream->Source, 1, &buffer);
      if (FillStreamBuffer(*stream, buffer)) {
        alSourceQueueBuffers(stream->Source, 1, &buffer);
      }
    }
    ALint state = AL_STOPPED;
    ALint queued = 0;
    alGetSourcei(stream->Source, AL_SOURCE_STATE, &state);
    alGetSourcei(stream->Source, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_STOPPED) {
      // The queue ran dry during a long frame and is full again: it plays
      // on. Empty, the sound has ended.
      if (queued > 0) {
        alSourcePlay(stream->Source);
      } else {
        stream->Playing = false;
      }
    }
  }
}
