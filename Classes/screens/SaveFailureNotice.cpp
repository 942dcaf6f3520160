#include "screens/SaveFailureNotice.h"

#include <cstring>
#include <memory>
#include <string>

#include "data/ProgressSaveReport.h"
#include "screens/PopBase.h"
#include "screens/PopConfirmLayer.h"
#include "screens/SaveFailureText.h"
#include "stage/GameBLL.h"
#include "2d/TransitionScene.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "base/Scene.h"

namespace save_failure_notice {

namespace {

struct Failure {
  bool failing = false;
  // The file whose failed save started the failure: only its own next
  // save ends it (another file saving says nothing of this one's folder).
  std::string path;
  int cause = 0;
  bool untold = false;
};

void follow(Failure& failure, const ProgressSaveReport& report) {
  if (report.saved) {
    if (failure.failing && report.path == failure.path) failure = Failure();
    return;
  }
  if (failure.failing) return;
  failure.failing = true;
  failure.path = report.path;
  failure.cause = report.cause;
  failure.untold = true;
}

// The scene the player will go on seeing, or null while one is on its way.
kite::Scene* settledScene() {
  kite::Director* director = kite::Director::getInstance();
  kite::Scene* scene = director->getRunningScene();
  if (scene == nullptr || director->getNextScene() != nullptr) return nullptr;
  if (dynamic_cast<kite::TransitionScene*>(scene) != nullptr) return nullptr;
  return scene;
}

bool tell(const Failure& failure) {
  kite::Scene* scene = settledScene();
  if (scene == nullptr) return false;
  const std::string text = save_failure_text::noticeText(failure.cause);
  kite::log("Progress is not being saved: %s (%s); the player is told", failure.path.c_str(),
            failure.cause != 0 ? std::strerror(failure.cause) : "no cause known");
  GameBLL* stage = GameBLL::getInstanceIfExists();
  if (stage != nullptr && stage->getGameScene() == scene && stage->showHoldingMessage(text) != nullptr) return true;
  if (PopConfirmLayer* box = PopConfirmLayer::create(text)) scene->addChild(box, PopBase::kTopZOrder);
  return true;
}

}  // namespace

void start() {
  auto failure = std::make_shared<Failure>();
  kite::EventDispatcher* events = kite::Director::getInstance()->getEventDispatcher();
  events->addCustomEventListener(ProgressSaveReport::kEvent, [failure](kite::EventCustom* event) {
    if (const auto* report = static_cast<const ProgressSaveReport*>(event->getUserData())) follow(*failure, *report);
  });
  events->addCustomEventListener(kite::Director::EVENT_AFTER_UPDATE, [failure](kite::EventCustom*) {
    if (failure->untold && tell(*failure)) failure->untold = false;
  });
}

}  // namespace save_failure_notice
