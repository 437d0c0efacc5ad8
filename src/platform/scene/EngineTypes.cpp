#include "platform/scene/EngineTypes.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioMix.h"
#include "platform/audio/SoundSource.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

void RegisterEngineTypes(TypeRegistry& registry) {
    registry.Component<BoxCollider>("BoxCollider")
        .Field("isTrigger", &BoxCollider::isTrigger)
        .Setter("enabled", &BoxCollider::SetEnabled)
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
    registry.Component<SphereCollider>("SphereCollider")
        .Field("isTrigger", &SphereCollider::isTrigger)
        .Setter("enabled", &SphereCollider::SetEnabled)
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
    registry.Component<CapsuleCollider>("CapsuleCollider")
        .Field("isTrigger", &CapsuleCollider::isTrigger)
        .Setter("enabled", &CapsuleCollider::SetEnabled)
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    registry.Component<MeshCollider>("MeshCollider")
        .Field("isTrigger", &MeshCollider::isTrigger)
        .Setter("enabled", &MeshCollider::SetEnabled)
        .Field("vertices", &MeshCollider::vertices)
        .Field("indices", &MeshCollider::indices)
        .Field("mesh", &MeshCollider::mesh);
    registry.Component<Body>("Body");

    registry.Component<SoundSource>("SoundSource")
        .Field("clip", &SoundSource::clip, FieldRule::Asset)
        .Field("playOnActivate", &SoundSource::playOnActivate)
        .Field("loop", &SoundSource::loop)
        .Field("volume", &SoundSource::volume)
        .Field("pitch", &SoundSource::pitch, FieldRule::NonZero)
        .Field("isMusic", &SoundSource::isMusic)
        .Field("spatial", &SoundSource::spatial)
        .Field("playsWhilePaused", &SoundSource::playsWhilePaused)
        .Field("ducksMusic", &SoundSource::ducksMusic)
        .Operation("Play", &SoundSource::Play)
        .Operation("Stop", &SoundSource::Stop);
    registry.Component<AudioMix>("AudioMix")
        .Field("musicVolume", &AudioMix::musicVolume)
        .Field("effectsVolume", &AudioMix::effectsVolume)
        .Operation("Pause", &AudioMix::Pause)
        .Operation("Resume", &AudioMix::Resume);

    registry.Component<ParticleEffect>("ParticleEffect")
        .Field("playOnActivate", &ParticleEffect::playOnActivate)
        .Field("loop", &ParticleEffect::loop)
        .Field("duration", &ParticleEffect::duration)
        .Field("count", &ParticleEffect::count)
        .Field("speed", &ParticleEffect::speed)
        .Field("size", &ParticleEffect::size)
        .Field("color", &ParticleEffect::color)
        .Field("endColor", &ParticleEffect::endColor)
        .Field("gravity", &ParticleEffect::gravity)
        .Field("shape", &ParticleEffect::shape)
        .Field("sprite", &ParticleEffect::sprite)
        .Field("followObject", &ParticleEffect::followObject)
        .Operation("Play", &ParticleEffect::Play)
        .Operation("Stop", &ParticleEffect::Stop);

    registry.Record<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("trigger", &AnimatorState::trigger)
        .Field("whenBool", &AnimatorState::whenBool)
        .Field("boolValue", &AnimatorState::boolValue)
        .Field("motion", &AnimatorState::motion)
        .Field("speed", &AnimatorState::speed)
        .Field("amount", &AnimatorState::amount)
        .Field("seconds", &AnimatorState::seconds)
        .Field("next", &AnimatorState::next)
        .Field("onEnter", &AnimatorState::onEnter);
    registry.Component<Animator>("Animator")
        .Field("states", &Animator::states)
        .Operation("SetTrigger", &Animator::SetTrigger)
        .Operation("Play", &Animator::Play);

    registry.Component<TextLabel>("TextLabel")
        .Field("text", &TextLabel::text)
        .Field("fontSize", &TextLabel::fontSize)
        .Field("color", &TextLabel::color)
        .Field("align", &TextLabel::align)
        .Field("verticalAlign", &TextLabel::verticalAlign)
        .Field("wrap", &TextLabel::wrap)
        .Field("shadowColor", &TextLabel::shadowColor)
        .Operation("SetText", &TextLabel::SetText);

    registry.Component<Button>("Button")
        .Field("onPress", &Button::onPress)
        .Field("interactable", &Button::interactable)
        .Operation("Press", &Button::Press);

    RegisterRenderTypes(registry);
}
