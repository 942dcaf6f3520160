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
  // The failed save that started the failure: only its own file's next
  // save ends it (another file saving says nothing of this one's folder).
  ProgressSaveReport report;
  bool untold = false;
};

// Progress and the sound settings fail and are told apart: a lost setting
// is news to a player already told that progress is not kept.
struct Failures {
  Failure progress;
  Failure settings;

  Failure& of(const ProgressSaveReport& report) {
    return report.subject == ProgressSaveReport::Subject::kSoundSettings ? settings : progress;
  }
};

void follow(Failure& failure, const ProgressSaveReport& report) {
  if (report.saved) {
    if (failure.failing && report.path == failure.report.path) failure = Failure();
    return;
  }
  if (failure.failing) return;
  failure.failing = true;
  failure.report = report;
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
  const ProgressSaveReport& report = failure.report;
  const std::string text = save_failure_text::noticeText(report);
  kite::log("%s not being saved: %s (%s); the player is told",
            report.subject == ProgressSaveReport::Subject::kSoundSettings ? "Sound settings are" : "Progress is",
            report.path.c_str(), report.cause != 0 ? std::strerror(report.cause) : "no cause known");
  GameBLL* stage = GameBLL::getInstanceIfExists();
  if (stage != nullptr && stage->getGameScene() == scene && stage->showHoldingMessage(text) != nullptr) return true;
  if (PopConfirmLayer* box = PopConfirmLayer::create(text)) scene->addChild(box, PopBase::kTopZOrder);
  return true;
}

}  // namespace

void start() {
  auto failures = std::make_shared<Failures>();
  kite::EventDispatcher* events = kite::Director::getInstance()->getEventDispatcher();
  events->addCustomEventListener(ProgressSaveReport::kEvent, [failures](kite::EventCustom* event) {
    if (const auto* report = static_cast<const ProgressSaveReport*>(event->getUserData()))
      follow(failures->of(*report), *report);
  });
  events->addCustomEventListener(kite::Director::EVENT_AFTER_UPDATE, [failures](kite::EventCustom*) {
    for (Failure* failure : {&failures->progress, &failures->settings})
      if (failure->untold && tell(*failure)) failure->untold = false;
  });
}

}  // namespace save_failure_notice
