// The audio output on OpenAL Soft: one device and context for the whole run, and one voice
// (a source with one buffer holding the whole sound) per effect or piece. Without a sound
// device nothing plays and everything else goes on; the device is looked for again at most
// every few seconds, never every frame, and the libraries underneath are kept from
// writing their complaints to standard error each time.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/pcm_decode.h"

// One source and its buffer; zero ids mean none.
struct Voice {
  unsigned source = 0;
  unsigned buffer = 0;
  explicit operator bool() const { return source != 0; }
};

// Seconds between two attempts to open a sound device after one failed.
constexpr double kAudioRetrySeconds = 5.0;

// True when a device and context are there; opens the default device when none is and
// the last attempt lies kAudioRetrySeconds back. The first failure is logged once until
// the audio is closed.
bool EnsureAudioEngine();
// Destroys the context and closes the device. Every voice must be destroyed first.
void CloseAudio();
// How many times a device has been asked for since the start (tests and benchmarks).
int AudioEngineAttempts();

// The clock the retry interval is measured on, in seconds; tests substitute their own.
using AudioClock = double (*)();
void SetAudioClock(AudioClock clock);

// Uploads the samples into a new buffer with a new source for them: mono sources play
// centred (relative to the listener, at its position). Returns none without a device, or
// for a format OpenAL cannot take (more than two channels).
Voice CreateVoice(const PcmBuffer& pcm);
// Plays the whole buffer from its start, once or looping without end, at volume 0..100.
void SubmitAndStart(const Voice& voice, bool loop, float volume);
bool VoicePlaying(const Voice& voice);
void StopVoice(const Voice& voice);
// Volume 0..100 (clamped), applied at once.
void SetVoiceVolume(const Voice& voice, float volume);
// Playback speed and pitch together, 0.5..2 (clamped), applied at once.
void SetVoicePitch(const Voice& voice, float pitch);
void DestroyVoice(Voice& voice);
// Seconds played into the buffer (0 when stopped).
double VoiceSeconds(const Voice& voice);
// The source's gain 0..1 and loop flag as OpenAL holds them.
float VoiceGain(const Voice& voice);
bool VoiceLooping(const Voice& voice);

// A loopback device in place of the sound card: the mix is rendered into memory on request
// (stereo 16-bit at `rate`). Closes any open device first. For tests and measurements.
bool OpenLoopbackAudio(int rate);
// Mixes `frames` stereo frames on the loopback device; empty without one.
std::vector<std::int16_t> RenderLoopback(int frames);
