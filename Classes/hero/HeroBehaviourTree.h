#pragma once
// The hero's decisions, one frame at a time: a priority selector whose first
// branch runs while the hero is hit and whose second chooses, from the
// control word and what the hero touches, between climbing, pushing,
// jumping, moving and standing.
class HeroBase;
class ZQBevTreeNodePrioritySelector;

class HeroBehaviourTree {
 public:
  explicit HeroBehaviourTree(HeroBase* owner);
  ~HeroBehaviourTree();
  HeroBehaviourTree(const HeroBehaviourTree&) = delete;
  HeroBehaviourTree& operator=(const HeroBehaviourTree&) = delete;

  // Builds the nodes under the root; once, from the hero's init.
  void build();
  // Refreshes the input, runs the tree and lets the hero apply the result.
  void tick(float dt);

  ZQBevTreeNodePrioritySelector* getRoot() const { return root; }

 private:
  ZQBevTreeNodePrioritySelector* root;
  HeroBase* owner;
};
