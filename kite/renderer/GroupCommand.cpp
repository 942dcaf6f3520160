/*
 * Gives each group command its own render queue ID from the renderer's manager, which hands out
 * released IDs before asking the renderer for new queues. The constructor and init may bring up
 * the director. The destructor only returns its ID to a director that still exists.
 */
#include "renderer/GroupCommand.h"

#include "base/Director.h"
#include "renderer/Renderer.h"

namespace kite {

namespace group_command_detail {
// The director's renderer's manager; null once the director is gone, so that
// a command outliving it does not bring a new one up.
GroupCommandManager* manager(bool createDirector) {
  Director* director = createDirector ? Director::getInstance() : Director::getInstanceIfExists();
  Renderer* renderer = director != nullptr ? director->getRenderer() : nullptr;
  return renderer != nullptr ? renderer->getGroupCommandManager() : nullptr;
}
}  // namespace group_command_detail

int GroupCommandManager::getGroupID() {
  int groupID;
  if (_unusedIDs.empty()) {
    // A new queue is created only when no released ID is waiting.
    groupID = _renderer->createRenderQueue();
  } else {
    // The last ID released is reused first: after releasing 3 and then 5, the next two requests
    // get 5 and then 3.
    groupID = _unusedIDs.back();
    _unusedIDs.pop_back();
  }
  _groupMapping[groupID] = true;
  return groupID;
}

void GroupCommandManager::releaseGroupID(int groupID) {
  _groupMapping[groupID] = false;
  _unusedIDs.push_back(groupID);
}

GroupCommand::GroupCommand() {
  _type = Type::GROUP_COMMAND;
  if (GroupCommandManager* manager = group_command_detail::manager(true)) _renderQueueID = manager->getGroupID();
}

GroupCommand::~GroupCommand() {
  // A negative ID is treated as holding no queue, so there is nothing to return.
  if (_renderQueueID < 0) return;
  if (GroupCommandManager* manager = group_command_detail::manager(false)) manager->releaseGroupID(_renderQueueID);
}

void GroupCommand::init(float globalOrder) {
  _globalOrder = globalOrder;
  GroupCommandManager* manager = group_command_detail::manager(true);
  if (manager == nullptr) return;
  // The held ID goes back to the pool before a new one is taken, so re-initialising does not keep
  // two queues.
  if (_renderQueueID >= 0) manager->releaseGroupID(_renderQueueID);
  _renderQueueID = manager->getGroupID();
}

}  // namespace kite
