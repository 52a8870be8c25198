/*
 * Hands each new registry to the animation code for its first registrations.
 */
#include "core/class_registry.h"

#include "core/animation.h"

namespace brasa {

ClassRegistry::ClassRegistry() { registerAnimationClasses(*this); }

}  // namespace brasa
