#pragma once
// How a killed stage object leaves: its body is queued for destruction, it
// leaves the level's list at once, its animation stops, and its node fades
// out and removes itself.
class EntityBase;
namespace kite {
class Node;
}

void fadeOutOfStage(EntityBase* entity, kite::Node* animation, float seconds);
