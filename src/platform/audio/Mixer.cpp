#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMix.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/LiveList.h"

namespace {

constexpr float EffectGlideSeconds = 0.02f;
constexpr std::size_t ScratchFrames = 4096;

// At least one frame, because callers divide by the result.
int SecondsToFrames(float seconds) {
    return std::max(1, static_cast<int>(seconds * static_cast<float>(Mixer::Rate)));
}

// Ids start at 1 and each mixer gets its own, so a source can tell a link made by an earlier mixer
// even if a new one occupies the same address.
std::uint64_t NextMixerId() {
    static std::uint64_t last = 0;
    return ++last;
}

}  // namespace

Mixer::Mixer() : id(NextMixerId()), bank(Rate) {
    marks.reserve(MaxMarks);
    scratch.resize(ScratchFrames);
    musicBus.resize(ScratchFrames);
    duckGains.resize(ScratchFrames);
    pauseGains.resize(ScratchFrames);
    voiceScratch.resize(ScratchFrames);
}

void Mixer::Follow(Engine& engine) {
    Scene& scene = engine.ActiveScene();
    if (const Camera* camera = Camera::Main()) {
        listener = camera->Object().Position();
        facing = camera->Object().Forward();
    }
    for (const AudioMix* mix : engine.Live().audioMixes.All()) {
        if (!mix->IsLive() || &mix->Object().OwnerScene() != &scene)
            continue;
        SetVolumes(mix->musicVolume, mix->effectsVolume);
        pausedByScene = mix->IsPaused();
        break;
    }
    // Sound holds while game time stands still, whoever paused it.
    const bool hold = pausedByScene || engine.IsPaused();
    if (hold != paused)
        hold ? Pause() : Resume();
    ++follows;
    seen.fill(false);
    for (SoundSource* source : engine.Live().soundSources.All()) {
        if (&source->Object().OwnerScene() == &scene)
            FollowSource(*source);
    }
    // A voice nobody claimed lost its source: destroyed, or left behind by a scene change.
    for (std::size_t i = 0; i < voices.size(); ++i) {
        if (voices[i].state == State::Playing && !seen[i])
            Release(voices[i], voices[i].music ? SecondsToFrames(MusicFadeSeconds) : FadeFrames);
    }
}

void Mixer::FollowSource(SoundSource& source) {
    SoundSource::MixerLink& link = source.Link();
    if (link.mixer != id)
        link = SoundSource::MixerLink{id, nullptr, -1, 0, false};
    // Loading here, as soon as a source exists, keeps file reads and rendering out of play.
    if (!source.clip.empty() && (link.clip == nullptr || link.clip->path != source.clip))
        link.clip = &bank.Get(source.clip);
    Voice* voice = nullptr;
    if (link.voice >= 0) {
        Voice& linked = voices[static_cast<std::size_t>(link.voice)];
        if (linked.source == &source && linked.state == State::Playing)
            voice = &linked;
    }
    const bool playing = source.IsPlaying() && source.IsLive() && !source.clip.empty();
    // A loop heard through another source's voice goes on by itself once that voice ends.
    const bool partnerGone = link.shared && link.voice >= 0 &&
                             (voices[static_cast<std::size_t>(link.voice)].state != State::Playing ||
                              voices[static_cast<std::size_t>(link.voice)].clip != link.clip);
    if (playing && (link.heardPlays != source.PlayCount() || (partnerGone && source.loop))) {
        link.heardPlays = source.PlayCount();
        link.shared = false;
        if (voice != nullptr)
            Release(*voice, FadeFrames);
        if (link.clip->samples.empty()) {
            link.voice = -1;
        } else if (const int partner = SameStartVoice(source, *link.clip); partner >= 0) {
            // Identical sounds started together would only add up to a louder one.
            link.voice = partner;
            link.shared = true;
            if (marks.size() < MaxMarks)
                marks.push_back(
                    Mark{rendered + LookaheadFrames, MarkKind::Joined, link.clip, &source, false});
        } else {
            link.voice = Start(source, *link.clip);
        }
        voice = link.voice >= 0 && !link.shared ? &voices[static_cast<std::size_t>(link.voice)] : nullptr;
    } else if (!playing) {
        link.heardPlays = source.PlayCount();
        link.shared = false;
        if (voice != nullptr)
            Release(*voice, voice->music ? SecondsToFrames(MusicFadeSeconds) : FadeFrames);
        voice = nullptr;
    }
    if (voice != nullptr) {
        seen[static_cast<std::size_t>(link.voice)] = true;
        Aim(*voice, source);
    }
}

int Mixer::SameStartVoice(const SoundSource& source, const Clip& clip) const {
    for (std::size_t i = 0; i < voices.size(); ++i) {
        const Voice& v = voices[i];
        if (v.state == State::Playing && v.clip == &clip && v.startedInFollow == follows &&
            v.music == source.isMusic && v.loop == source.loop && v.pitch == source.pitch)
            return static_cast<int>(i);
    }
    return -1;
}

int Mixer::Start(SoundSource& source, const Clip& clip) {
    // Over the cap, the quietest effect goes first, the oldest of equals; music only when
    // nothing else is left to drop.
    int playing = 0;
    Voice* victim = nullptr;
    for (Voice& v : voices) {
        if (v.state != State::Playing)
            continue;
        ++playing;
        const bool better = victim == nullptr || (victim->music && !v.music) ||
                            (victim->music == v.music &&
                             (v.targetGain < victim->targetGain ||
                              (v.targetGain == victim->targetGain && v.startedAt < victim->startedAt)));
        if (better)
            victim = &v;
    }
    if (playing >= MaxVoices && victim != nullptr)
        Release(*victim, FadeFrames);
    const int slot = FreeSlot();
    Voice& voice = voices[static_cast<std::size_t>(slot)];
    voice = Voice{};
    voice.state = State::Playing;
    voice.clip = &clip;
    voice.source = &source;
    voice.music = source.isMusic;
    voice.overPause = source.playsWhilePaused;
    voice.startedAt = rendered;
    voice.startedInFollow = follows;
    voice.gainStep =
        1.0f / static_cast<float>(SecondsToFrames(voice.music ? MusicGlideSeconds : EffectGlideSeconds));
    voice.envelopeStep =
        1.0f / static_cast<float>(voice.music ? SecondsToFrames(MusicFadeSeconds) : FadeFrames);
    Aim(voice, source);
    voice.gain = voice.targetGain;
    Note(MarkKind::Start, voice);
    return slot;
}

int Mixer::FreeSlot() {
    int quietest = 0;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        if (voices[i].state == State::Off)
            return static_cast<int>(i);
        if (voices[i].state == State::Releasing &&
            voices[i].envelope < voices[static_cast<std::size_t>(quietest)].envelope)
            quietest = static_cast<int>(i);
    }
    // Every slot fades out after steals: cut the one nearest to silence.
    Note(MarkKind::End, voices[static_cast<std::size_t>(quietest)]);
    return quietest;
}

void Mixer::Release(Voice& voice, int frames) {
    if (voice.state == State::Off)
        return;
    const float step = -1.0f / static_cast<float>(frames);
    // A fade can be hurried but not slowed. One running over 100 frames has a step of -0.01: a
    // request for 400 frames (-0.0025) is ignored, one for 50 (-0.02) takes over.
    if (voice.state == State::Releasing && voice.envelopeStep <= step)
        return;
    voice.state = State::Releasing;
    voice.envelopeStep = step;
    Note(MarkKind::Release, voice);
}

void Mixer::Aim(Voice& voice, const SoundSource& source) const {
    float gain = std::clamp(source.volume, 0.0f, 1.0f) * (voice.music ? musicVolume : effectsVolume);
    if (source.spatial) {
        const glm::vec3 away = source.Object().Position() - listener;
        const float distance = glm::length(away);
        float share = 1.0f;
        if (distance > NearDistance)
            share *= NearDistance / distance;
        if (distance > 1e-4f) {
            const float behind = std::max(0.0f, -glm::dot(away / distance, facing));
            share *= 1.0f - BehindLoss * behind;
        }
        gain *= source.ducksMusic ? std::max(share, CarryShare) : share;
    }
    voice.targetGain = gain;
    voice.ducksMusic = source.ducksMusic && !voice.music;
    voice.pitch = std::clamp(source.pitch, 0.25f, 4.0f);
    voice.loop = source.loop;
}

void Mixer::MixVoice(Voice& voice, std::span<float> out) {
    const std::vector<float>& samples = voice.clip->samples;
    const std::size_t size = samples.size();
    const double length = static_cast<double>(size);
    // A loop that was not written to join its start fades at its seam like any clip end.
    const bool fadesAtEdges = !voice.loop || !voice.clip->seamless;
    for (float& o : out) {
        const auto index = static_cast<std::size_t>(voice.position);
        const float frac = static_cast<float>(voice.position - static_cast<double>(index));
        // The last sample blends into the first when looping; otherwise it has no neighbour and is
        // held.
        const std::size_t next = index + 1 < size ? index + 1 : (voice.loop ? 0 : index);
        const float x = samples[index] + (samples[next] - samples[index]) * frac;
        float edge = 1.0f;
        if (fadesAtEdges) {
            const double left = (length - voice.position) / FadeFrames;
            // Only a loop fades in at its edge. Both edges are measured in clip samples, so at
            // pitch 2 they pass in half as many output frames.
            const double entered = voice.loop ? voice.position / FadeFrames : 1.0;
            edge = static_cast<float>(std::clamp(std::min(left, entered), 0.0, 1.0));
        }
        voice.gain += std::clamp(voice.targetGain - voice.gain, -voice.gainStep, voice.gainStep);
        voice.envelope = std::clamp(voice.envelope + voice.envelopeStep, 0.0f, 1.0f);
        // Added, not assigned: voices share the buffer, which Render clears first.
        o += x * voice.gain * voice.envelope * edge;
        if (voice.state == State::Releasing && voice.envelope <= 0.0f) {
            voice.state = State::Off;
            Note(MarkKind::End, voice);
            return;
        }
        voice.position += voice.pitch;
        if (voice.position >= length) {
            if (!voice.loop) {
                voice.state = State::Off;
                Note(MarkKind::End, voice);
                return;
            }
            // Keeps the overshoot instead of going back to 0, so the loop holds its length: with
            // 1000 samples, position 1000.5 becomes 0.5.
            voice.position -= length;
        }
    }
}

void Mixer::Render(std::span<float> out) {
    for (std::size_t done = 0; done < out.size();) {
        const std::size_t count = std::min(ScratchFrames, out.size() - done);
        RenderBlock(out.subspan(done, count));
        done += count;
    }
}

float Mixer::DuckTarget() const {
    // Weighed by how loud each clip is: the music by what it is about to play, a ducking
    // sound by its opening (its fading tail asks nothing of the music). So the music goes
    // down only as far as it must, and the margin holds at every pair of volumes.
    float music = 0.0f;
    for (const Voice& v : voices) {
        if (v.state == State::Playing && v.music)
            music += v.targetGain * v.clip->RmsAhead(v.position, v.pitch, v.loop);
    }
    if (music <= 0.0f)
        return 1.0f;
    const float margin = std::pow(10.0f, -DuckMarginDb / 20.0f);
    float target = 1.0f;
    for (const Voice& v : voices) {
        if (v.state != State::Playing || !v.ducksMusic || v.targetGain <= 0.0f)
            continue;
        const float level = v.targetGain * v.clip->RmsAhead(0.0, v.pitch, v.loop);
        if (level > 0.0f)
            target = std::min(target, level * margin / music);
    }
    return target;
}

void Mixer::MixInto(Voice& voice, std::span<float> out, std::span<const float> scale) {
    if (!keepStems) {
        MixVoice(voice, out);
        return;
    }
    const std::span<float> alone(voiceScratch.data(), out.size());
    std::fill(alone.begin(), alone.end(), 0.0f);
    const Clip* clip = voice.clip;
    const bool music = voice.music;
    MixVoice(voice, alone);
    std::vector<float>& stem = music ? musicStem : clipStems[clip->path];
    const std::size_t at = static_cast<std::size_t>(rendered) + LookaheadFrames;
    if (stem.size() < at + out.size())
        stem.resize(at + out.size(), 0.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] += alone[i];
        stem[at + i] += alone[i] * (scale.empty() ? 1.0f : scale[i]);
    }
}

void Mixer::RenderBlock(std::span<float> out) {
    const std::size_t n = out.size();
    std::fill(out.begin(), out.end(), 0.0f);
    const std::span<float> music(musicBus.data(), n);
    std::fill(music.begin(), music.end(), 0.0f);
    const float startPause = pauseGain;
    const float duckTarget = DuckTarget();
    const float duckDown = 1.0f / static_cast<float>(SecondsToFrames(DuckAttackSeconds));
    const float duckUp = 1.0f / static_cast<float>(SecondsToFrames(DuckReleaseSeconds));
    const float pauseTarget = paused ? 0.0f : 1.0f;
    const float pauseStep = 1.0f / FadeFrames;
    for (std::size_t i = 0; i < n; ++i) {
        duckGain += std::clamp(duckTarget - duckGain, -duckDown, duckUp);
        pauseGain += std::clamp(pauseTarget - pauseGain, -pauseStep, pauseStep);
        pauseGains[i] = pauseGain;
        duckGains[i] = duckGain * pauseGain;
    }
    if (!paused || startPause > 0.0f) {
        // Once a pause has faded out, the game's voices hold where they are.
        const std::size_t live =
            paused ? std::min(n, static_cast<std::size_t>(std::ceil(startPause * FadeFrames))) : n;
        const std::span<const float> musicScale(duckGains.data(), live);
        const std::span<const float> effectScale(pauseGains.data(), live);
        for (Voice& voice : voices) {
            if (voice.state != State::Off && !voice.overPause)
                MixInto(voice, (voice.music ? music : out).first(live),
                        voice.music ? musicScale : effectScale);
        }
        for (std::size_t i = 0; i < n; ++i)
            out[i] = out[i] * pauseGains[i] + music[i] * duckGains[i];
    }
    for (Voice& voice : voices) {
        if (voice.state != State::Off && voice.overPause)
            MixInto(voice, out, {});
    }
    Limit(out);
    rendered += n;
}

void Mixer::Limit(std::span<float> out) {
    // Aim a little under the ceiling, so no sample sits on it.
    constexpr float Aim = Ceiling * 0.98f;
    constexpr std::size_t Window = LookaheadFrames + 1;
    static const float release = 1.0f - std::exp(-1.0f / (0.08f * static_cast<float>(Rate)));
    for (float& o : out) {
        const float in = std::abs(o);
        delayed[windowAt] = o;
        needed[windowAt] = in > Aim ? Aim / in : 1.0f;
        sinceHot = in > Aim ? 0 : std::min(sinceHot + 1, LookaheadFrames + 1);
        windowAt = (windowAt + 1) % Window;
        // windowAt is now the oldest sample, the one leaving: the gain may fall no faster
        // than a straight ramp that meets every later peak's need in time.
        float bound = 1.0f;
        if (sinceHot <= LookaheadFrames) {
            for (std::size_t k = 0; k < Window; ++k) {
                const float need = needed[(windowAt + k) % Window];
                if (need < 1.0f)
                    bound = std::min(bound, need + (1.0f - need) * static_cast<float>(k) / LookaheadFrames);
            }
        }
        limitGain = std::min(bound, limitGain + (1.0f - limitGain) * release);
        o = std::clamp(delayed[windowAt] * limitGain, -Ceiling, Ceiling);
    }
}

void Mixer::Render(std::span<std::int16_t> out) {
    // Works in blocks of the scratch size, so a request of 10000 frames is rendered as 4096, 4096
    // and 1808.
    for (std::size_t done = 0; done < out.size();) {
        const std::size_t count = std::min(scratch.size(), out.size() - done);
        const std::span<float> block(scratch.data(), count);
        Render(block);
        for (std::size_t i = 0; i < count; ++i)
            out[done + i] = static_cast<std::int16_t>(block[i] * 32767.0f);
        done += count;
    }
}

// Only sets the flag; Render does the fade. Follow compares this flag with the scene's and the
// engine's pause, so a pause set here lasts past the next Follow only if one of those holds too.
void Mixer::Pause() {
    paused = true;
}

void Mixer::Resume() {
    paused = false;
}

void Mixer::SetVolumes(float music, float effects) {
    musicVolume = std::clamp(music, 0.0f, 1.0f);
    effectsVolume = std::clamp(effects, 0.0f, 1.0f);
}

int Mixer::PlayingVoices() const {
    return static_cast<int>(std::count_if(voices.begin(), voices.end(),
                                          [](const Voice& v) { return v.state == State::Playing; }));
}

// Also counts voices that are fading out, so it can exceed PlayingVoices.
int Mixer::SoundingVoices() const {
    return static_cast<int>(
        std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.state != State::Off; }));
}

void Mixer::Note(MarkKind kind, const Voice& voice) {
    if (marks.size() < MaxMarks)
        marks.push_back(Mark{rendered + LookaheadFrames, kind, voice.clip, voice.source, voice.music});
}
