/*
 * Mixes the active scene's sounds into a single channel. Follow reads the game side (listener,
 * volumes, pause and sources) and starts, aims or releases voices; Render turns those voices into
 * samples and moves the frame count on. A source's link and its voice name each other, and a
 * playing voice that no source claims during a Follow is faded out. Voices pass from Playing
 * through Releasing to Off, or straight to Off when a clip that does not loop ends.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMix.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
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
    // Room for the marks and the scratch block is made here, so that noting a mark or rendering
    // does not have to allocate.
    marks.reserve(MaxMarks);
    scratch.resize(ScratchFrames);
}

void Mixer::Follow(Engine& engine) {
    Scene& scene = engine.ActiveScene();
    // Without a main camera the listener stays where it last was.
    if (const Camera* camera = Camera::Main()) {
        listener = camera->Object().Position();
        facing = camera->Object().Forward();
    }
    for (const AudioMix* mix : engine.Live().audioMixes.All()) {
        // Only the first live mix of the active scene is read. With none, the last volumes and the
        // last scene pause both stay in force.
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
    // The old link's voice number and clip pointer belong to another mixer and its bank, so they
    // are dropped before anything below uses them.
    if (link.mixer != id)
        link = SoundSource::MixerLink{id, nullptr, -1, 0};
    // Loading here, as soon as a source exists, keeps file reads and rendering out of play.
    if (!source.clip.empty() && (link.clip == nullptr || link.clip->path != source.clip))
        link.clip = &bank.Get(source.clip);
    Voice* voice = nullptr;
    if (link.voice >= 0) {
        Voice& linked = voices[static_cast<std::size_t>(link.voice)];
        // The slot may have gone to another source or be fading out by now, so the number alone
        // does not prove that the voice is still this source's.
        if (linked.source == &source && linked.state == State::Playing)
            voice = &linked;
    }
    const bool playing = source.IsPlaying() && source.IsLive() && !source.clip.empty();
    // The play count tells a new play from one still running. A replay fades the old voice while a
    // new one starts, and a clip that has ended is not started again while the count stays the
    // same.
    if (playing && link.heardPlays != source.PlayCount()) {
        link.heardPlays = source.PlayCount();
        if (voice != nullptr)
            Release(*voice, FadeFrames);
        // An empty clip gets no voice, because MixVoice reads its samples without checking that
        // there are any.
        link.voice = link.clip->samples.empty() ? -1 : Start(source, *link.clip);
        voice = link.voice >= 0 ? &voices[static_cast<std::size_t>(link.voice)] : nullptr;
    } else if (!playing) {
        // Plays made while the source is silent or not live are counted as heard, so they do not
        // start late when it becomes live.
        link.heardPlays = source.PlayCount();
        if (voice != nullptr)
            Release(*voice, voice->music ? SecondsToFrames(MusicFadeSeconds) : FadeFrames);
        voice = nullptr;
    }
    if (voice != nullptr) {
        seen[static_cast<std::size_t>(link.voice)] = true;
        Aim(*voice, source);
    }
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
        // With music at gain 0.1 and effects at 0.2 and 0.5, the effect at 0.2 is dropped although
        // the music is quieter.
        const bool better = victim == nullptr || (victim->music && !v.music) ||
                            (victim->music == v.music &&
                             (v.targetGain < victim->targetGain ||
                              (v.targetGain == victim->targetGain && v.startedAt < victim->startedAt)));
        if (better)
            victim = &v;
    }
    // The victim stops counting as playing at once but keeps its slot until its fade ends, so the
    // new voice needs another one.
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
    // The step is sized for a full swing from 0 to 1 over the glide time; a smaller change arrives
    // sooner.
    voice.gainStep =
        1.0f / static_cast<float>(SecondsToFrames(voice.music ? MusicGlideSeconds : EffectGlideSeconds));
    voice.envelopeStep =
        1.0f / static_cast<float>(voice.music ? SecondsToFrames(MusicFadeSeconds) : FadeFrames);
    Aim(voice, source);
    // Starts at the aimed gain, so the glide acts only on later changes of volume or position.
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
        // Full gain up to NearDistance, then falling with distance: half at twice that distance, a
        // quarter at four times.
        if (distance > NearDistance)
            gain *= NearDistance / distance;
        // At the listener's own position there is no direction to divide out, so the facing loss
        // is skipped.
        if (distance > 1e-4f) {
            // Zero for sounds in front or directly to the side, rising to 1 straight behind when
            // facing has unit length.
            const float behind = std::max(0.0f, -glm::dot(away / distance, facing));
            gain *= 1.0f - BehindLoss * behind;
        }
    }
    voice.targetGain = gain;
    // The lower bound keeps the position moving forward, so a clip that does not loop does reach
    // its end.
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
    std::fill(out.begin(), out.end(), 0.0f);
    const std::uint64_t first = rendered;
    // A paused voice advances only for the frames its fade still needs: at a pauseGain of 0.25
    // that is a quarter of FadeFrames, and nothing is mixed in after that.
    if (!paused || pauseGain > 0.0f) {
        // Once a pause has faded out, the game's voices hold where they are.
        const std::size_t live =
            paused ? std::min(out.size(), static_cast<std::size_t>(std::ceil(pauseGain * FadeFrames)))
                   : out.size();
        for (Voice& voice : voices) {
            if (voice.state != State::Off && !voice.overPause)
                MixVoice(voice, out.first(live));
        }
        const float target = paused ? 0.0f : 1.0f;
        const float step = 1.0f / FadeFrames;
        for (float& o : out) {
            pauseGain += std::clamp(target - pauseGain, -step, step);
            o *= pauseGain;
        }
    }
    // These come after the pause gain has been applied to the buffer, so a pause does not fade
    // them.
    for (Voice& voice : voices) {
        if (voice.state != State::Off && voice.overPause)
            MixVoice(voice, out);
    }
    // Several loud voices can sum past full scale; the clamp also keeps the 16-bit conversion
    // within range.
    for (float& o : out)
        o = std::clamp(o, -1.0f, 1.0f);
    // Moved on only at the end, so marks noted while mixing carry the first frame of this block.
    rendered = first + out.size();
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
    // Once the list is full further marks are dropped, which keeps push_back within the reserved
    // room.
    if (marks.size() < MaxMarks)
        marks.push_back(Mark{rendered, kind, voice.clip, voice.source});
}
