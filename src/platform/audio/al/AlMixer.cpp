/*
 * Plays the active scene's sound sources through OpenAL, one OpenAL source per voice. Open must
 * succeed first; without a context Present does nothing. Each Present passes on a change of the
 * engine's pause, drops voices whose source is gone, then compares every source's play count with
 * the one its voice last heard to decide what to start or stop. Clips are loaded on first use and
 * their buffers shared between voices until the mixer is destroyed.
 */
#include "platform/audio/al/AlMixer.h"

#include <algorithm>

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/audio/SoundSource.h"
#include "platform/audio/WavInfo.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Assets.h"
#include "platform/render/Registry.h"

AlMixer::~AlMixer() {
    if (context == nullptr)
        return;
    // Sources go before buffers, since OpenAL won't delete a buffer still attached to a source.
    // The context is then released before it is destroyed, and destroyed before its device closes.
    for (Voice& voice : voices) {
        alSourceStop(voice.alSource);
        alDeleteSources(1, &voice.alSource);
    }
    for (auto& [clip, buffer] : buffers) {
        if (buffer != 0)
            alDeleteBuffers(1, &buffer);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context));
    alcCloseDevice(static_cast<ALCdevice*>(device));
}

Status AlMixer::Open() {
    ALCdevice* opened = alcOpenDevice(nullptr);
    if (opened == nullptr)
        return Status::Fail("no sound device; playing silently");
    ALCcontext* made = alcCreateContext(opened, nullptr);
    if (made == nullptr || alcMakeContextCurrent(made) == ALC_FALSE) {
        if (made != nullptr)
            alcDestroyContext(made);
        alcCloseDevice(opened);
        return Status::Fail("no sound context; playing silently");
    }
    // Stored only once both exist, so a failed Open leaves nothing half made for Present or the
    // destructor to use.
    device = opened;
    context = made;
    voices.reserve(64);
    return Status::Ok();
}

// The OpenAL buffer for a clip, loaded once. 0 stands for a clip with nothing to play, and is
// cached like the rest so the file isn't read again.
unsigned AlMixer::Buffer(const std::string& clip) {
    const auto found = buffers.find(clip);
    if (found != buffers.end())
        return found->second;
    unsigned buffer = 0;
    const Result<WavInfo> wav = ReadWav(AssetRoot::PathOf(clip), true);
    if (wav && !wav->samples.empty()) {
        const ALenum format = wav->channels == 2
                                  ? (wav->bitsPerSample == 16 ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8)
                                  : (wav->bitsPerSample == 16 ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8);
        alGenBuffers(1, &buffer);
        alBufferData(buffer, format, wav->samples.data(), static_cast<ALsizei>(wav->samples.size()),
                     wav->sampleRate);
    }
    // A clip that cannot load is remembered as silent; SoundSource already logged why.
    buffers.emplace(clip, buffer);
    return buffer;
}

void AlMixer::Start(Voice& voice, const SoundSource& source) {
    const unsigned buffer = source.clip.empty() ? 0u : Buffer(source.clip);
    // Stopped first, as OpenAL refuses a new buffer on a source that is playing or paused. It also
    // silences the previous clip when the new one has no buffer.
    alSourceStop(voice.alSource);
    if (buffer == 0)
        return;
    alSourcei(voice.alSource, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice.alSource, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
    alSourcef(voice.alSource, AL_GAIN, std::clamp(source.volume, 0.0f, 1.0f));
    // Positioned relative to the listener at distance zero, so the sound stays the same wherever
    // the listener is.
    alSourcei(voice.alSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice.alSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcePlay(voice.alSource);
}

void AlMixer::Present(Engine& engine) {
    if (context == nullptr)
        return;
    if (engine.IsPaused() != voicesHeld)
        HoldVoices(engine.IsPaused());
    // Nothing starts or is dropped while held. A Play made meanwhile is noticed by its count after
    // resuming, if the source is still playing then.
    if (voicesHeld)
        return;
    const std::vector<SoundSource*>& sources = Registry<SoundSource>::All();
    // Voices whose source is gone (destroyed, or another scene's) fall silent and go.
    for (std::size_t i = 0; i < voices.size();) {
        // The pointer must be found in the registry before it is followed, because a destroyed
        // source leaves it dangling.
        const bool alive = std::find(sources.begin(), sources.end(), voices[i].source) != sources.end() &&
                           &voices[i].source->Object().OwnerScene() == &engine.ActiveScene();
        if (alive) {
            ++i;
            continue;
        }
        alSourceStop(voices[i].alSource);
        alDeleteSources(1, &voices[i].alSource);
        // The next voice slides into this slot, so the index doesn't advance.
        voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (const SoundSource* source : sources) {
        if (&source->Object().OwnerScene() != &engine.ActiveScene())
            continue;
        auto voice =
            std::find_if(voices.begin(), voices.end(), [&](const Voice& v) { return v.source == source; });
        const bool playing = source->IsPlaying() && source->IsLive();
        if (voice == voices.end()) {
            if (!playing)
                continue;
            Voice fresh;
            fresh.source = source;
            alGenSources(1, &fresh.alSource);
            voices.push_back(fresh);
            // Taken again because push_back may have moved the voices.
            voice = voices.end() - 1;
        }
        // The count, not the playing flag, triggers a start, so calling Play on a sound already
        // playing restarts it.
        if (playing && voice->playCount != source->PlayCount()) {
            voice->playCount = source->PlayCount();
            Start(*voice, *source);
        } else if (!playing) {
            ALint state = 0;
            alGetSourcei(voice->alSource, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING)
                alSourceStop(voice->alSource);
            // Plays up to now count as heard, so only a later Play starts this voice again.
            voice->playCount = source->PlayCount();
        }
    }
}

// Resumes only voices that are paused: alSourcePlay on one that had already finished would play it
// again from the beginning.
void AlMixer::HoldVoices(bool hold) {
    voicesHeld = hold;
    for (const Voice& voice : voices) {
        ALint state = 0;
        alGetSourcei(voice.alSource, AL_SOURCE_STATE, &state);
        if (hold && state == AL_PLAYING)
            alSourcePause(voice.alSource);
        if (!hold && state == AL_PAUSED)
            alSourcePlay(voice.alSource);
    }
}

// Asks OpenAL rather than the sources, so voices that have ended or are paused don't count.
int AlMixer::PlayingVoices() const {
    int playing = 0;
    for (const Voice& voice : voices) {
        ALint state = 0;
        alGetSourcei(voice.alSource, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
            ++playing;
    }
    return playing;
}
