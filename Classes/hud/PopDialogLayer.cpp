/*
 * Loads the dialogue box and a looping arrow marker, then steps through a level's lines from
 * DialogBLL, one line per tap. showDialog fills the line list and shows the first line. Each later
 * tap calls showNextDialog, which marks the line shown, sets the text, switches portraits by
 * speaker and moves the arrows. Once index passes the last line, the box removes itself.
 */
#include "hud/PopDialogLayer.h"

#include <cstdio>
#include <new>

#include "ZQActionTimeLine.h"
#include "data/DataRecordCodec.h"
#include "data/DialogBLL.h"
#include "screens/LayoutPoints.h"
#include "base/Create.h"
#include "editor-support/SceneLoader.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

PopDialogLayer* PopDialogLayer::create() {
  return kite::finishCreate(new (std::nothrow) PopDialogLayer(), [](PopDialogLayer* popup) { return popup->init(); });
}

bool PopDialogLayer::init() {
  if (!PopBase::init()) return false;
  root = kite::SceneLoader::getInstance()->createNode(kLayoutFile);
  // A missing layout leaves an empty node so the box still builds; the three widget lookups then
  // stay null, and showNextDialog checks each one.
  if (root == nullptr) root = kite::Node::create();
  addChild(root);
  textLabel = dynamic_cast<kite::ui::Text*>(kite::ui::Helper::seekWidgetByName(root, "Text_9"));
  heroImage = dynamic_cast<kite::ui::ImageView*>(kite::ui::Helper::seekWidgetByName(root, "img_hero"));
  fairyImage = dynamic_cast<kite::ui::ImageView*>(kite::ui::Helper::seekWidgetByName(root, "Image_10"));

  arrows = kite::SceneLoader::getInstance()->createNode(kArrowsFile);
  // The arrows are never null after this point, so showNextDialog positions them without a check.
  if (arrows == nullptr) arrows = kite::Node::create();
  addChild(arrows);
  ZQActionTimeLine* arrowsTimeline = ZQActionTimeLine::createForFile(kArrowsFile);
  arrows->runAction(arrowsTimeline);
  // The marker's timeline comes from the same file and loops from frame 0.
  arrowsTimeline->gotoFrameAndPlay(0, true);
  return true;
}

void PopDialogLayer::showDialog(int level) {
  DialogBLL::getInstance()->getDialogs(level, dialogs);
  if (dialogs.empty()) {
    removeFromParentAndCleanup(true);
    return;
  }
  showNextDialog();
}

bool PopDialogLayer::onTouchBegan(kite::Touch* /*touch*/, kite::Event* /*event*/) {
  showNextDialog();
  return true;
}

void PopDialogLayer::showNextDialog() {
  // index counts the lines already shown; with three lines, the fourth tap finds index 3 and
  // closes the box.
  if (index >= static_cast<int>(dialogs.size())) {
    removeFromParentAndCleanup(true);
    return;
  }
  const DialogModel* line = dialogs[static_cast<size_t>(index)];
  DialogBLL::getInstance()->setDialogShown(line->DialogIndex);
  if (textLabel != nullptr) textLabel->setString(recordText(line->Content));
  // Speaker 0 is the hero. Any other value is a fairy whose number picks the portrait, so Speaker
  // 2 gives "imgs/pic_fairy02_2.png".
  const bool fairySpeaks = line->Speaker != 0;
  if (heroImage != nullptr) heroImage->setVisible(!fairySpeaks);
  if (fairyImage != nullptr) fairyImage->setVisible(fairySpeaks);
  if (fairySpeaks) {
    char portrait[64];
    std::snprintf(portrait, sizeof portrait, "imgs/pic_fairy0%d_%d.png", line->Speaker, line->Speaker);
    if (fairyImage != nullptr) fairyImage->loadTexture(portrait, kite::ui::Widget::TextureResType::LOCAL);
    arrows->setPosition(getVisibleRatioPoint(kArrowsFairyX, kArrowsY));
  } else {
    arrows->setPosition(getVisibleRatioPoint(kArrowsHeroX, kArrowsY));
  }
  index += 1;
}
