#pragma once
// What the result popup and the history panel share: a level record's score
// parts written into texts, their total and the grade picture.
#include <string>

#include "data/DataModels.h"

namespace kite {
namespace ui {
class Text;
}
}  // namespace kite

namespace score_lines {

// BaseScore + GoldScore + StarScore + NoHurtScore, whatever Grade says.
int scoreTotal(const LevelModel& level);

// "KiteRes/imgs/result/pic_S.png" for grade 1 to pic_D for 5; empty for
// any other grade, which shows no picture rather than a wrong one.
std::string gradePicturePath(int grade);

// The number with "%d"; a missing text is skipped.
void showNumber(kite::ui::Text* text, int value);

}  // namespace score_lines
