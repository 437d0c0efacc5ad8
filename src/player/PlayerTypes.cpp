#include "player/PlayerTypes.h"

#include "platform/audio/SoundSource.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/render/Camera.h"
#include "platform/scene/TypeRegistry.h"
#include "player/CameraHide.h"
#include "player/Collectable.h"
#include "player/Detector.h"
#include "player/Evade.h"
#include "player/FollowCamera.h"
#include "player/KeepRunnerAtBottom.h"
#include "player/Magnet.h"
#include "player/MoveAhead.h"
#include "player/PlayerComponent.h"
#include "player/RotateAxisZ.h"
#include "player/Shield.h"
#include "player/Test.h"

void RegisterPlayerTypes(TypeRegistry& registry) {
    registry.Component<PlayerComponent>("PlayerComponent");
    registry.Component<MoveAhead>("MoveAhead").Field("speed", &MoveAhead::speed);
    registry.Component<RotateAxisZ>("RotateAxisZ")
        .Field("rotSpeed", &RotateAxisZ::rotSpeed)
        .Field("maxSpeed", &RotateAxisZ::maxSpeed)
        .Field("speed", &RotateAxisZ::speed)
        .Field("center", &RotateAxisZ::center)
        .Field("modificadorDeVel", &RotateAxisZ::modificadorDeVel);
    registry.Component<Detector>("Detector")
        .Field("izquierda", &Detector::izquierda)
        .Field("derecha", &Detector::derecha)
        .Field("reductor", &Detector::reductor, FieldRule::NonZero);
    registry.Component<FollowCamera>("FollowCamera").Field("player", &FollowCamera::player);
    registry.Component<Test>("Test").Field("camara", &Test::camara).Field("velocity", &Test::velocity);
    registry.Component<KeepRunnerAtBottom>("KeepRunnerAtBottom").Field("rig", &KeepRunnerAtBottom::rig);
    registry.Component<CameraHide>("CameraHide");
    registry.Component<Evade>("Evade");
    registry.Component<Collectable>("Collectable")
        .Field("audioClip", &Collectable::audioClip)
        .Field("ps", &Collectable::ps);
    registry.Component<Magnet>("Magnet")
        .Field("magnetForce", &Magnet::magnetForce)
        .Field("devMagnet", &Magnet::devMagnet);
    registry.Component<Shield>("Shield")
        .Field("radius", &Shield::radius)
        .Field("player", &Shield::player)
        .Field("c_R", &Shield::c_R)
        .Field("shieldPs", &Shield::shieldPs)
        .Field("shieldSource", &Shield::shieldSource);
}
