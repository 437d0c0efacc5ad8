#include "platform/render/Camera.h"
#include "platform/render/InterpolatedPose.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/EngineTypes.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fader.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

// Registered in EngineTypes.cpp already: BoxCollider, SphereCollider, CapsuleCollider,
// MeshCollider, Body, SoundSource, ParticleEffect, Animator with its AnimatorState records,
// TextLabel, Button. A type registered twice makes TypeRegistry::Check fail.
void RegisterRenderTypes(TypeRegistry& registry) {
    registry.Component<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("color", &MeshRenderer::color)
        .Field("emission", &MeshRenderer::emission)
        .Field("unlit", &MeshRenderer::unlit)
        .Field("dither", &MeshRenderer::dither)
        .Field("ditherNear", &MeshRenderer::ditherNear);
    registry.Component<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("narrowestAspect", &Camera::narrowestAspect)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("clearColor", &Camera::clearColor)
        .Field("fogStart", &Camera::fogStart)
        .Field("fogEnd", &Camera::fogEnd)
        .Field("depth", &Camera::depth);
    registry.Component<InterpolatedPose>("InterpolatedPose")
        .Field("followPositionOf", &InterpolatedPose::followPositionOf);
    registry.Component<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambient", &Light::ambient);

    registry.Component<Canvas>("Canvas")
        .Field("referenceWidth", &Canvas::referenceWidth, FieldRule::NonZero)
        .Field("referenceHeight", &Canvas::referenceHeight, FieldRule::NonZero)
        .Field("match", &Canvas::match)
        .Field("sortOrder", &Canvas::sortOrder);
    registry.Component<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("position", &RectTransform::position)
        .Field("size", &RectTransform::size)
        .Field("scale", &RectTransform::scale)
        .Field("coversInsets", &RectTransform::coversInsets);
    registry.Component<Image>("Image")
        .Field("color", &Image::color)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("shape", &Image::shape)
        .Field("texture", &Image::texture, FieldRule::Asset)
        .Field("outlineColor", &Image::outlineColor)
        .Field("outlineWidth", &Image::outlineWidth)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("raycastTarget", &Image::raycastTarget);
    registry.Component<Fader>("Fader")
        .Field("from", &Fader::from)
        .Field("to", &Fader::to)
        .Field("seconds", &Fader::seconds)
        .Field("delay", &Fader::delay);
}
