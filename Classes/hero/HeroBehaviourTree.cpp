/*
 * Builds and runs the hero's tree: a root priority selector holding a guarded sequence for being
 * hit, ahead of a guarded selector of player-controlled leaves. Each tick pulls a fresh input
 * record from the owner, runs the tree on it, then hands the output back to the owner, so the
 * owner must outlive the tree.
 */
#include "hero/HeroBehaviourTree.h"

#include "ZQBevTreeNodeFactory.h"
#include "hero/HeroBase.h"
#include "hero/HeroBehaviourConditions.h"
#include "hero/HeroBehaviourLeaves.h"

HeroBehaviourTree::HeroBehaviourTree(HeroBase* owner)
    : root(new ZQBevTreeNodePrioritySelector(nullptr, nullptr)), owner(owner) {
  root->setName("根节点");
}

HeroBehaviourTree::~HeroBehaviourTree() { delete root; }

namespace {

template <class Leaf>
void addHeroLeaf(ZQBevTreeNode* parent, const char* name, ZQBevTreePrecondition* precondition) {
  // When the leaf cannot be made, the precondition was never handed to any node, so it is deleted
  // here. A null precondition leaves the leaf unguarded.
  Leaf* leaf = ZQBevTreeNodeFactory::createTeminalNode<Leaf>(parent, name);
  if (leaf == nullptr) {
    delete precondition;
    return;
  }
  if (precondition != nullptr) leaf->setPrecondition(precondition);
}

}  // namespace

void HeroBehaviourTree::build() {
  // Because the passive branch comes first, its guard wins while the hero is hit, and no control
  // leaf runs.
  ZQBevTreeNodeSequence* passive = ZQBevTreeNodeFactory::createSequenceNode(root, "被动行为(优先选择)");
  passive->setPrecondition(new BTConditionIsBeAttack());
  addHeroLeaf<BevTreeNodeBeAttack>(passive, "被打", nullptr);

  ZQBevTreeNodePrioritySelector* control = ZQBevTreeNodeFactory::createPrioritySelectorNode(root, "控制节点");
  control->setPrecondition(new BTConditionPlayerControl());
  // The control leaves are tried in this order, with idle as the unguarded fallback. Holding right
  // on a ladder with no up or down key fails climb, fails push without a box, fails jump, and
  // reaches move.
  addHeroLeaf<BevTreeNodeClimb>(control, "攀爬", new BTConditionPlayerControlClimb());
  addHeroLeaf<BevTreeNodePush>(control, "推箱子", new BTConditionPlayerControlPush());
  addHeroLeaf<BevTreeNodeJump>(control, "控制跳跃", new BTConditionPlayerControlJump());
  addHeroLeaf<BevTreeNodeMove>(control, "控制移动", new BTConditionPlayerControlMove());
  addHeroLeaf<BevTreeNodeIdle>(control, "待机", nullptr);
}

void HeroBehaviourTree::tick(float dt) {
  HeroAIInput* input = owner->updateAIInput();
  // The frame time rides in the input so that the move and idle leaves can accumulate time.
  input->dt = dt;
  HeroActionData* output = owner->getActionData();
  // When no branch's guard holds, the tree is not ticked, yet the unchanged output is still
  // applied.
  if (root->evaluate(*input)) root->tick(*input, *output);
  owner->applyActionData(output);
}
