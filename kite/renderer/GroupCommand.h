#pragma once
// A command that makes the renderer visit a render queue of its own at its
// place in the order, so that a producer's children draw as one unit: add the
// command, push its queue, let the children add theirs, pop.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "renderer/RenderCommand.h"

namespace kite {

class Renderer;

// Hands out render-queue indices to group commands. Queues are never
// destroyed: a released index goes on the free list and is handed out again,
// the last released first.
class GroupCommandManager : public Ref {
 public:
  explicit GroupCommandManager(Renderer* renderer) : _renderer(renderer) {}
  ~GroupCommandManager() override = default;

  // A free index, or a new queue from the renderer when none is free.
  int getGroupID();
  void releaseGroupID(int groupID);

 private:
  Renderer* _renderer;  // the owner
  std::unordered_map<int, bool> _groupMapping;
  std::vector<int> _unusedIDs;
};

class GroupCommand : public RenderCommand {
 public:
  // Takes a queue index from the director's renderer.
  GroupCommand();
  // Gives the index back.
  ~GroupCommand() override;

  // Stores the order and gives its index back and takes one again, which
  // yields the same index.
  void init(float globalOrder);

  int getRenderQueueID() const { return _renderQueueID; }

 private:
  int _renderQueueID = -1;
};

}  // namespace kite
