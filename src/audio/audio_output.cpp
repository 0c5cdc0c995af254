/*
 * Keeps a single OpenAL device and context in a function-local engine and wraps each sound as a
 * voice: one source bound to one buffer holding all its samples. EnsureAudioEngine opens the
 * default device on demand and spaces out retries on its own clock. CreateVoice calls it, so a
 * voice made without a device comes back empty, and the other voice calls do nothing on an empty
 * voice. CloseAudio tears the engine down and clears the retry state, and OpenLoopbackAudio puts
 * an in-memory device in its place, whose mix RenderLoopback pulls on request.
 */
#include "audio/audio_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "data/message_log.h"

namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ALSA and OpenAL Soft write lines of their own to standard error when no device opens,
// and again at every later attempt; the game says it once itself (in the message log), so
// their lines are kept out while a device is asked for.
class QuietStandardError {
 public:
  QuietStandardError() {
    // Flushed first so text already buffered goes to the real standard error, not to /dev/null.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirects only when both the saved copy and /dev/null opened; otherwise standard error stays
    // as it was and the destructor restores nothing.
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

// The one output of the program: device, context and the retry bookkeeping.
struct AudioEngine {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  bool attempted = false;
  bool failureLogged = false;
  double lastAttempt = 0;
  int attempts = 0;
  AudioClock clock = SteadySeconds;
};

AudioEngine& Engine() {
  static AudioEngine engine;
  return engine;
}

// On any failure the device is closed as well, so the engine goes back to having neither device
// nor context and the next attempt starts from scratch.
bool OpenContext(AudioEngine& e, const ALCint* attributes) {
  e.context = alcCreateContext(e.device, attributes);
  if (e.context != nullptr && alcMakeContextCurrent(e.context)) return true;
  if (e.context != nullptr) alcDestroyContext(e.context);
  alcCloseDevice(e.device);
  e.device = nullptr;
  e.context = nullptr;
  return false;
}

ALenum FormatOf(const PcmBuffer& pcm) {
  // Any bit depth other than 8 is treated as 16-bit; channel counts other than one or two get
  // AL_NONE, which CreateVoice refuses.
  if (pcm.channels == 1) return pcm.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  if (pcm.channels == 2) return pcm.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
  return AL_NONE;
}

}  // namespace

bool EnsureAudioEngine() {
  AudioEngine& e = Engine();
  if (e.context != nullptr) return true;
  const double now = e.clock();
  // The first call always tries because `attempted` is false. After a failure at clock 10.0, calls
  // before 15.0 return false without touching OpenAL; the call at 15.0 or later tries again.
  if (e.attempted && now - e.lastAttempt < kAudioRetrySeconds) return false;
  e.attempted = true;
  e.lastAttempt = now;
  ++e.attempts;
  bool opened = false;
  {
    // Standard error is silenced only while the device and context are opened, and is restored at
    // the closing brace before the failure is logged.
    QuietStandardError quiet;
    e.device = alcOpenDevice(nullptr);
    opened = e.device != nullptr && OpenContext(e, nullptr);
  }
  if (opened) {
    e.loopback = false;
    return true;
  }
  if (!e.failureLogged) {
    e.failureLogged = true;
    LogMessage("no sound device: the game plays without sound");
  }
  return false;
}

void CloseAudio() {
  AudioEngine& e = Engine();
  if (e.context != nullptr) {
    // The context is released as current before it is destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(e.context);
  }
  if (e.device != nullptr) alcCloseDevice(e.device);
  e.context = nullptr;
  e.device = nullptr;
  e.loopback = false;
  // Clearing `attempted` lets the next EnsureAudioEngine try a device at once instead of waiting
  // out the retry interval.
  e.attempted = false;
  e.failureLogged = false;  // a sound system started again says again that it has no device
}

int AudioEngineAttempts() {
  return Engine().attempts;
}

void SetAudioClock(AudioClock clock) {
  Engine().clock = clock != nullptr ? clock : SteadySeconds;
}

Voice CreateVoice(const PcmBuffer& pcm) {
  const ALenum format = FormatOf(pcm);
  const std::size_t bytes = pcm.Frames() * static_cast<std::size_t>(pcm.FrameBytes());
  if (format == AL_NONE || bytes == 0 || bytes > kMaxDecodedBytes || !EnsureAudioEngine())
    return {};
  // Clears any pending OpenAL error so the check below sees only errors from generating and
  // filling this buffer and source.
  alGetError();
  Voice v;
  alGenBuffers(1, &v.buffer);
  alBufferData(v.buffer, format, pcm.bytes.data(), static_cast<ALsizei>(bytes), pcm.sampleRate);
  alGenSources(1, &v.source);
  if (alGetError() != AL_NO_ERROR) {
    // Deletes whichever of the two ids were generated, so a half-made voice leaves nothing behind.
    DestroyVoice(v);
    return {};
  }
  alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(v.source, AL_POSITION, 0, 0, 0);
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(v.buffer));
  return v;
}

void SubmitAndStart(const Voice& voice, bool loop, float volume) {
  if (!voice) return;
  // Stopping and rewinding first makes a voice that is already playing restart from the beginning.
  alSourceStop(voice.source);
  alSourceRewind(voice.source);
  alSourcei(voice.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  SetVoiceVolume(voice, volume);
  alSourcePlay(voice.source);
}

bool VoicePlaying(const Voice& voice) {
  if (!voice) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void StopVoice(const Voice& voice) {
  if (voice) alSourceStop(voice.source);
}

void SetVoiceVolume(const Voice& voice, float volume) {
  // Maps 0..100 onto OpenAL gain 0..1: a volume of 50 gives gain 0.5, and 150 is clamped to gain
  // 1.
  if (voice) alSourcef(voice.source, AL_GAIN, std::clamp(volume, 0.0f, 100.0f) / 100.0f);
}

void SetVoicePitch(const Voice& voice, float pitch) {
  if (voice) alSourcef(voice.source, AL_PITCH, std::clamp(pitch, 0.5f, 2.0f));
}

void DestroyVoice(Voice& voice) {
  if (voice.source != 0) {
    // The source is stopped and deleted before its buffer, since OpenAL does not delete a buffer
    // still attached to a source.
    alSourceStop(voice.source);
    alDeleteSources(1, &voice.source);
  }
  if (voice.buffer != 0) alDeleteBuffers(1, &voice.buffer);
  voice = {};
}

double VoiceSeconds(const Voice& voice) {
  ALfloat seconds = 0;
  if (voice) alGetSourcef(voice.source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

float VoiceGain(const Voice& voice) {
  ALfloat gain = 0;
  if (voice) alGetSourcef(voice.source, AL_GAIN, &gain);
  return gain;
}

bool VoiceLooping(const Voice& voice) {
  ALint loop = AL_FALSE;
  if (voice) alGetSourcei(voice.source, AL_LOOPING, &loop);
  return loop == AL_TRUE;
}

bool OpenLoopbackAudio(int rate) {
  CloseAudio();
  // The loopback functions are an OpenAL Soft extension, looked up by name.
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  if (open == nullptr) return false;
  AudioEngine& e = Engine();
  e.device = open(nullptr);
  if (e.device == nullptr) return false;
  // Attribute pairs end with a 0 terminator: stereo, signed 16-bit, at `rate` frames a second.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_SHORT_SOFT,
                               ALC_FREQUENCY,
                               rate,
                               0};
  if (!OpenContext(e, attributes)) return false;
  e.loopback = true;
  return true;
}

std::vector<std::int16_t> RenderLoopback(int frames) {
  AudioEngine& e = Engine();
  std::vector<std::int16_t> out;
  if (!e.loopback || e.device == nullptr || frames <= 0) return out;
  auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(e.device, "alcRenderSamplesSOFT"));
  if (render == nullptr) return out;
  // Two interleaved 16-bit samples for each stereo frame.
  out.resize(static_cast<std::size_t>(frames) * 2);
  render(e.device, out.data(), frames);
  return out;
}
