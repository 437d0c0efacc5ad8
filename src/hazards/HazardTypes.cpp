#include "hazards/HazardTypes.h"

#include "hazards/Explosion.h"
#include "hazards/LandingMark.h"
#include "hazards/MinaSpawn.h"
#include "hazards/Mine.h"
#include "hazards/Missile.h"
#include "hazards/Muralla.h"
#include "hazards/SpawnTorpedos.h"
#include "hazards/Torpedo.h"
#include "hazards/TorpedoPooler.h"
#include "hazards/TriggerSpawn.h"
#include "hazards/VillainCannon.h"
#include "hazards/VillainMove.h"
#include "platform/audio/SoundSource.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/scene/TypeRegistry.h"

void RegisterHazardTypes(TypeRegistry& registry) {
    registry.Record<TorpedoPooler::Pool>("Pool")
        .Field("tag", &TorpedoPooler::Pool::tag)
        .Field("prefab", &TorpedoPooler::Pool::prefab)
        .Field("size", &TorpedoPooler::Pool::size);
    registry.Component<TorpedoPooler>("TorpedoPooler").Field("pools", &TorpedoPooler::pools);
    registry.Component<TriggerSpawn>("TriggerSpawn");

    registry.Component<Torpedo>("Torpedo")
        .Field("tipoDeTorpedo", &Torpedo::tipoDeTorpedo)
        .Field("speed", &Torpedo::speed)
        .Field("rotSpeed", &Torpedo::rotSpeed)
        .Field("torpedito", &Torpedo::torpedito)
        .Field("particle", &Torpedo::particle);
    registry.Component<SpawnTorpedos>("SpawnTorpedos")
        .Field("theTag", &SpawnTorpedos::theTag)
        .Field("spawnPoints", &SpawnTorpedos::spawnPoints)
        .Operation("ShootTorpedos", &SpawnTorpedos::ShootTorpedos);

    registry.Component<Missile>("Missile")
        .Field("speed", &Missile::speed)
        .Field("minDistance", &Missile::minDistance)
        .Field("misilito", &Missile::misilito)
        .Field("particle", &Missile::particle);

    registry.Component<Mine>("Mine").Field("minita", &Mine::minita).Field("particulas", &Mine::particulas);
    registry.Component<MinaSpawn>("MinaSpawn")
        .Field("theTag", &MinaSpawn::theTag)
        .Field("objsMinas", &MinaSpawn::objsMinas);
    registry.Component<LandingMark>("LandingMark")
        .Field("launcher", &LandingMark::launcher)
        .Field("mark", &LandingMark::mark)
        .Field("flightSeconds", &LandingMark::flightSeconds);

    registry.Component<VillainCannon>("VillainCannon")
        .Field("cannon", &VillainCannon::cannon)
        .Field("canonSpeed", &VillainCannon::canonSpeed)
        .Field("rotSpeed", &VillainCannon::rotSpeed)
        .Field("eje", &VillainCannon::eje)
        .Field("shotsFired", &VillainCannon::shotsFired)
        .Field("fireRate", &VillainCannon::fireRate)
        .Field("theTag", &VillainCannon::theTag)
        .Operation("EndCanon", &VillainCannon::EndCanon);

    registry.Component<VillainMove>("VillainMove")
        .Field("origins", &VillainMove::origins)
        .Field("centro", &VillainMove::centro)
        .Field("rayDist", &VillainMove::rayDist)
        .Field("movSpeed", &VillainMove::movSpeed);
    registry.Component<Muralla>("Muralla");
    registry.Component<Explosion>("Explosion");
}
