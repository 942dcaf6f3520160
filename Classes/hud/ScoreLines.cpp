/*
 * Helpers shared by result displays: a score total, a grade picture path, and a number written
 * into a text.
 */
#include "hud/ScoreLines.h"

#include "ui/Text.h"

namespace score_lines {

int scoreTotal(const LevelModel& level) {
  return level.BaseScore + level.GoldScore + level.StarScore + level.NoHurtScore;
}

std::string gradePicturePath(int grade) {
  static const char* const kLetters[] = {"S", "A", "B", "C", "D"};
  if (grade < 1 || grade > 5) return std::string();
  // Grade 3 takes kLetters[2], giving "KiteRes/imgs/result/pic_B.png".
  return std::string("KiteRes/imgs/result/pic_") + kLetters[grade - 1] + ".png";
}

void showNumber(kite::ui::Text* text, int value) {
  if (text != nullptr) text->setString(std::to_string(value));
}

}  // namespace score_lines
