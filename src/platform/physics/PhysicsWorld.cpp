#include "platform/physics/PhysicsWorld.h"

struct PhysicsWorld::Impl {};

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step(Scene& /*scene*/) {}
